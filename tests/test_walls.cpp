// SPDX-License-Identifier: MIT
// Motion, walls, repaint and charge.
#include <cmath>

#include "game_fixture.h"

namespace kw {
namespace {

// Places balls by hand in a started level and checks what a single collision, step or clamp does
// to their motion, colour and hit points. Set-up empties the ball list, and add() appends to it,
// while some tests build a loose ball and pass it straight to the method under test. Collision
// tests call _resolve_wall_collision() and then _react_to_events() before checking results. Tests
// also write game state such as current_level or target_freeze_timer directly, and the lines after
// that depend on it.
class WallTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        start(6);
        // Clearing last means that indexes such as balls[2] count only what the test itself added.
        g().balls.clear();
    }
    // Speed is taken from the velocity, so the two agree at the start: {-300, -400} gives 500. Use
    // the returned reference only until the list next changes, since clear() destroys the ball and
    // growth may move it.
    GameBall& add(const std::string& color, Vec2 pos, Vec2 vel, bool target) {
        g().balls.emplace_back(pos, vel, vel.length(), target ? TARGET_RADIUS : LAUNCH_RADIUS, color, target);
        return g().balls.back();
    }
};

TEST_F(WallTest, SegmentColoursAt540By960) {
    struct Case { int level; bool left; double y; const char* color; };
    // The rows at 468.96 and 468.962 bracket the boundary between the upper and middle thirds. The
    // two walls have different colour orders: 362.3 is red on the left and blue on the right.
    // Level 5 gives an empty name.
    const Case cases[] = {
        {6, true, 500, "yellow"}, {6, false, 600, "red"},    {6, true, 362.3, "red"},
        {6, false, 362.3, "blue"}, {6, true, 680, "blue"},   {6, true, 100, "red"},   // above: clamped
        {6, true, 900, "blue"},   {6, true, 468.96, "red"}, {6, true, 468.962, "yellow"},
        {5, true, 500, ""},
    };
    for (const Case& c : cases) {
        // The colour lookup reads the level on each call, so setting the field is enough: a height
        // of 500 on the left is yellow in level 6 and has no colour in level 5.
        g().current_level = c.level;
        EXPECT_EQ(g()._wall_color_for_side_y(c.left ? LEFT_WALL_COLORS : RIGHT_WALL_COLORS, c.y), c.color)
            << "level " << c.level << " y " << c.y;
    }
    // A height exactly on a boundary belongs to the lower segment.
    g().current_level = 6;
    const double boundary = g().arena.y + g().arena.h / 3.0;
    EXPECT_EQ(g()._wall_color_for_side_y(LEFT_WALL_COLORS, boundary), "yellow");
}

TEST_F(WallTest, RestitutionStopRuleAt109And110) {
    // A bounce keeps 0.93 of the speed. 110 becomes 102.3 and the ball goes on, while 109 would
    // become 101.37 and is stopped instead, so the cut-off lies between them.
    for (double speed : {109.0, 110.0}) {
        g().balls.clear();
        const double left = g().arena.x + g().wall_tube_inset;
        // The centre sits one unit closer to the tube than a radius, so the ball already overlaps
        // the wall while moving into it.
        GameBall& b = add("red", {left + LAUNCH_RADIUS - 1.0, 520}, {-speed, 0}, false);
        b.speed = speed;
        g()._resolve_wall_collision(b);
        g()._react_to_events();
        // The bounce is counted even when it stops the ball.
        EXPECT_EQ(b.collision_count, 1);
        if (speed == 109.0) {
            EXPECT_EQ(b.speed, 0.0);
            EXPECT_EQ(b.velocity.length(), 0.0);
        } else {
            EXPECT_NEAR(b.speed, 102.3, 1e-9);
            EXPECT_NEAR(b.velocity.x, 102.3, 1e-9);
        }
    }
}

TEST_F(WallTest, CornerReflectsBothAxesCountsOnceAndSpinsFromTheCeiling) {
    const double left = g().arena.x + g().wall_tube_inset;
    const double top = g().arena.y;
    // Five units from both surfaces, so the ball overlaps the wall and the ceiling in the same
    // call. The velocity has length 500.
    GameBall& b = add("red", {left + 5, top + 5}, {-300, -400}, false);
    g()._resolve_wall_collision(b);
    g()._react_to_events();
    EXPECT_DOUBLE_EQ(b.position.x, left + LAUNCH_RADIUS);
    EXPECT_DOUBLE_EQ(b.position.y, top + LAUNCH_RADIUS);
    EXPECT_GT(b.velocity.x, 0);
    EXPECT_GT(b.velocity.y, 0);
    EXPECT_EQ(b.collision_count, 1);
    // The loss is applied once for the corner, giving 465; once per surface would give 432.45.
    EXPECT_NEAR(b.speed, 500 * 0.93, 1e-9);
    // Ceiling normal (0, 1): v x n = vx = 300 after the reflection.
    EXPECT_NEAR(b.spin_velocity, -300.0 / LAUNCH_RADIUS * 0.85, 1e-9);
    EXPECT_TRUE(g().wall_flash_timers.count({"left", 0}));
}

TEST_F(WallTest, TargetsNeitherCountNorSlow) {
    const double right = g().arena.x + g().arena.w - g().wall_tube_inset;
    GameBall& t = add("red", {right - 10, 400}, {331.5, 0}, true);
    g()._resolve_wall_collision(t);
    g()._react_to_events();
    EXPECT_EQ(t.collision_count, 0);
    // A player ball would drop to 331.5 * 0.93 = 308.295 here, but a target keeps its full speed.
    EXPECT_DOUBLE_EQ(t.speed, 331.5);
    EXPECT_NEAR(t.velocity.x, -331.5, 1e-9);
    EXPECT_TRUE(g().wall_flash_timers.count({"right", 0}));
}

TEST_F(WallTest, RepaintCooldownAndMixedColours) {
    const double left = g().arena.x + g().wall_tube_inset;
    const double y_mid = g().arena.y + g().arena.h * 0.5;  // yellow third on the left
    GameBall& t = add("red", {left + 5, y_mid}, {-200, 10}, true);
    g()._resolve_wall_collision(t);
    g()._react_to_events();
    EXPECT_EQ(t.color_name, "yellow");
    EXPECT_DOUBLE_EQ(t.wall_recolor_cooldown, WALL_RECOLOR_COOLDOWN);
    // During the cooldown another wall leaves it alone.
    const double y_low = g().arena.y + g().arena.h * 0.9;
    // This height is in the blue third, so without the cooldown the target would turn blue.
    t.position = {left + 5, y_low};
    t.velocity = {-200, 10};
    g()._resolve_wall_collision(t);
    g()._react_to_events();
    EXPECT_EQ(t.color_name, "yellow");
    // Cooldown runs down with the step, not below zero.
    Main::_step_wall_recolor_cooldown(t, 25.0);
    EXPECT_EQ(t.wall_recolor_cooldown, 0.0);
    // A mixed target is never repainted.
    g().current_level = 27;
    // Same height as the touch that turned the red target yellow, so only the mixed colour can
    // explain the difference.
    GameBall mixed({left + 5, y_mid}, {-200, 0}, 200, TARGET_RADIUS, "orange", true);
    g()._resolve_wall_collision(mixed);
    g()._react_to_events();
    EXPECT_EQ(mixed.color_name, "orange");
    // Player balls are never repainted.
    g().current_level = 6;
    GameBall shot({left + 5, y_mid}, {-400, 0}, 400, LAUNCH_RADIUS, "red", false);
    g()._resolve_wall_collision(shot);
    g()._react_to_events();
    EXPECT_EQ(shot.color_name, "red");
}

TEST_F(WallTest, ChargeAddsAtMostTwoHitPointsPerLife) {
    start(11);
    g().balls.clear();
    const double left = g().arena.x + g().wall_tube_inset;
    // The target's colour matches the wall here, which leads to a charge instead of a repaint.
    const double y_top = g().arena.y + g().arena.h * 0.1;  // red third on the left
    GameBall& t = add("red", {left + 5, y_top}, {-200, 0}, true);
    t.max_hp = 2;
    t.hp = 1;
    // A collision pushes the ball out and turns it round, so each touch must put it back into the
    // wall, moving inwards, to count as a new contact.
    auto touch = [&] {
        t.position = {left + 5, y_top};
        t.velocity = {-200, 0};
        g()._resolve_wall_collision(t);
        g()._react_to_events();
    };
    touch();
    EXPECT_EQ(t.hp, 2);
    EXPECT_EQ(t.wall_charge_count, 1);
    EXPECT_EQ(t.wall_recolor_cooldown, 0.0);  // a charge starts no cooldown
    touch();  // full: nothing
    // A touch at full hit points does not use up a charge, which leaves the second one for after
    // the next damage.
    EXPECT_EQ(t.wall_charge_count, 1);
    t.hp = 1;
    touch();
    EXPECT_EQ(t.hp, 2);
    EXPECT_EQ(t.wall_charge_count, 2);
    t.hp = 1;
    touch();  // a third charge never happens
    EXPECT_EQ(t.hp, 1);
    EXPECT_EQ(t.color_name, "red");
}

TEST_F(WallTest, StepAppliesDragAndBurstSettling) {
    // Frozen targets of both colours keep the shots within their caps.
    add("red", {420, 400}, {0, 200}, true);
    add("blue", {420, 640}, {0, 200}, true);
    g().target_freeze_timer = 5.0;
    add("red", {270, 500}, {0, -400}, false);
    add("blue", {200, 500}, {0, -600}, false).burst_settle_speed = 400;
    g()._step_balls(0.1);
    g()._react_to_events();
    ASSERT_EQ(g().balls.size(), 4u);
    // The two targets were added first, so the shots are at 2 and 3, provided nothing was removed;
    // the size check above guards that.
    const GameBall& p0 = g().balls[2];
    const GameBall& b0 = g().balls[3];
    // Drag takes 5% per second, so 0.1 s turns 400 into 398. The move then uses the reduced speed:
    // 39.8 units, ending at 460.2.
    EXPECT_NEAR(p0.speed, 400 * (1 - 0.05 * 0.1), 1e-9);
    EXPECT_NEAR(p0.position.y, 500 - 400 * (1 - 0.005) * 0.1, 1e-9);
    // 600 * (1 - 0.4) = 360 is below the settle speed, so it settles at 400.
    EXPECT_NEAR(b0.speed, 400, 1e-9);
    // Reaching the settle speed resets the field to -1.0.
    EXPECT_EQ(b0.burst_settle_speed, -1.0);
}

TEST_F(WallTest, StoppedBallLeavesUpwardWithinPointSevenRadians) {
    for (int seed = 0; seed < 30; ++seed) {
        g().rng.seed(seed);
        // A zero velocity has no direction to scale up to the stored speed of 200, so a new
        // direction has to be drawn; the loop tries 30 seeds for it.
        GameBall b({270, 500}, {0, 0}, 200, TARGET_RADIUS, "red", true);
        g()._keep_ball_speed(b);
        EXPECT_NEAR(b.velocity.length(), 200, 1e-9);
        EXPECT_LT(b.velocity.y, 0);
        // y grows downwards, so atan2(x, -y) measures the angle from straight up, with 0 as
        // vertical.
        EXPECT_LE(std::abs(std::atan2(b.velocity.x, -b.velocity.y)), 0.7 + 1e-9);
    }
}

TEST_F(WallTest, FrozenTargetsStandStillButCooldownRuns) {
    GameBall& t = add("red", {270, 450}, {0, 300}, true);
    t.wall_recolor_cooldown = 1.0;
    g().target_freeze_timer = 2.0;
    g()._step_balls(0.25);
    g()._react_to_events();
    // Unfrozen, the target would have moved 300 * 0.25 = 75 units. Exact equality is right because
    // the position must not be touched at all.
    EXPECT_EQ(g().balls[0].position, (Vec2{270, 450}));
    EXPECT_NEAR(g().balls[0].wall_recolor_cooldown, 0.75, 1e-12);
}

TEST_F(WallTest, ClampIgnoresTheTubes) {
    GameBall b({-50, 2000}, {0, 0}, 0, 36, "red", true);
    g()._clamp_ball_inside_arena(b);
    // The limit is the arena edge plus the radius of 36, without the wall_tube_inset that the
    // collision tests add.
    EXPECT_DOUBLE_EQ(b.position.x, 36);
    EXPECT_DOUBLE_EQ(b.position.y, g().arena.y + g().arena.h - 36);
}

}  // namespace
}  // namespace kw
