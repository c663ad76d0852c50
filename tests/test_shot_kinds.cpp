// SPDX-License-Identifier: MIT
// The special balls: the crystal's impacts and shatter, the antimatter ball
// that pops nothing, the missile's aim, pass-through and blast, and the
// furball with its fuse and final burst.
#include <cmath>

#include "game_fixture.h"

namespace kw {
namespace {

// Puts balls on an emptied board by hand, runs single steps of the game on them and checks what is
// left: hit points, speeds, positions, prompts and the level's state. The fixture appends targets
// and player balls to the game's own list, so tests find a ball by the order it was added. Many
// tests call the collision, tracking or fuse step directly and then _react_to_events before they
// look; the long furball run goes through update instead.
constexpr const char* EXPIRED_PROMPT = "Shot expired - pull again.";

class SpecialsTest : public GameTest {
protected:
    // Starting a level gives the game that level's rules; its balls are then dropped so that index
    // 0 is the first ball a test adds. The prompt is emptied so that a later match with
    // EXPIRED_PROMPT can only come from the test's own steps.
    void level(int n) {
        start(n);
        g().balls.clear();
        g().black_hole_active = false;
        g().black_hole_enabled = false;
        g().invalid_prompt_text.clear();
    }
    // The reference points into the vector of balls, so the next target() or special() may leave
    // it dangling. Set fields through it at once, and go by index after another ball is added.
    GameBall& target(const std::string& color, Vec2 pos, int hp = 1, Vec2 vel = {0, 0}) {
        GameBall t(pos, vel, vel.length(), TARGET_RADIUS, color, true);
        t.max_hp = g()._level_has_target_hp() ? TARGET_HP_MAX : 1;
        t.hp = hp;
        g().balls.push_back(t);
        return g().balls.back();
    }
    GameBall& special(const std::string& kind, const std::string& color, Vec2 pos, Vec2 vel = {0, 0}) {
        // The radii decide which placements overlap. The distances checked below give a target 18
        // px and a crystal 30 px, so LAUNCH_RADIUS is 30 / 1.5 = 20: a plain ball has 20 px, a
        // furball 30 and a missile or antimatter ball 21.2.
        const double scale = kind == "crystal" || kind == "furball" ? 1.5 : kind == "plain" ? 1.0 : 1.06;
        GameBall b(pos, vel, vel.length(), LAUNCH_RADIUS * scale, color, false);
        if (kind == "furball") b.is_furball = true;
        else if (kind != "plain") b.special_kind = kind;
        if (kind == "crystal") b.special_hp = CRYSTAL_BALL_HP;
        g().balls.push_back(b);
        return g().balls.back();
    }
    int targets() { return g()._remaining_target_count(); }
};

// ---- Crystal ball ----------------------------------------------------------

TEST_F(SpecialsTest, CrystalPopsEveryColourAtOneImpactEach) {
    level(5);
    special("crystal", "crystal", {270, 500}, {0, -400});
    for (const char* color : {"red", "yellow", "blue"}) {
        SCOPED_TRACE(color);
        const int hp_before = g().balls[0].special_hp;
        const int count_before = g().balls[0].collision_count;
        // Only the position is put back; the velocity stays as the last impact left it. The
        // centres are then 40 px apart, less than the two radii of 30 + 18, so the collision pass
        // finds contact without any movement.
        g().balls[0].position = {270, 500};
        target(color, {270, 460});
        g()._resolve_ball_collisions();
        g()._react_to_events();
        EXPECT_EQ(targets(), 0);
        ASSERT_EQ(g().balls.size(), 1u);
        EXPECT_EQ(g().balls[0].special_hp, hp_before - 1);
        EXPECT_EQ(g().balls[0].collision_count, count_before + 1);
        EXPECT_NEAR(g().balls[0].speed, 400.0, 1e-9);  // a crystal keeps its speed
    }
    EXPECT_EQ(g().floating_texts.back().element.text, std::to_string(CRYSTAL_BALL_HP - 3));
}

TEST_F(SpecialsTest, CrystalShattersOnItsFifteenthImpactAfterPoppingTheTarget) {
    level(5);
    GameBall& c = special("crystal", "crystal", {270, 500}, {0, -400});
    // One impact left, set before target() can move the vector's storage under c.
    c.special_hp = 1;
    target("red", {270, 460});
    target("blue", {120, 400});  // keeps the level going
    g()._resolve_ball_collisions();
    g()._react_to_events();
    EXPECT_EQ(targets(), 1);
    EXPECT_EQ(g().balls.size(), 1u);
    EXPECT_EQ(g().floating_texts.back().element.text, "0");
    // The collision has already removed the crystal; the expiry pass run afterwards must not
    // report it as a spent shot as well.
    g()._expire_spent_launcher_balls();
    g()._react_to_events();
    EXPECT_NE(g().invalid_prompt_text, EXPIRED_PROMPT);  // shattering on a target gives no prompt
}

TEST_F(SpecialsTest, CrystalDamagesTargetsWithHitPoints) {
    level(12);
    special("crystal", "crystal", {270, 500}, {0, -400});
    target("blue", {270, 460}, 2);
    g()._resolve_ball_collisions();
    g()._react_to_events();
    ASSERT_EQ(g().balls.size(), 2u);
    EXPECT_EQ(g().balls[1].hp, 1);
    EXPECT_EQ(g().balls[0].special_hp, CRYSTAL_BALL_HP - 1);
    // Pushed 2 px clear of the target and sent back down.
    EXPECT_NEAR((g().balls[0].position - g().balls[1].position).length(), 30 + 18 + 2, 1e-9);
    EXPECT_GT(g().balls[0].velocity.y, 0.0);
}

TEST_F(SpecialsTest, CrystalLosingItsLastImpactOnTheCeilingShattersWithThePrompt) {
    level(5);
    target("red", {120, 600});
    // The crystal's top starts 1 px below the ceiling, 31 px to the centre less a radius of 30. At
    // 400 px/s the step of 0.01 s covers 4 px, enough to reach it.
    GameBall& c = special("crystal", "crystal", {270, g().arena.y + 31}, {0, -400});
    c.special_hp = 1;
    g()._step_balls(0.01);
    g()._react_to_events();
    EXPECT_EQ(g().balls.size(), 1u);
    EXPECT_EQ(g().invalid_prompt_text, EXPIRED_PROMPT);
}

// ---- Antimatter ball ---------------------------------------------------------

TEST_F(SpecialsTest, AntimatterNeverRemovesATarget) {
    level(12);
    special("antimatter", "antimatter", {270, 500}, {0, -300});
    // Each of the three centres is 38 px from the ball's, just inside the contact distance of 21.2
    // + 18 = 39.2 px.
    target("red", {270, 462});
    target("yellow", {232, 500});
    target("blue", {308, 500});
    for (int i = 0; i < 3; ++i) {
        g()._resolve_ball_collisions();
        g()._react_to_events();
    }
    EXPECT_EQ(targets(), 3);
    for (const GameBall& b : g().balls) {
        if (b.is_target) {
            EXPECT_EQ(b.hp, 1);
        }
    }
    // At least one contact must have happened, or the unharmed targets would prove nothing.
    EXPECT_GE(g().balls[0].collision_count, 1);
    EXPECT_NEAR(g().balls[0].speed, 300.0, 1e-9);
}

// ---- Missile -----------------------------------------------------------------

TEST_F(SpecialsTest, MissileAimsAtTheNearestTargetOfItsColourEarlierOnATie) {
    level(5);
    target("red", {170, 400});
    target("red", {370, 400});
    target("blue", {270, 480});  // nearer but another colour
    // Both red targets are 100 px across and 100 px up from the missile, about 141.4 px away, so
    // the tie is exact; the blue one is only 20 px away.
    GameBall& m = special("missile", "red", {270, 500}, {0, -MISSILE_START_SPEED});
    ASSERT_EQ(g()._missile_target_for(m), &g().balls[0]);
    g()._step_missile_tracking(g().balls[3], 0.1);
    const GameBall& missile = g().balls[3];
    EXPECT_NEAR(missile.speed, MISSILE_START_SPEED + MISSILE_ACCEL * 0.1, 1e-9);
    const Vec2 heading = (Vec2{170, 400} - Vec2{270, 500}).normalized() * missile.speed;
    EXPECT_NEAR(missile.velocity.x, heading.x, 1e-9);
    EXPECT_NEAR(missile.velocity.y, heading.y, 1e-9);
    // Once that one is gone, the next step turns it to the other.
    g().balls.erase(g().balls.begin());
    // The erase moved the later balls down one place, so the missile is now at index 2 and the
    // reference taken above must not be used. The red target still there lies to its right.
    g()._step_missile_tracking(g().balls[2], 0.1);
    EXPECT_GT(g().balls[2].velocity.x, 0.0);
    // Top speed is a ceiling.
    g()._step_missile_tracking(g().balls[2], 10.0);
    EXPECT_EQ(g().balls[2].speed, MISSILE_MAX_SPEED);
}

TEST_F(SpecialsTest, MissileWithoutTargetOrOnTopOfItKeepsItsCourse) {
    level(5);
    GameBall& m = special("missile", "red", {270, 500}, {0, -200});
    g()._step_missile_tracking(m, 0.1);
    EXPECT_EQ(m.velocity, (Vec2{0, -200}));
    EXPECT_EQ(g()._missile_target_for(m), nullptr);
    // Now there is a target, but 0.01 px is too near to give a heading, so neither the direction
    // nor the speed changes.
    target("red", {270, 500.01});
    g()._step_missile_tracking(g().balls[0], 0.1);
    EXPECT_EQ(g().balls[0].velocity, (Vec2{0, -200}));
    EXPECT_EQ(g().balls[0].speed, 200.0);
}

TEST_F(SpecialsTest, MissileSteersWhileTargetsAreFrozenAndLeavesATrail) {
    level(5);
    target("red", {470, 500});
    special("missile", "red", {270, 500}, {0, -MISSILE_START_SPEED});
    g().target_freeze_timer = 3.0;
    const std::size_t particles_before = g().particles.size();
    g()._step_balls(0.02);
    g()._react_to_events();
    EXPECT_GT(g().balls[1].velocity.x, 0.0);
    // The target is level with the missile, so a heading taken before the move has no y part.
    // Moving up first and aiming afterwards would give it one.
    EXPECT_NEAR(g().balls[1].velocity.y, 0.0, 1e-9);
    EXPECT_GT(g().particles.size(), particles_before);
}

TEST_F(SpecialsTest, MissilePassesThroughOtherTargetsAndPlayerBalls) {
    level(5);
    // The missile overlaps this target (30 px apart, contact at 39.2) and the plain ball (about 36
    // px, contact at 41.2). Those two are about 58 px from each other, beyond their 38, so no
    // bounce of their own blurs the result.
    target("blue", {270, 470}, 1, {100, 0});
    special("plain", "yellow", {300, 520}, {0, -300});
    special("missile", "red", {270, 500}, {0, -600});
    target("red", {100, 380});
    const std::vector<GameBall> before = g().balls;
    g()._resolve_ball_collisions();
    g()._react_to_events();
    ASSERT_EQ(g().balls.size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(g().balls[i].position, before[i].position) << i;
        EXPECT_EQ(g().balls[i].velocity, before[i].velocity) << i;
    }
    EXPECT_EQ(g().balls[1].collision_count, 0);
    EXPECT_EQ(g().balls[2].collision_count, 0);
}

TEST_F(SpecialsTest, MissilePopsItsColourEvenThroughSpikes) {
    level(22);
    GameBall& t = target("red", {270, 470}, 2);
    t.merged_target = true;
    t.radius = 36.0;
    t.spike_state = "out";
    t.spike_timer = 3.0;
    t.spike_count = 6;
    // About 192 px from the blast's centre, past the reach of 144 + 18 = 162 px, so this one
    // survives.
    target("blue", {100, 380});
    special("missile", "red", {270, 520}, {0, -600});
    g()._resolve_ball_collisions();
    g()._react_to_events();
    EXPECT_EQ(targets(), 1);
    EXPECT_EQ(g().balls.size(), 1u);
    EXPECT_EQ(g().balls[0].color_name, "blue");
}

// The blast centre is the target's centre; its reach is 144 px plus each target's own radius.
TEST_F(SpecialsTest, MissileBlastDamagesEveryTargetInReach) {
    struct Case { int level; int hp; };
    for (const Case c : {Case{12, 2}, Case{5, 1}}) {
        SCOPED_TRACE(c.level);
        level(c.level);
        target("red", {270, 470}, c.hp);
        target("blue", {370, 470}, c.hp);            // 100 px away
        target("yellow", {270 + 162.5, 470}, c.hp);  // just out of reach
        target("yellow", {270, 470 + 162}, c.hp);    // exactly on the edge
        special("plain", "yellow", {370, 530});  // its colour stays on the board, so no cap takes it
        special("missile", "red", {270, 505}, {0, -600});
        g()._resolve_ball_collisions();
        g()._react_to_events();
        // Finds a target by its exact position, which works because these targets do not move. A
        // missing one reads as 0, so c.hp - 1 fits both the damaged and the popped case.
        auto hp_at = [&](Vec2 where) {
            for (const GameBall& b : g().balls)
                if (b.is_target && b.position == where) return b.hp;
            return 0;  // gone
        };
        EXPECT_EQ(hp_at({270, 470}), 0);  // the hit target goes whatever its hit points
        EXPECT_EQ(hp_at({370, 470}), c.hp - 1);
        EXPECT_EQ(hp_at({270 + 162.5, 470}), c.hp);
        EXPECT_EQ(hp_at({270, 470 + 162}), c.hp - 1);
        // With two hit points only the struck target goes, 4 - 1 = 3. With one, only the yellow
        // target just out of reach is left.
        EXPECT_EQ(targets(), c.hp == 2 ? 3 : 1);
        // The missile is spent; the plain ball beside the blast is not affected.
        ASSERT_FALSE(g().balls.back().is_target);
        EXPECT_EQ(g().balls.back().special_kind, "");
        EXPECT_EQ(g().balls.back().position, (Vec2{370, 530}));
    }
}

TEST_F(SpecialsTest, MissileWhoseLastTargetIsGoneExpiresWithThePrompt) {
    level(5);
    target("blue", {100, 380});
    target("red", {270, 420});
    special("plain", "red", {270, 455}, {0, -300});
    special("missile", "red", {270, 650}, {0, -200});
    g()._step_balls(0.01);  // the plain ball pops the last red target
    g()._react_to_events();
    EXPECT_EQ(targets(), 1);
    EXPECT_EQ(g().balls.size(), 1u);
    EXPECT_EQ(g().invalid_prompt_text, EXPIRED_PROMPT);
}

// ---- Furball -----------------------------------------------------------------

TEST_F(SpecialsTest, FurballDestroysARowOfTargetsAndBurstsSixSecondsAfterTheFirst) {
    level(12);
    GameBall& f = special("furball", "red", {150, 600}, {250, 0});
    f.velocity = {250, 0};
    for (int k = 0; k < 3; ++k) target(k % 2 ? "blue" : "yellow", {220.0 + 60 * k, 600}, 2);
    g().shots_used = 1;
    double t = 0;
    // Contact is at 30 + 18 = 48 px, so at 250 px/s the first target is met at x = 172 after about
    // 0.09 s and the last at x = 292 after about 0.57 s. The limit of 2 s keeps a miss from
    // looping for ever.
    while (targets() > 0 && t < 2.0) {
        g().update(0.01);
        t += 0.01;
    }
    ASSERT_EQ(targets(), 0);
    ASSERT_EQ(g().balls.size(), 1u);
    const GameBall& fur = g().balls[0];
    EXPECT_EQ(fur.collision_count, 3);
    EXPECT_NEAR(fur.speed, 250.0, 1e-9);
    EXPECT_LT(fur.furball_life, PINK_FURBALL_LIFETIME);
    // The first hit lights the fuse, about 0.48 s before the last one, so less than a second of it
    // has burnt.
    EXPECT_GT(fur.furball_life, PINK_FURBALL_LIFETIME - 1.0);
    EXPECT_EQ(g().level_perfect_hits, 0);
    // No target left, but the level waits for the burst.
    g().update(0.5);
    EXPECT_FALSE(g().level_complete_pending);
    const double left = g().balls[0].furball_life;
    g().update(left - 0.01);
    EXPECT_TRUE(g()._furball_alive());
    const std::size_t particles_before = g().particles.size();
    g().update(0.02);
    EXPECT_FALSE(g()._furball_alive());
    EXPECT_GT(g().particles.size(), particles_before + 100);
    EXPECT_TRUE(g().level_complete_pending);
}

TEST_F(SpecialsTest, FurballHitLightsTheFuseOnceAndLeavesItsFlightAlone) {
    level(5);
    GameBall& f = special("furball", "red", {270, 500}, {100, -200});
    f.furball_life = 2.5;  // already lit: the next hit does not relight it
    f.collision_count = 4;
    target("blue", {270, 460});
    target("red", {120, 380});
    g()._resolve_ball_collisions();
    g()._react_to_events();
    ASSERT_EQ(g().balls.size(), 2u);
    EXPECT_EQ(g().balls[0].furball_life, 2.5);
    EXPECT_EQ(g().balls[0].collision_count, 5);
    // Neither pushed nor turned, though the centres are 40 px apart with contact at 48; a crystal
    // placed like this is moved clear of its target.
    EXPECT_EQ(g().balls[0].position, (Vec2{270, 500}));
    EXPECT_EQ(g().balls[0].velocity, (Vec2{100, -200}));
}

TEST_F(SpecialsTest, FurballThatNeverTouchesATargetNeverLightsItsFuse) {
    level(5);
    target("red", {120, 380});
    special("furball", "red", {300, 600}, {0, 400});
    special("plain", "blue", {300, 640}, {0, -300});
    // Six seconds of fuse steps must not change an unlit furball, whose furball_life stays at -1.
    for (int i = 0; i < 600; ++i) g()._step_furball_lifetimes(0.01);
    g()._resolve_ball_collisions();  // a bounce off a player ball is no hit
    g()._react_to_events();
    ASSERT_TRUE(g()._furball_alive());
    EXPECT_EQ(g().balls[1].furball_life, -1.0);
}

TEST_F(SpecialsTest, BurstWithTargetsLeftAndNoShotsFailsTheLevel) {
    level(5);
    target("red", {120, 380});
    GameBall& f = special("furball", "red", {300, 600}, {0, 400});
    f.furball_life = 0.05;
    g().shots_used = g().shot_limit;
    g()._step_furball_lifetimes(0.1);
    g()._react_to_events();
    EXPECT_FALSE(g()._furball_alive());
    EXPECT_TRUE(g().level_failed);
}

TEST_F(SpecialsTest, MeowStopsWithTheLastFurballOnly) {
    level(5);
    target("red", {120, 380});
    special("furball", "red", {300, 600}).furball_life = 0.05;
    special("furball", "blue", {200, 600}).furball_life = 3.0;
    g()._start_meow_loop();
    ASSERT_TRUE(p().audio().is_playing(g().meow_player));
    g()._step_furball_lifetimes(0.1);
    g()._react_to_events();
    EXPECT_EQ(g().balls.size(), 2u);
    EXPECT_TRUE(p().audio().is_playing(g().meow_player));
    // Each fuse burns by itself: 3.0 - 0.1 = 2.9 s for the blue furball, now at index 1 because
    // the red one before it is gone.
    EXPECT_NEAR(g().balls[1].furball_life, 2.9, 1e-9);
    g()._step_furball_lifetimes(3.0);
    g()._react_to_events();
    EXPECT_FALSE(g()._furball_alive());
    EXPECT_FALSE(p().audio().is_playing(g().meow_player));
}

TEST_F(SpecialsTest, OnlyPlayerFurballsCountAsAlive) {
    level(5);
    // The flag alone is not enough: a target that carries it is still a target.
    target("red", {120, 380}).is_furball = true;
    EXPECT_FALSE(g()._furball_alive());
    special("furball", "red", {300, 600});
    EXPECT_TRUE(g()._furball_alive());
}

}  // namespace
}  // namespace kw
