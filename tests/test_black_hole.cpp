// SPDX-License-Identifier: MIT
// The black hole: where it may appear, its relocation and return clocks, what
// it swallows and how, and what destroys it.
#include <climits>
#include <cmath>

#include "game_fixture.h"

namespace kw {
namespace {

constexpr const char* EXPIRED_PROMPT = "Shot expired - pull again.";
constexpr const char* SUPPRESSED_PROMPT = "Black hole suppressed 20s.";

class BlackHoleTest : public GameTest {
protected:
    // A black-hole level with the arena emptied and the hole parked at `hole`.
    void level(int n, Vec2 hole = {270, 480}) {
        start(n);
        g().balls.clear();
        g().black_hole_active = true;
        g().black_hole_position = hole;
        g().black_hole_timer = BLACK_HOLE_REFRESH_SECONDS;
        g().invalid_prompt_text.clear();
        g().invalid_prompt_timer = 0.0;
    }
    GameBall& add(const std::string& kind, const std::string& color, Vec2 pos, Vec2 vel = {0, 0}) {
        double radius = LAUNCH_RADIUS;
        if (kind == "mixed") radius *= MIXED_BALL_RADIUS_SCALE;
        if (kind == "crystal" || kind == "furball") radius *= 1.5;
        if (kind == "antimatter" || kind == "missile") radius *= 1.06;
        GameBall b(pos, vel, vel.length(), kind == "target" ? TARGET_RADIUS : radius, color, kind == "target");
        if (kind == "furball") b.is_furball = true;
        if (kind == "crystal" || kind == "antimatter" || kind == "missile") b.special_kind = kind;
        if (kind == "crystal") b.special_hp = CRYSTAL_BALL_HP;
        g().balls.push_back(b);
        return g().balls.back();
    }
    // A target far from the hole keeps the level from completing.
    void far_target(const std::string& color = "blue") { add("target", color, {120, 400}); }
    void steps(int n, double dt = 1.0 / 60.0) {
        for (int i = 0; i < n; ++i) {
            g()._step_balls(dt);
            g()._react_to_events();
        }
    }
};

TEST_F(BlackHoleTest, SpawnBoundsAtTheDesignSize) {
    start(16);
    const Rect r = g()._black_hole_spawn_bounds();
    EXPECT_NEAR(r.x, 72.0, 1e-3);
    EXPECT_NEAR(r.x + r.w, 468.0, 1e-3);
    EXPECT_NEAR(r.y, 434.294, 1e-3);
    EXPECT_NEAR(r.y + r.h, 536.294, 1e-3);
}

TEST_F(BlackHoleTest, TooSmallArenaFixesTheCentreOnALineOrAPoint) {
    start(16);
    g().balls.clear();
    g().arena = Rect{10, 20, 100, 150};  // narrower than two insets and too short
    const Rect r = g()._black_hole_spawn_bounds();
    EXPECT_EQ(r.w, 0.0);
    EXPECT_EQ(r.h, 0.0);
    g()._spawn_black_hole();
    EXPECT_EQ(g().black_hole_position, (Vec2{82, 92}));

    g().arena = Rect{0, 0, 400, 150};  // wide enough: a horizontal line
    const Rect line = g()._black_hole_spawn_bounds();
    EXPECT_NEAR(line.w, 256.0, 1e-9);
    EXPECT_EQ(line.h, 0.0);
    for (int i = 0; i < 20; ++i) {
        g()._spawn_black_hole();
        EXPECT_EQ(g().black_hole_position.y, 72.0);
    }
}

TEST_F(BlackHoleTest, LevelStartPlacesTheHoleOnlyInBlackHoleLevels) {
    for (int n = 1; n <= 30; ++n) {
        start(n);
        const bool expected = (n >= 16 && n <= 20) || (n >= 23 && n <= 25) || n >= 29;
        EXPECT_EQ(g().black_hole_enabled, expected) << n;
        EXPECT_EQ(g().black_hole_active, expected) << n;
        if (!expected) continue;
        EXPECT_EQ(g().black_hole_timer, BLACK_HOLE_REFRESH_SECONDS);
        EXPECT_EQ(g().black_hole_respawn_cooldown, 0.0);
        const Rect r = g()._black_hole_spawn_bounds();
        const Vec2 p = g().black_hole_position;
        EXPECT_TRUE(p.x >= r.x && p.x <= r.x + r.w && p.y >= r.y && p.y <= r.y + r.h) << n;
    }
}

TEST_F(BlackHoleTest, FirstDrawIsOnlyAFallback) {
    start(16);
    g().balls.clear();
    const Rect bounds = g()._black_hole_spawn_bounds();
    g().rng.seed(7);
    const Vec2 first = g()._random_position_in_rect(bounds);
    const Vec2 second = g()._random_position_in_rect(bounds);
    g().rng.seed(7);
    // With nothing in the arena every candidate is clear, yet the first is passed over.
    EXPECT_EQ(g()._random_black_hole_position(), second);
    EXPECT_NE(first, second);
    EXPECT_EQ(g()._black_hole_spawn_gap({0, 0}), 1'000'000.0);
}

TEST_F(BlackHoleTest, CrowdedArenaTakesTheLargestGapOfAllThirtyThreeDraws) {
    start(16);
    g().balls.clear();
    // One huge ball over the whole arena: no point is ever 14 px clear.
    add("target", "red", g().arena.center()).radius = 2000.0;
    const Rect bounds = g()._black_hole_spawn_bounds();
    g().rng.seed(11);
    Vec2 best;
    double best_gap = -1e9;
    for (int i = 0; i < 1 + BLACK_HOLE_SPAWN_ATTEMPTS; ++i) {
        const Vec2 p = g()._random_position_in_rect(bounds);
        const double gap = g()._black_hole_spawn_gap(p);
        ASSERT_LT(gap, BLACK_HOLE_SPAWN_CLEARANCE);
        if (gap > best_gap) {
            best = p;
            best_gap = gap;
        }
    }
    g().rng.seed(11);
    EXPECT_EQ(g()._random_black_hole_position(), best);
}

TEST_F(BlackHoleTest, RelocatesEveryTenSeconds) {
    level(16);
    far_target();
    g().black_hole_active = false;  // an absent hole is spawned at once
    g()._step_black_hole(0.01);
    EXPECT_TRUE(g().black_hole_active);
    EXPECT_EQ(g().black_hole_timer, BLACK_HOLE_REFRESH_SECONDS);

    const Vec2 before = g().black_hole_position;
    g()._step_black_hole(9.99);
    EXPECT_EQ(g().black_hole_position, before);
    g()._step_black_hole(0.02);
    EXPECT_NE(g().black_hole_position, before);
    EXPECT_EQ(g().black_hole_timer, BLACK_HOLE_REFRESH_SECONDS);
}

TEST_F(BlackHoleTest, BallThatTheNewPlaceOverlapsIsCaughtInTheSameFrame) {
    level(16);
    // An arena whose spawn area is the single point (72, 72), with a ball sitting on it.
    g().arena = Rect{0, 0, 144, 218};
    g().wall_tube_inset = 0.0;
    add("target", "blue", {20, 200});
    add("plain", "red", {72, 72}, {0, -5});
    g().black_hole_position = {30, 30};
    g().black_hole_timer = 0.001;
    g().update(1.0 / 60.0);
    EXPECT_EQ(g().black_hole_position, (Vec2{72, 72}));
    ASSERT_EQ(g().balls.size(), 2u);
    EXPECT_EQ(g().balls[1].swallow_timer, 0.0);
}

TEST_F(BlackHoleTest, DestructionSuppressesForTwentySecondsThenReturnsElsewhere) {
    level(16);
    far_target();
    g()._destroy_black_hole({270, 480});
    g()._react_to_events();
    EXPECT_FALSE(g().black_hole_active);
    EXPECT_EQ(g().black_hole_timer, BLACK_HOLE_REFRESH_SECONDS);
    EXPECT_EQ(g().black_hole_respawn_cooldown, BLACK_HOLE_ANTIMATTER_RESPAWN_DELAY);
    EXPECT_EQ(g().invalid_prompt_text, SUPPRESSED_PROMPT);
    // During the cooldown the relocation clock stands still.
    for (int i = 0; i < 199; ++i) g()._step_black_hole(0.1);
    EXPECT_FALSE(g().black_hole_active);
    EXPECT_EQ(g().black_hole_timer, BLACK_HOLE_REFRESH_SECONDS);
    EXPECT_GT(g().black_hole_respawn_cooldown, 0.0);
    g()._step_black_hole(0.1);
    EXPECT_TRUE(g().black_hole_active);
    EXPECT_EQ(g().black_hole_respawn_cooldown, 0.0);
}

TEST_F(BlackHoleTest, TimerStandsStillWhenTheGameIsHeld) {
    level(16);
    far_target();
    g().game_paused = true;
    g().update(0.5);
    EXPECT_EQ(g().black_hole_timer, BLACK_HOLE_REFRESH_SECONDS);
    g().game_paused = false;
    g().target_freeze_timer = 3.0;  // frozen targets do not stop it
    g().update(0.5);
    EXPECT_NEAR(g().black_hole_timer, BLACK_HOLE_REFRESH_SECONDS - 0.5, 1e-9);
}

// Every player ball but the two that can destroy it shrinks into the hole and is gone in 0.4 s.
TEST_F(BlackHoleTest, SwallowsPlainMixedCrystalAndMissile) {
    for (const char* kind : {"plain", "mixed", "crystal", "missile"}) {
        SCOPED_TRACE(kind);
        level(kind == std::string("mixed") ? 29 : 16);
        far_target(kind == std::string("mixed") ? "orange" : "red");
        const std::string color = kind == std::string("mixed") ? "orange" : kind == std::string("crystal") ? "crystal" : "red";
        GameBall& b = add(kind, color, {270 + 60, 480}, {0, -300});
        const double base = b.radius;
        const int shots_before = g().shots_used;
        steps(1, 0.01);  // caught in this step; the animation starts with the next
        ASSERT_EQ(g().balls.size(), 2u);
        EXPECT_EQ(g().balls[1].swallow_timer, 0.0);
        EXPECT_EQ(g().balls[1].swallow_base_radius, base);
        steps(1, 0.09);
        EXPECT_NEAR(g().balls[1].radius, base * (1.0 - 0.4 * 0.09 / 0.18), 1e-9);
        EXPECT_LT((g().balls[1].position - g().black_hole_position).length(), 60.0);
        steps(1, 0.2);  // t = 0.29: into the second phase
        EXPECT_NEAR(g().balls[1].radius, base * (0.6 - 0.4 * 0.11 / 0.22), 1e-9);
        const std::size_t particles_before = g().particles.size();
        steps(1, 0.12);  // past 0.4 s: gone, with the dark burst
        EXPECT_EQ(g().balls.size(), 1u);
        EXPECT_NE(g().invalid_prompt_text, EXPIRED_PROMPT);
        EXPECT_EQ(g().shots_used, shots_before);
        EXPECT_GT(g().particles.size(), particles_before);
    }
}

TEST_F(BlackHoleTest, SpiralTurnsClockwiseAndTightens) {
    level(16);
    far_target();
    GameBall& b = add("plain", "red", {270 + 40, 480});
    b.swallow_timer = 0.0;
    b.swallow_base_radius = b.radius;
    g()._step_swallowed_balls(0.05);
    const Vec2 offset = g().balls[1].position - g().black_hole_position;
    const Vec2 expected = Vec2{40, 0}.rotated(9.0 * 0.05) * (1.0 - 8.0 * 0.05);
    EXPECT_NEAR(offset.x, expected.x, 1e-9);
    EXPECT_NEAR(offset.y, expected.y, 1e-9);
    EXPECT_GT(offset.y, 0.0);  // +x toward +y: clockwise on screen
    EXPECT_NEAR(g().balls[1].spin_angle, 14.0 * 0.05, 1e-9);
}

TEST_F(BlackHoleTest, LevelCannotFailWhileTheLastBallIsBeingSwallowed) {
    level(16);
    far_target();
    g().shots_used = g().shot_limit;
    add("plain", "red", {270, 480 + 50}, {0, -200});
    for (int i = 0; i < 20; ++i) g().update(0.015);  // 0.3 s
    EXPECT_FALSE(g().level_failed);
    EXPECT_EQ(g().balls.size(), 2u);
    EXPECT_TRUE(g()._has_active_launcher_balls());
    for (int i = 0; i < 10; ++i) g().update(0.015);
    EXPECT_TRUE(g().level_failed);
}

TEST_F(BlackHoleTest, SwallowedBallIsLeftAloneByMotionAndPairs) {
    level(16);
    far_target();
    GameBall& b = add("plain", "red", {270 + 30, 480}, {500, 0});
    b.swallow_timer = 0.0;
    b.swallow_base_radius = b.radius;
    add("target", "red", {270 + 30, 480});  // a poppable target right on top of it
    steps(3);
    ASSERT_EQ(g().balls.size(), 3u);
    EXPECT_EQ(g().balls[1].collision_count, 0);
    EXPECT_EQ(g().balls[1].velocity, (Vec2{500, 0}));
    EXPECT_EQ(g()._remaining_target_count(), 2);
}

TEST_F(BlackHoleTest, FurballDestroysTheHoleAndFliesOn) {
    level(16);
    far_target();
    add("furball", "red", {270, 480 + 70}, {0, -300});
    steps(1, 0.01);
    EXPECT_FALSE(g().black_hole_active);
    ASSERT_EQ(g().balls.size(), 2u);
    const GameBall& f = g().balls[1];
    EXPECT_LT(f.swallow_timer, 0.0);
    EXPECT_EQ(f.collision_count, 1);
    EXPECT_NEAR(f.speed, 300.0, 1e-9);
    EXPECT_LT(f.furball_life, 0.0);  // only targets light the fuse
    EXPECT_EQ(g().invalid_prompt_text, SUPPRESSED_PROMPT);
    EXPECT_EQ(g().black_hole_respawn_cooldown, BLACK_HOLE_ANTIMATTER_RESPAWN_DELAY);
}

TEST_F(BlackHoleTest, AntimatterVanishesWithTheHoleWhichReturnsTwentySecondsLater) {
    level(16);
    far_target();
    add("antimatter", "antimatter", {270 - 70, 480}, {300, 0});
    steps(1, 0.01);
    EXPECT_FALSE(g().black_hole_active);
    EXPECT_EQ(g().balls.size(), 1u);
    EXPECT_NE(g().invalid_prompt_text, EXPIRED_PROMPT);
    for (int i = 0; i < 199; ++i) g()._step_black_hole(0.1);
    EXPECT_FALSE(g().black_hole_active);
    g()._step_black_hole(0.1);
    EXPECT_TRUE(g().black_hole_active);
}

// Two balls reach the hole in one step: the list order decides.
TEST_F(BlackHoleTest, SameStepOrderDecidesBetweenAntimatterAndAPlainBall) {
    {
        level(16);
        far_target();
        add("antimatter", "antimatter", {270 - 60, 480});
        add("plain", "red", {270 + 60, 480}, {0, -200});
        g()._resolve_black_hole_collisions();
        EXPECT_FALSE(g().black_hole_active);
        ASSERT_EQ(g().balls.size(), 2u);
        EXPECT_LT(g().balls[1].swallow_timer, 0.0);  // flies on
    }
    {
        level(16);
        far_target();
        add("plain", "red", {270 + 60, 480}, {0, -200});
        add("antimatter", "antimatter", {270 - 60, 480});
        g()._resolve_black_hole_collisions();
        EXPECT_FALSE(g().black_hole_active);
        ASSERT_EQ(g().balls.size(), 2u);
        EXPECT_EQ(g().balls[1].swallow_timer, 0.0);
        // It still finishes its swallow, at the hole's last position.
        steps(30);
        EXPECT_EQ(g().balls.size(), 1u);
        EXPECT_NE(g().invalid_prompt_text, EXPIRED_PROMPT);
    }
}

TEST_F(BlackHoleTest, TargetsCrossTheHoleUnaffected) {
    level(16);
    add("target", "red", {270, 480}, {200, 0});
    steps(1, 0.01);
    ASSERT_EQ(g()._remaining_target_count(), 1);
    EXPECT_LT(g().balls[0].swallow_timer, 0.0);
    EXPECT_NEAR(g().balls[0].position.x, 272.0, 1e-9);
    EXPECT_EQ(g().balls[0].radius, TARGET_RADIUS);
}

TEST_F(BlackHoleTest, ContactIsByTouchingExactly) {
    level(16);
    far_target();
    add("plain", "red", {270 + 54 + 20, 480});
    add("plain", "yellow", {270, 480 - 54 - 20 - 0.01});
    g()._resolve_black_hole_collisions();
    EXPECT_EQ(g().balls[1].swallow_timer, 0.0);
    EXPECT_LT(g().balls[2].swallow_timer, 0.0);
}

// The whole road: an armed special fired from the keyboard straight up into a hole above the red button.
TEST_F(BlackHoleTest, FiredSpecialsMeetTheHole) {
    for (const char* kind : {"antimatter", "missile"}) {
        SCOPED_TRACE(kind);
        level(16);
        const double x = g()._button_center("red").x;
        g().black_hole_position = {x, g().arena.y + g().arena.h - 160};
        // A red target straight above the hole, so a missile flies up through it.
        add("target", "red", {x, g().arena.y + 40});
        g().armed_special_kind = kind;
        g().handle_input(key_event("R"));
        ASSERT_EQ(g().balls.size(), 2u);
        ASSERT_EQ(g().balls[1].special_kind, kind);
        for (int i = 0; i < 60 && g().balls.size() == 2 && g().balls[1].swallow_timer < 0; ++i) g().update(1.0 / 60.0);
        EXPECT_EQ(g().shots_used, 1);
        if (kind == std::string("antimatter")) {
            EXPECT_FALSE(g().black_hole_active);
            EXPECT_EQ(g().balls.size(), 1u);
        } else {
            EXPECT_TRUE(g().black_hole_active);
            ASSERT_EQ(g().balls.size(), 2u);
            EXPECT_GE(g().balls[1].swallow_timer, 0.0);
        }
    }
}

TEST_F(BlackHoleTest, NothingHappensWithoutAHoleLevel) {
    start(15);
    g().black_hole_enabled = true;  // even if the flag were left on
    g()._step_black_hole(20.0);
    EXPECT_FALSE(g().black_hole_active);
}

}  // namespace
}  // namespace kw

namespace kw {
namespace {

// A caught missile whose last target of its colour goes meanwhile is still
// just swallowed: it is out of play, not a spent shot.
TEST_F(BlackHoleTest, CaughtMissileLosingItsTargetIsNoSpentShot) {
    level(16);
    far_target("blue");
    add("target", "red", {450, 400});
    add("missile", "red", {270 + 60, 480}, {0, -300});
    steps(1, 0.01);
    ASSERT_EQ(g().balls.size(), 3u);
    ASSERT_GE(g().balls[2].swallow_timer, 0.0);
    g().balls.erase(g().balls.begin() + 1);  // the red target goes elsewhere
    steps(1, 0.05);
    ASSERT_EQ(g().balls.size(), 2u);
    EXPECT_NE(g().invalid_prompt_text, EXPIRED_PROMPT);
    steps(1, 0.4);
    EXPECT_EQ(g().balls.size(), 1u);
    EXPECT_NE(g().invalid_prompt_text, EXPIRED_PROMPT);
}

// ---- Drawing ---------------------------------------------------------------

// The smallest rectangle of window pixels where two frames differ; w 0 when
// they are the same.
SDL_Rect changed_pixels(const std::vector<Uint8>& a, const std::vector<Uint8>& b, int width) {
    int x0 = INT_MAX, y0 = INT_MAX, x1 = -1, y1 = -1;
    for (std::size_t i = 0; i + 3 < a.size() && i + 3 < b.size(); i += 4) {
        if (a[i] == b[i] && a[i + 1] == b[i + 1] && a[i + 2] == b[i + 2]) continue;
        const int x = int(i / 4) % width, y = int(i / 4) / width;
        x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
    }
    if (x1 < 0) return {0, 0, 0, 0};
    return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

TEST_F(BlackHoleTest, TheHoleAndItsPuffsShowOnlyBetweenTheWalls) {
    // At the ends of its spawn bounds the swirl reaches over the tubes; what
    // it adds to the frame must stay inside the tubes' inner faces.
    const struct {
        const char* window;  // empty: the viewport as it is
        double hole_x;       // 0 for the left end of the bounds, 1 for the right
        bool puffs;          // its swallow puffs instead of the hole itself
    } cases[] = {
        {"", 0, false}, {"", 1, false}, {"1080 2340", 0, false}, {"1080 2340", 1, false},
        {"", 0, true},  {"1080 2340", 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.window) + (c.hole_x > 0 ? " right" : " left") + (c.puffs ? " puffs" : ""));
        make(540, 1170);
        if (*c.window) run(std::string("window ") + c.window);
        level(16);
        const Rect bounds = g()._black_hole_spawn_bounds();
        const Vec2 at{c.hole_x > 0 ? bounds.end().x : bounds.x, bounds.y + bounds.h / 2};
        g().black_hole_position = at;
        g().black_hole_active = false;
        runner->draw_frame();
        const std::vector<Uint8> without = p().snapshot_pixels();
        if (c.puffs) {
            g().rng.seed(3);
            g()._create_black_hole_feedback(at, false);
            g()._step_particles(0.08);
        } else {
            g().black_hole_active = true;
        }
        runner->draw_frame();
        const std::vector<Uint8> with = p().snapshot_pixels();
        const int width = int(p().sdl_canvas().presentation().window.x);
        const SDL_Rect changed = changed_pixels(without, with, width);
        ASSERT_GT(changed.w, 0) << "nothing drawn";
        const Rect inner = g()._arena_interior();
        const Presentation& pr = p().sdl_canvas().presentation();
        const Vec2 a = pr.to_physical(inner.position()), b = pr.to_physical(inner.end());
        EXPECT_GE(changed.x, std::lround(a.x));
        EXPECT_LE(changed.x + changed.w, std::lround(b.x));
        EXPECT_GE(changed.y, std::lround(a.y));
        EXPECT_LE(changed.y + changed.h, std::lround(b.y));
        // Clipped, not moved: it reaches the wall it stands by.
        if (c.hole_x > 0) EXPECT_EQ(changed.x + changed.w, std::lround(b.x));
        else EXPECT_EQ(changed.x, std::lround(a.x));
    }
}

}  // namespace
}  // namespace kw
