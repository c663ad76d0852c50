// SPDX-License-Identifier: MIT
// The pair pass: pop or bounce, damage, perfect hits, contact limits and
// the expiry of spent shots.
#include <cmath>

#include "game_fixture.h"
#include "sim/pair_rules.h"

namespace kw {
namespace {

// Exercises the pair pass on hand-placed balls: the pair-rule functions directly, then the game's
// resolve, expiry and cap steps. Fixture helpers empty a started level and append balls, so a
// ball's index is the order it was added, and that order also decides which of several contacts
// wins. Tests of the whole pass call _resolve_ball_collisions and then _react_to_events before
// checking counts, perfect hits and velocities. Overlaps are set up from the radii: 18 for a
// target and 20 for a shot touch at 38 px.
class CollisionTest : public GameTest {
protected:
    // Starts the level for its rules, then drops its own balls so that the balls a test adds get
    // indices from 0.
    void level(int n) {
        start(n);
        g().balls.clear();
    }
    // Call level() first: max_hp is read from the running level. Where targets have 2 HP, the
    // default hp of 1 makes an already damaged target.
    void target(const std::string& color, Vec2 pos, Vec2 vel = {0, 0}, int hp = 1) {
        GameBall t(pos, vel, vel.length(), TARGET_RADIUS, color, true);
        t.max_hp = g()._level_has_target_hp() ? 2 : 1;
        t.hp = hp;
        g().balls.push_back(t);
    }
    // The ball's speed is stored apart from its velocity, so it is taken from the vector's length
    // to keep the two in agreement.
    void shot(const std::string& color, Vec2 pos, Vec2 vel) {
        g().balls.emplace_back(pos, vel, vel.length(), LAUNCH_RADIUS, color, false);
    }
    int targets() { return g()._remaining_target_count(); }
};

// One contact worked through by hand, without a game: centres 37 px apart where 38 is touching, so
// the balls overlap by 1 px.
TEST(PairRules, WorkedBounce) {
    GameBall a({100, 100}, {200, 0}, 200, TARGET_RADIUS, "red", true);
    GameBall b({100, 137}, {0, -600}, 600, LAUNCH_RADIUS, "blue", false);
    const PairContact contact = separate_pair(a, b, b.position - a.position, 37.0, 38.0);
    // The 1 px overlap is split evenly, half a pixel to each ball along the normal.
    EXPECT_NEAR(a.position.y, 99.5, 1e-9);
    EXPECT_NEAR(b.position.y, 137.5, 1e-9);
    EXPECT_EQ(contact.normal, (Vec2{0, 1}));
    // Relative velocity (200, 0) - (0, -600) = (200, 600), projected on the normal (0, 1), gives
    // 600; the sideways 200 does not count.
    EXPECT_NEAR(contact.closing_speed, 600.0, 1e-9);
    bounce_pair(a, b, contact);
    EXPECT_EQ(b.collision_count, 1);
    // A player ball keeps 93% of its speed at a contact: 600 * 0.93 = 558.
    EXPECT_NEAR(b.speed, 558.0, 1e-9);
    EXPECT_NEAR(a.spin_velocity, -3.89, 0.01);
    EXPECT_NEAR(b.spin_velocity, 3.5, 0.01);
    // The target's speed is kept: its new direction rescaled to 200 px/s.
    const Vec2 target_velocity = a.velocity.normalized() * a.speed;
    // The target takes over the shot's normal component, giving the direction (200, -600) of
    // length 632.46; scaled by 200 / 632.46 that is (63.25, -189.74).
    EXPECT_NEAR(target_velocity.x, 63.25, 0.01);
    EXPECT_NEAR(target_velocity.y, -189.74, 0.01);
    EXPECT_NEAR(a.speed, 200.0, 1e-9);
    EXPECT_NEAR(b.velocity.x, 0.0, 1e-9);
    EXPECT_NEAR(b.velocity.normalized().y * b.speed, 558.0, 1e-9);
    // The velocities before the bounce are passed as literals, because a and b have changed by
    // now.
    EXPECT_NEAR(pair_collision_intensity({200, 0}, {0, -600}), 0.467, 0.001);
}

// The same contact as the worked bounce, but through the game's method, where the stored velocity
// must already be rescaled to each ball's speed.
TEST_F(CollisionTest, BounceKeepsEachBallsSpeed) {
    level(2);
    target("red", {100, 100}, {200, 0});
    shot("blue", {100, 137}, {0, -600});
    // References are taken only after both balls are added, since growing the vector may move its
    // elements.
    GameBall& a = g().balls[0];
    GameBall& b = g().balls[1];
    g()._bounce_different_colors(a, b, b.position - a.position, 37.0, 38.0);
    EXPECT_NEAR(a.velocity.x, 63.25, 0.01);
    EXPECT_NEAR(a.velocity.y, -189.74, 0.01);
    EXPECT_NEAR(b.velocity.y, 558.0, 1e-9);
    EXPECT_EQ(b.collision_count, 1);
}

// The roles are swapped here: the contact count and the speed loss must follow the player ball,
// not the second argument.
TEST(PairRules, RestitutionOfAPlayerBallThatIsTheFirstOfThePair) {
    GameBall player({100, 100}, {0, 600}, 600, LAUNCH_RADIUS, "blue", false);
    GameBall target({100, 137}, {0, -100}, 100, TARGET_RADIUS, "red", true);
    const PairContact contact = separate_pair(player, target, target.position - player.position, 37.0, 38.0);
    bounce_pair(player, target, contact);
    EXPECT_EQ(player.collision_count, 1);
    EXPECT_NEAR(player.speed, 558.0, 1e-9);
    EXPECT_LT(player.velocity.y, 0.0);  // mirrored back up
    EXPECT_NEAR(target.speed, 100.0, 1e-9);
    // Below the alive speed a contact stops the ball.
    GameBall slow({0, 0}, {0, 105}, 105, LAUNCH_RADIUS, "red", false);
    // 105 * 0.93 = 97.65, which is under the alive speed, so the result is 0 and not 97.65.
    apply_restitution(slow);
    EXPECT_EQ(slow.speed, 0.0);
}

// Two targets 30 px apart touch at 36, so each moves 3 px outward. They are already moving apart,
// so a bounce would wrongly turn them back towards each other.
TEST_F(CollisionTest, SeparatingBallsAreOnlyPushedApart) {
    level(2);
    target("red", {100, 100}, {-100, 0});
    target("blue", {130, 100}, {100, 0});
    g()._resolve_ball_collisions();
    g()._react_to_events();
    EXPECT_NEAR(g().balls[0].position.x, 97, 1e-9);
    EXPECT_NEAR(g().balls[1].position.x, 133, 1e-9);
    EXPECT_EQ(g().balls[0].velocity, (Vec2{-100, 0}));
}

TEST_F(CollisionTest, HeadOnTargetsSwapNormalComponentsAndKeepSpeeds) {
    level(2);
    target("red", {100, 100}, {165.75, 0});
    target("blue", {135, 100}, {-497.25, 0});
    g()._resolve_ball_collisions();
    g()._react_to_events();
    // A plain swap would give -497.25 and 165.75; each ball takes only the direction and keeps its
    // own speed.
    EXPECT_NEAR(g().balls[0].velocity.x, -165.75, 1e-9);
    EXPECT_NEAR(g().balls[1].velocity.x, 497.25, 1e-9);
}

// Pop or bounce by colour, kind and level band.
TEST_F(CollisionTest, PopOrBounce) {
    struct Case { int level; const char* shot; const char* special; const char* target; bool pops; };
    const Case cases[] = {
        {2, "red", "", "red", true},           {2, "red", "", "blue", false},
        {27, "orange", "", "orange", true},    {27, "red", "", "orange", false},
        {2, "crystal", "crystal", "yellow", true}, {2, "antimatter", "antimatter", "red", false},
    };
    for (const Case& c : cases) {
        // Each case starts afresh, with centres 36 px apart and so 2 px of overlap.
        level(c.level);
        target(c.target, {200, 450});
        shot(c.shot, {200, 486}, {0, -500});
        // shot() makes a plain ball, so the kind is set afterwards; an empty string leaves it
        // plain.
        g().balls[1].special_kind = c.special;
        if (std::string(c.special) == "crystal") g().balls[1].special_hp = CRYSTAL_BALL_HP;
        g()._resolve_ball_collisions();
        g()._react_to_events();
        EXPECT_EQ(targets(), c.pops ? 0 : 1) << c.level << " " << c.shot << " on " << c.target;
    }
}

TEST_F(CollisionTest, PerfectOnlyOnFirstContactAlsoWhenTheHitOnlyDamages) {
    level(11);
    // Full health, 2 of 2, so the first matching hit damages without popping.
    target("red", {200, 450}, {0, 0}, 2);
    shot("red", {200, 486}, {0, -500});
    g()._resolve_ball_collisions();
    g()._react_to_events();
    ASSERT_EQ(targets(), 1);
    EXPECT_EQ(g().balls[0].hp, 1);
    EXPECT_EQ(g().level_perfect_hits, 1);
    const GameBall& s = g().balls[1];
    // Damaging counts as a contact and costs speed like a bounce: 500 * 0.93 = 465.
    EXPECT_EQ(s.collision_count, 1);
    EXPECT_NEAR(s.speed, 465.0, 1e-9);
    // Bounced back 2 px clear of the target, moving away.
    EXPECT_NEAR(s.position.distance_to(g().balls[0].position), 18 + 20 + 2, 1e-9);
    EXPECT_GT(s.velocity.y, 0);
    // The next contact pops it, with no second perfect.
    g().balls[1].position = {200, 486};
    // Only position and velocity are reset. collision_count stays at 1, and that is what denies
    // the second perfect hit.
    g().balls[1].velocity = {0, -400};
    g()._resolve_ball_collisions();
    g()._react_to_events();
    EXPECT_EQ(targets(), 0);
    EXPECT_EQ(g().level_perfect_hits, 1);
    // A ball that touched a wall first is no perfect hit.
    level(2);
    target("red", {200, 450});
    shot("red", {200, 486}, {0, -500});
    g().balls[1].collision_count = 1;
    g()._resolve_ball_collisions();
    g()._react_to_events();
    EXPECT_EQ(targets(), 0);
    EXPECT_EQ(g().level_perfect_hits, 0);
}

TEST_F(CollisionTest, TwoBallsOnOneTargetInOneStep) {
    level(2);
    target("red", {200, 450});
    target("red", {400, 600});  // keeps the caps at two
    shot("red", {200, 486}, {0, -500});
    shot("red", {200, 414}, {0, 500});
    g()._resolve_ball_collisions();
    g()._react_to_events();
    // The earlier ball pops it; the later one flies on untouched.
    ASSERT_EQ(g().balls.size(), 2u);
    // The popped target and its shot are both gone and the list has closed up, so index 0 is the
    // target at (400, 600) and index 1 the second shot.
    EXPECT_TRUE(g().balls[0].is_target);
    EXPECT_EQ(g().balls[1].position, (Vec2{200, 414}));
    EXPECT_EQ(g().balls[1].collision_count, 0);
    EXPECT_EQ(g().level_perfect_hits, 1);
}

TEST_F(CollisionTest, OverlappingTwoTargetsPopsOnlyTheEarlierOne) {
    level(2);
    target("red", {200, 440});
    target("red", {200, 480});
    // The shot is 20 px from both targets, well inside touching distance of each; the targets, 40
    // px apart, do not touch each other.
    shot("red", {200, 460}, {0, -500});
    g()._resolve_ball_collisions();
    g()._react_to_events();
    ASSERT_EQ(targets(), 1);
    EXPECT_EQ(g().balls[0].position, (Vec2{200, 480}));
}

TEST_F(CollisionTest, ContactLimitsAndExpiry) {
    struct Case { const char* color; int level; int limit; };
    for (const Case& c : {Case{"red", 2, 10}, Case{"orange", 27, 20}}) {
        level(c.level);
        target(c.color, {450, 400});
        target(c.color, {450, 600});
        shot(c.color, {200, 500}, {0, -500});
        // One contact below the limit must survive; reaching the limit exactly expires the shot.
        g().balls.back().collision_count = c.limit - 1;
        g()._expire_spent_launcher_balls();
        g()._react_to_events();
        EXPECT_EQ(g().balls.size(), 3u) << c.color;
        g().balls.back().collision_count = c.limit;
        g()._expire_spent_launcher_balls();
        g()._react_to_events();
        EXPECT_EQ(g().balls.size(), 2u) << c.color;
        EXPECT_EQ(g().invalid_prompt_text, "Shot expired - pull again.");
    }
}

TEST_F(CollisionTest, SlowBounceStopsAndExpiresInTheSameStep) {
    level(2);
    target("red", {200, 450}, {0, 0});
    target("blue", {450, 600}, {0, 0});
    g().target_freeze_timer = 10;
    shot("blue", {200, 487}, {0, -105});
    // With a zero time step nothing travels, so only the contact can stop the shot: 105 * 0.93
    // falls below the alive speed, and expiry must see that within this same call.
    g()._step_balls(0.0);
    g()._react_to_events();
    EXPECT_EQ(g()._has_active_launcher_balls(), false);
    EXPECT_EQ(g().invalid_prompt_text, "Shot expired - pull again.");
    EXPECT_DOUBLE_EQ(g().invalid_prompt_timer, 0.8);
}

TEST_F(CollisionTest, CapWalkKeepsTheEarliestBalls) {
    level(7);
    target("red", {150, 400});
    target("red", {400, 400});
    shot("red", {100, 600}, {0, -300});
    shot("red", {300, 600}, {0, -300});
    // A wall repaints one red target blue: the later red ball goes.
    g().balls[1].color_name = "blue";
    // One red target is left for two red shots, so the walk keeps the one added first, at (100,
    // 600).
    g()._enforce_launcher_color_caps();
    ASSERT_EQ(g().balls.size(), 3u);
    EXPECT_EQ(g().balls[2].position, (Vec2{100, 600}));
    // Furballs are counted at launch but never destroyed by the walk.
    GameBall fur({300, 600}, {0, -300}, 300, 30, "red", false);
    fur.is_furball = true;
    g().balls.push_back(fur);
    g()._enforce_launcher_color_caps();
    EXPECT_EQ(g().balls.size(), 4u);
}

}  // namespace
}  // namespace kw
