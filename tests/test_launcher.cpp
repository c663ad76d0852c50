// SPDX-License-Identifier: MIT
// The slingshot: hit test, pull clamp, tension, speed, direction, spawning
// and the keyboard launch.
#include <cmath>
#include <numbers>

#include "game_fixture.h"
#include "launcher/pull.h"

namespace kw {
namespace {

// Checks the slingshot on two levels. The free functions for clamp, tension, direction and speed
// get worked numbers without a game, while the fixture tests send drags, touches, mouse events and
// keys through a running one. A drag goes from begin to update, where the pointer is clamped, to
// release, where tension decides whether a ball is spawned and how fast. Each fixture test begins
// in level 2, whose board has targets of all three colours and no tutorial order, so any button
// may fire first.
class LauncherTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        start(2);
    }
    Vec2 button(const char* color) { return g()._button_center(color); }
    double max_pull() { return g().button_radius * MAX_PULL_RADIUS_MULTIPLIER; }
};

TEST(PullRules, LaunchSpeedWorkedValues) {
    struct Case { double tension, speed; };
    // Tension is clamped to 0..1, then the speed is 318.75 + 765 x tension: 0.55 gives 739.5. From
    // 0.999 upward the result is multiplied by 1.2, so full pull gives 1083.75 x 1.2 = 1300.5. The
    // rows at 0.998 and 0.999 pin both sides of that jump.
    for (const Case& c : {Case{0.18, 456.45}, Case{0.55, 739.5}, Case{0.998, 1082.22}, Case{0.999, 1082.985 * 1.2},
                          Case{1.0, 1300.5}, Case{0.0, 318.75}, Case{-1.0, 318.75}, Case{2.0, 1300.5}})
        EXPECT_NEAR(launch_speed_for_tension(c.tension), c.speed, 1e-6) << c.tension;
}

TEST_F(LauncherTest, ButtonHitTestIsInclusiveAtTheRadius) {
    const Vec2 c = button("yellow");
    const double r = g().button_radius;
    // A point exactly one radius from the centre still hits, and one a millionth of a pixel
    // farther gives the empty colour name.
    EXPECT_EQ(g()._button_color_at(c + Vec2{r, 0}), "yellow");
    EXPECT_EQ(g()._button_color_at(c + Vec2{0, r + 1e-6}), "");
    EXPECT_EQ(g()._button_color_at(button("red")), "red");
    EXPECT_EQ(g()._button_color_at(button("blue")), "blue");
}

TEST(PullRules, PullIsClampedToItsRegion) {
    // A button of the default 36 px radius near the left edge of a 540 px viewport.
    const Vec2 c{150, 700};
    // The longest pull is 2.55 button radii: 36 x 2.55 = 91.8.
    const double P = max_pull_for_button_radius(36.0);
    // The side limit follows from the 60 degree launch limit: at full depth P, a side part of P x
    // tan 60, about 159, gives exactly that angle.
    const double Q = P * std::tan(60.0 * std::numbers::pi / 180.0);
    EXPECT_NEAR(P, 91.8, 1e-9);
    EXPECT_NEAR(Q, 159.0, 0.01);
    struct Case { Vec2 in, out; };
    // In the left row, 150 - 159 would be about -9, outside the viewport, so the ball radius takes
    // over as the limit. In the right row, 150 + 159 = 309 is well inside 540 and the side limit
    // itself applies.
    const Case cases[] = {
        {c + Vec2{0, -50}, c},                                        // never above the centre
        {c + Vec2{0, 500}, c + Vec2{0, P}},                           // never farther than P
        {c + Vec2{-500, 30}, Vec2{std::max(LAUNCH_RADIUS, c.x - Q), c.y + 30}},
        {c + Vec2{500, 30}, c + Vec2{Q, 30}},
    };
    for (const Case& k : cases) {
        const Vec2 p = clamped_pull_position(k.in, c, P, 540);
        EXPECT_NEAR(p.x, k.out.x, 1e-9);
        EXPECT_NEAR(p.y, k.out.y, 1e-9);
    }
    // Never closer than a ball radius to the viewport's right edge.
    EXPECT_LE(clamped_pull_position(Vec2{430, 700} + Vec2{900, 10}, {430, 700}, P, 540).x, 540 - LAUNCH_RADIUS);
    // A viewport narrower than a ball: the side range collapses to its low end.
    EXPECT_EQ(clamped_pull_position({30, 720}, {10, 700}, P, 30).x, LAUNCH_RADIUS);
}

TEST_F(LauncherTest, PullOfNoColourIsUnchanged) {
    // An empty colour means no button is being pulled, so there is no centre to clamp against and
    // the point comes back as it went in.
    EXPECT_EQ(g()._clamped_pull_position_for_color(Vec2(5, 5), ""), Vec2(5, 5));
}

TEST(PullRules, TensionAndDirection) {
    const Vec2 c{270, 756};
    const double P = max_pull_for_button_radius(36.0);
    // Upward or no pull: zero tension, straight up.
    EXPECT_EQ(pull_tension(c + Vec2{0, -30}, c, P), 0.0);
    EXPECT_EQ(launch_direction_for_pull({0, -30}), (Vec2{0, -1}));
    // Fully sideways without a downward part: still zero.
    EXPECT_EQ(pull_tension(c + Vec2{120, 0}, c, P), 0.0);
    // A purely sideways pull has no depth, so it falls back to straight up instead of a level
    // shot.
    EXPECT_EQ(launch_direction_for_pull({120, 0}), (Vec2{0, -1}));
    // Half pull straight down; beyond the longest pull it stays full.
    EXPECT_NEAR(pull_tension(c + Vec2{0, P / 2}, c, P), 0.5, 1e-12);
    EXPECT_NEAR(launch_direction_for_pull({0, P / 2}).x, 0.0, 1e-12);
    EXPECT_EQ(pull_tension(c + Vec2{0, 3 * P}, c, P), 1.0);
    // A longest pull of zero gives zero tension, so the division by it must be avoided.
    EXPECT_EQ(pull_tension(c + Vec2{0, 10}, c, 0.0), 0.0);
    // Pulled left and down: flies up and to the right, never beyond 60 degrees.
    for (double dx : {-5.0, -40.0, -150.0, -400.0}) {
        const Vec2 d = launch_direction_for_pull({dx, 10});
        EXPECT_NEAR(d.length(), 1.0, 1e-12);
        EXPECT_GT(d.x, 0.0);
        EXPECT_LT(d.y, 0.0);
        // y grows downward, so -d.y is the upward part and this is the angle measured from
        // straight up.
        EXPECT_LE(std::atan2(d.x, -d.y), 60.0 * std::numbers::pi / 180.0 + 1e-9) << dx;
    }
    // The limit is reached exactly when the side part is large enough.
    const Vec2 far = launch_direction_for_pull({-400, 10});
    EXPECT_NEAR(std::atan2(far.x, -far.y), std::numbers::pi / 3, 1e-9);
}

TEST_F(LauncherTest, DragFeedsTensionAndDirection) {
    const Vec2 c = button("yellow");
    const double P = max_pull();
    g()._begin_drag(c);
    ASSERT_TRUE(g().drag_active);
    g()._update_drag(c + Vec2{0, -30});
    EXPECT_EQ(g()._launch_tension(), 0.0);
    EXPECT_EQ(g()._launch_direction(), (Vec2{0, -1}));
    g()._update_drag(c + Vec2{0, P / 2});
    EXPECT_NEAR(g()._launch_tension(), 0.5, 1e-12);
    // The pointer is clamped first: far left and down flies at the 60 degree limit.
    g()._update_drag(c + Vec2{-400, 10});
    const Vec2 d = g()._launch_direction();
    EXPECT_NEAR(std::atan2(d.x, -d.y), std::numbers::pi / 3, 1e-9);
}

TEST_F(LauncherTest, ReleaseFiresAtTheRightSpeedAndSpawnsAboveTheFloor) {
    const Vec2 c = button("blue");
    const double P = max_pull();
    struct Case { double tension; bool fires; bool burst; };
    // The rows sit on both sides of two thresholds: 0.17 is too weak and 0.18 fires, and 0.998 is
    // an ordinary shot while 1.0 is a burst.
    for (const Case& k : {Case{0.17, false, false}, Case{0.18, true, false}, Case{0.998, true, false},
                          Case{1.0, true, true}}) {
        // A fresh level for each row resets the shot counter and the board, so a ball from an
        // earlier row cannot affect the next one.
        start(2);
        const std::size_t before = g().balls.size();
        g()._begin_drag(c);
        // The tiny extra length keeps rounding from dropping a row just under its threshold. At
        // full pull the clamp removes it again.
        g()._release_drag(c + Vec2{0, P * k.tension + 1e-9});
        g()._react_to_events();
        EXPECT_FALSE(g().drag_active);
        if (!k.fires) {
            EXPECT_EQ(g().balls.size(), before);
            // A pull that is too short costs no shot. It ends the drag and shows a message.
            EXPECT_EQ(g().shots_used, 0);
            EXPECT_EQ(g().invalid_prompt_text, "Pull down farther, then release.");
            continue;
        }
        ASSERT_EQ(g().balls.size(), before + 1) << k.tension;
        const GameBall& b = g().balls.back();
        EXPECT_FALSE(b.is_target);
        EXPECT_EQ(b.color_name, "blue");
        EXPECT_DOUBLE_EQ(b.position.x, c.x);
        // The ball starts 24 px above the arena floor in line with its button, not at the point
        // where the drag was released.
        EXPECT_DOUBLE_EQ(b.position.y, g().arena.y + g().arena.h - 24.0);
        EXPECT_EQ(g().shots_used, 1);
        const double speed = launch_speed_for_tension(k.tension);
        if (k.burst) {
            // A burst starts at 1.5 times the full-pull speed, 1300.5 x 1.5 = 1950.75, and keeps
            // 1300.5 as the speed to settle to.
            EXPECT_NEAR(b.speed, 1950.75, 1e-6);
            EXPECT_NEAR(b.burst_settle_speed, 1300.5, 1e-6);
        } else {
            EXPECT_NEAR(b.speed, speed, 1e-6);
            // A settle speed of -1 marks a ball without a burst.
            EXPECT_EQ(b.burst_settle_speed, -1.0);
        }
        EXPECT_NEAR(b.velocity.length(), b.speed, 1e-6);
        EXPECT_TRUE(g().cap_flip_timers.count("blue"));
    }
}

TEST_F(LauncherTest, KeyboardLaunchIgnoresAutoRepeat) {
    g().handle_input(key_event("R"));
    g().handle_input(key_event("R", true));
    g().handle_input(key_event("R", true));
    int shots = 0;
    for (const GameBall& b : g().balls) shots += !b.is_target;
    EXPECT_EQ(shots, 1);
    const GameBall& b = g().balls.back();
    // A key press has no pull length, so it fires straight up at the speed of tension 0.55.
    EXPECT_NEAR(b.speed, 739.5, 1e-9);
    EXPECT_NEAR(b.velocity.x, 0.0, 1e-12);
    EXPECT_LT(b.velocity.y, 0.0);
    // Keys do nothing while paused.
    g().game_paused = true;
    g().handle_input(key_event("Y"));
    EXPECT_EQ(g().shots_used, 1);
}

TEST_F(LauncherTest, OnePressPerPhysicalTouchEvenWithAnEmulatedMouse) {
    const Vec2 c = button("red");
    // The platform reports a touch and a synthesised mouse press for one finger.
    g().handle_input(ev(EventKind::TouchPress, c));
    g().handle_input(ev(EventKind::MousePress, c, true));
    // With the button reported as held, the emulated motion would count as a real mouse drag if
    // emulated events were not filtered out.
    p().set_left_button_held(true);
    g().handle_input(ev(EventKind::TouchDrag, c + Vec2{0, 60}));
    g().handle_input(ev(EventKind::MouseMotion, c + Vec2{0, 60}, true));
    g().handle_input(ev(EventKind::TouchRelease, c + Vec2{0, 60}));
    g().handle_input(ev(EventKind::MouseRelease, c + Vec2{0, 60}, true));
    EXPECT_EQ(g().shots_used, 1);
}

TEST_F(LauncherTest, MouseMotionPullsOnlyWithTheButtonHeld) {
    const Vec2 c = button("red");
    g().handle_input(ev(EventKind::MousePress, c));
    p().set_left_button_held(false);
    g().handle_input(ev(EventKind::MouseMotion, c + Vec2{0, 50}));
    // With the button up, the motion is ignored and the pull stays at the press point.
    EXPECT_EQ(g().drag_position, c);
    p().set_left_button_held(true);
    g().handle_input(ev(EventKind::MouseMotion, c + Vec2{0, 50}));
    // A pull of 50 px straight down is inside the allowed region, so the clamp leaves it exact.
    EXPECT_EQ(g().drag_position, c + Vec2(0, 50));
}

TEST_F(LauncherTest, SecondButtonTakesTheDragOver) {
    g()._begin_drag(button("red"));
    g()._begin_drag(button("blue"));
    // There is one drag at a time. A new press replaces the colour of the old one and fires
    // nothing.
    EXPECT_EQ(g().drag_color, "blue");
}

TEST_F(LauncherTest, ResizeKeepsThePulledBallInsideTheNewLimits) {
    const Vec2 c = button("red");
    g()._begin_drag(c);
    g()._update_drag(c + Vec2{-10, 80});
    // The resize arrives in the middle of the drag, when the button has moved and its radius may
    // have changed, so the held position has to be limited again around the new centre.
    run("size 360 640\n");
    const Vec2 nc = button("red");
    const double P = g().button_radius * MAX_PULL_RADIUS_MULTIPLIER;
    EXPECT_GE(g().drag_position.y, nc.y);
    EXPECT_LE(g().drag_position.y, nc.y + P + 1e-9);
}

TEST_F(LauncherTest, ArmedFurballIsUsedBySavedAndLarger) {
    g().furball_shot_armed = true;
    g().handle_input(key_event("B"));
    const GameBall& b = g().balls.back();
    EXPECT_TRUE(b.is_furball);
    EXPECT_DOUBLE_EQ(b.radius, 30.0);
    EXPECT_EQ(b.color_name, "blue");
    // The launch itself uses up the furball, and the save file must agree, or a restart would give
    // it back.
    EXPECT_FALSE(g().furball_shot_armed);
    const auto file = saved_file();
    ASSERT_TRUE(file.has_value());
    EXPECT_EQ(file->get_int("powerups", "furball_shot").value_or(-1), 0);
}

TEST_F(LauncherTest, DebugBuildsPrintTheLaunchLine) {
    p().set_debug_build(true);
    g().handle_input(key_event("R"));
    ASSERT_FALSE(p().console_lines().empty());
    // rfind with position 0 works as a starts-with test. Only the prefix is compared because the
    // time after it changes from run to run.
    EXPECT_EQ(p().console_lines().back().rfind("LAUNCH shot=1 usec=", 0), 0u);
}

}  // namespace
}  // namespace kw
