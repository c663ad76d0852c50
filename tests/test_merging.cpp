// SPDX-License-Identifier: MIT
// Merged targets and spikes: the merge condition and result, the spike
// cycle and extension, and what spikes do to each kind of player ball.
#include <cmath>
#include <numbers>

#include "game_fixture.h"
#include "sim/merge_rules.h"

namespace kw {
namespace {

// Each test places balls by hand, runs the collision pass or a step, and then lets the game react
// to the events before it looks at the result. The helpers return references into the vector of
// balls, so a reference holds only until the next ball is added; the tests set fields on a new
// ball at once and later reach it through its index, which follows the order of adding.
class MergeTest : public GameTest {
protected:
    // Starts the real level for its rules, then empties it, so the merging, hit point and colour
    // rules of level n apply to balls the test chose. Particles and perfect hits are cleared too,
    // because the tests count both from zero.
    void level(int n) {
        start(n);
        g().balls.clear();
        g().particles.clear();
        g().level_perfect_hits = 0;
    }
    // The ceiling follows the level's rule while hp is the caller's: on a level with hit points
    // the default target is a damaged one, at 1 of 2.
    GameBall& target(const std::string& color, Vec2 pos, Vec2 vel = {0, 0}, int hp = 1) {
        GameBall t(pos, vel, vel.length(), TARGET_RADIUS, color, true);
        t.max_hp = g()._level_has_target_hp() ? TARGET_HP_MAX : 1;
        t.hp = hp;
        g().balls.push_back(t);
        return g().balls.back();
    }
    // A merged target as a merge leaves it, spikes out from the start.
    GameBall& merged(const std::string& color, Vec2 pos, const std::string& state = "out", double timer = 6.0,
                     int spikes = SPIKE_COUNT_MAX) {
        // The target starts out moving right at 150; tests that need another approach overwrite
        // the velocity afterwards.
        GameBall& t = target(color, pos, {150, 0}, TARGET_HP_MAX);
        t.radius = 36.0;
        t.merged_target = true;
        t.spike_state = state;
        t.spike_timer = timer;
        t.spike_count = spikes;
        return t;
    }
    // The special kind and its hit points go in before the copy into the vector. A crystal gets
    // its larger radius here, while missiles, antimatter and mixed balls get theirs from the test
    // that needs it.
    GameBall& shot(const std::string& color, Vec2 pos, Vec2 vel, const std::string& special = "") {
        GameBall s(pos, vel, vel.length(), LAUNCH_RADIUS, color, false);
        s.special_kind = special;
        if (special == "crystal") {
            s.special_hp = CRYSTAL_BALL_HP;
            s.radius = 30.0;
        }
        g().balls.push_back(s);
        return g().balls.back();
    }
    int targets() { return g()._remaining_target_count(); }
    // Counts one "flash" particle per explosion, so the many puffs of a single explosion do not
    // raise the number.
    int explosions() {
        int n = 0;
        for (const BurstParticle& p : g().particles) n += p.kind == "flash";
        return n;
    }
    // Looks for the exact text among the floating texts; "14" would not be found inside a longer
    // one.
    bool text_shown(const std::string& text) {
        for (const FloatingText& t : g().floating_texts)
            if (t.element.text == text) return true;
        return false;
    }
    // The colour of the first explosion's first puff: its base blended at
    // most 38 % toward white.
    Color first_puff() {
        for (const BurstParticle& p : g().particles)
            if (p.kind == "puff") return p.color;
        // Without a puff this is a default colour, so a missing explosion has to fail the colour
        // checks that follow.
        return {};
    }
};

// ---- The merge ------------------------------------------------------------

TEST_F(MergeTest, TwoRedTargetsMergeAtTheirMidpointWithFullHpAndSpikesOut) {
    // The two reds are 30 px apart and touch at 36 (18 + 18), so one pass merges them at x = (200
    // + 230) / 2 = 215. Their hit points and wall charges differ on purpose: 1 and 2 give 2, 0 and
    // 1 give 1. The distant blue shows that just the partner is removed, moving blue from index 2
    // to index 1.
    level(21);
    // This reference is used up before the second target is added, as that may move the vector's
    // storage.
    GameBall& a = target("red", {200, 450}, {150, 0});
    a.spin_angle = 1.25;
    a.wall_recolor_cooldown = 3.0;
    a.wall_charge_count = 0;
    GameBall& b = target("red", {230, 450}, {150, 0}, 2);
    b.wall_charge_count = 1;
    target("blue", {400, 600});
    g()._resolve_ball_collisions();
    g()._react_to_events();
    ASSERT_EQ(targets(), 2) << "the target count drops by one";
    const GameBall& m = g().balls[0];
    EXPECT_TRUE(m.merged_target);
    EXPECT_EQ(m.color_name, "red");
    EXPECT_EQ(m.position, (Vec2{215, 450}));
    EXPECT_DOUBLE_EQ(m.radius, 36.0);
    EXPECT_EQ(m.hp, 2);
    EXPECT_EQ(m.max_hp, 2);
    EXPECT_EQ(m.wall_charge_count, 1);
    EXPECT_EQ(m.spike_state, "out");
    EXPECT_DOUBLE_EQ(m.spike_timer, 6.0);
    EXPECT_EQ(m.spike_count, 6);
    // The earlier ball survives with its own colour, spin and repaint cooldown.
    EXPECT_DOUBLE_EQ(m.spin_angle, 1.25);
    EXPECT_DOUBLE_EQ(m.wall_recolor_cooldown, 3.0);
    EXPECT_EQ(g().balls[1].color_name, "blue");
    EXPECT_TRUE(text_shown("BIG"));
    EXPECT_EQ(explosions(), 0) << "a merge is no pop";
}

// Calls the merge rule directly, without a game. The ceiling of 3 separates two rules that look
// alike at a ceiling of 2: hit points are set to 2, not filled up to the maximum.
TEST(MergeRules, HitPointsBecomeTwoWhateverTheTwoHad) {
    GameBall a({200, 450}, {150, 0}, 150, TARGET_RADIUS, "yellow", true);
    a.max_hp = 3;  // a ceiling above 2 is kept
    GameBall b({230, 450}, {150, 0}, 150, TARGET_RADIUS, "yellow", true);
    merge_targets(a, b, {215, 450}, [] { return 0.0; });
    EXPECT_EQ(a.hp, 2);
    EXPECT_EQ(a.max_hp, 3);
    EXPECT_EQ(a.position, (Vec2{215, 450}));
}

// Speed and direction come from different sums. For (150, 0) and (0, 200) the speed is the mean of
// the lengths, (150 + 200) / 2 = 175, not half the length of the summed vector, which would be
// 125; the direction is (150, 200) normalized, or (0.6, 0.8). Means of 331.5 and 50 fall outside
// the limits and are clamped to 223.7625 and 124.3125.
TEST(MergeRules, MergedSpeedIsTheClampedMeanAlongTheSumOfVelocities) {
    struct Case { Vec2 va, vb; double speed; Vec2 dir; };
    const Case cases[] = {
        {{150, 0}, {0, 200}, 175.0, Vec2{150, 200}.normalized()},
        {{331.5, 0}, {331.5, 0}, 223.7625, {1, 0}},  // clamped down
        {{0, 60}, {0, 40}, 124.3125, {0, 1}},         // clamped up
    };
    for (const Case& c : cases) {
        GameBall a({200, 450}, c.va, c.va.length(), TARGET_RADIUS, "red", true);
        const GameBall b({230, 450}, c.vb, c.vb.length(), TARGET_RADIUS, "red", true);
        int draws = 0;
        // The comma expression counts the call and still returns an angle, so a needless draw
        // shows up in the counter.
        merge_targets(a, b, {215, 450}, [&] { return ++draws, 0.0; });
        EXPECT_EQ(draws, 0) << "no random way out while the velocities add up";
        EXPECT_NEAR(a.speed, c.speed, 1e-9);
        // Speed is stored beside the velocity, so both are checked; a merge that updated one alone
        // would leave them disagreeing.
        EXPECT_NEAR(a.velocity.length(), c.speed, 1e-9);
        EXPECT_NEAR(a.velocity.normalized().x, c.dir.x, 1e-9);
        EXPECT_NEAR(a.velocity.normalized().y, c.dir.y, 1e-9);
    }
    EXPECT_NEAR(MERGED_TARGET_MIN_SPEED, 124.3125, 1e-9);
    EXPECT_NEAR(MERGED_TARGET_MAX_SPEED, 223.7625, 1e-9);
    // Velocities that cancel leave along the drawn angle at the mean speed.
    GameBall a({200, 450}, {150, 0}, 150, TARGET_RADIUS, "green", true);
    const GameBall b({230, 450}, {-150, 0}, 150, TARGET_RADIUS, "green", true);
    // Opposite velocities sum to zero and give no direction, so the callback's angle is used: a
    // quarter turn with a mean of 150 gives (0, 150), straight down the screen.
    merge_targets(a, b, {215, 450}, [] { return std::numbers::pi / 2.0; });
    EXPECT_NEAR(a.velocity.x, 0.0, 1e-9);
    EXPECT_NEAR(a.velocity.y, 150.0, 1e-9);
}

// The same cancelling pair is merged six times through the game, which supplies its own random
// angle. Comparing each direction with the first is enough: if none differs from it, all six are
// equal.
TEST_F(MergeTest, CancellingVelocitiesLeaveInARandomDirectionAtTheMeanSpeed) {
    std::vector<Vec2> directions;
    for (int k = 0; k < 6; ++k) {
        level(21);
        target("green", {200, 450}, {150, 0});
        target("green", {230, 450}, {-150, 0});
        g()._resolve_ball_collisions();
        g()._react_to_events();
        ASSERT_EQ(targets(), 1);
        const GameBall& m = g().balls[0];
        EXPECT_NEAR(m.speed, 150.0, 1e-9);
        EXPECT_NEAR(m.velocity.length(), 150.0, 1e-9);
        directions.push_back(m.velocity.normalized());
    }
    // Not always the same way out.
    bool differ = false;
    for (const Vec2& d : directions) differ = differ || d.distance_to(directions[0]) > 1e-6;
    EXPECT_TRUE(differ);
}

TEST_F(MergeTest, MergedTargetIsClampedInsideTheArena) {
    // The midpoint is (A.x + 20, A.y + 35), and a merged target needs 36 px to each wall. Both
    // axes are therefore corrected, the vertical one by a single pixel, which would show a clamp
    // still using the old radius of 18.
    level(21);
    const Rect& A = g().arena;
    // Two targets in the top-left corner: their midpoint is closer than 36 px.
    target("blue", {A.x + 20, A.y + 20}, {0, 150});
    target("blue", {A.x + 20, A.y + 50}, {0, 150});
    g()._resolve_ball_collisions();
    g()._react_to_events();
    ASSERT_EQ(targets(), 1);
    EXPECT_DOUBLE_EQ(g().balls[0].position.x, A.x + 36.0);
    EXPECT_DOUBLE_EQ(g().balls[0].position.y, A.y + 36.0);
}

// Each row is checked twice, by the rule alone and by what the collision pass makes of the pair. A
// refused pair must still behave as two solid balls, so the velocities are also checked.
TEST_F(MergeTest, WhoMerges) {
    struct Case { int level; const char* a; const char* b; bool a_merged; bool b_merged; bool merges; };
    const Case cases[] = {
        {21, "red", "red", false, false, true},
        {20, "red", "red", false, false, false},      // before the merging levels
        {21, "red", "blue", false, false, false},     // different colours
        {21, "red", "red", true, false, false},       // a merged target never merges again
        {21, "red", "red", false, true, false},
        {21, "red", "red", true, true, false},
        {26, "orange", "orange", false, false, true},  // mixing levels: mixed colours merge
        {27, "green", "green", false, false, true},
        {26, "red", "red", false, false, false},       // ... primaries do not
        {26, "orange", "green", false, false, false},
    };
    for (const Case& c : cases) {
        level(c.level);
        GameBall& a = c.a_merged ? merged(c.a, {200, 450}) : target(c.a, {200, 450}, {150, 0});
        // The pair must approach head-on for a bounce to reverse both velocities. A merged target
        // starts out moving right, so the second ball in particular needs its velocity replaced.
        a.velocity = {150, 0};
        GameBall& b = c.b_merged ? merged(c.b, {230, 450}) : target(c.b, {230, 450}, {-150, 0});
        b.velocity = {-150, 0};
        // The rule is asked before the pass, since a merge removes the second ball, and through
        // indices because adding that ball may have left the first reference stale.
        EXPECT_EQ(g()._can_merge_target_pair(g().balls[0], g().balls[1]), c.merges)
            << c.level << " " << c.a << " " << c.b;
        g()._resolve_ball_collisions();
        g()._react_to_events();
        EXPECT_EQ(targets(), c.merges ? 1 : 2) << c.level << " " << c.a << " " << c.b;
        if (!c.merges) {
            // They bounced apart instead: the approach reversed.
            EXPECT_LT(g().balls[0].velocity.x, 0) << c.level << " " << c.a << " " << c.b;
            EXPECT_GT(g().balls[1].velocity.x, 0) << c.level << " " << c.a << " " << c.b;
        }
    }
    // Player balls never merge.
    level(21);
    // Same colour and overlapping on a merging level, so the player's ball is the one thing that
    // rules this pair out.
    target("red", {200, 450});
    shot("red", {230, 450}, {-300, 0});
    EXPECT_FALSE(g()._can_merge_target_pair(g().balls[0], g().balls[1]));
}

TEST_F(MergeTest, AMergedTargetBouncesOffAThirdTargetInTheSamePass) {
    // The first two merge at x = 215 with radius 36. The third stands 45 px away, less than the 54
    // of 36 + 18, so it overlaps the new ball although it did not touch the first target before.
    // It is red as well, which shows that a fresh merge does not swallow a third ball.
    level(21);
    target("red", {200, 450}, {150, 0});
    target("red", {230, 450}, {150, 0});
    target("red", {260, 450}, {-150, 0});  // touches the merged one, at 45 px
    g()._resolve_ball_collisions();
    g()._react_to_events();
    ASSERT_EQ(targets(), 2);
    EXPECT_TRUE(g().balls[0].merged_target);
    EXPECT_FALSE(g().balls[1].merged_target);
    EXPECT_DOUBLE_EQ(g().balls[1].radius, TARGET_RADIUS);
    // Pushed apart to touching distance.
    EXPECT_NEAR(g().balls[0].position.distance_to(g().balls[1].position), 54.0, 1e-9);
}

TEST_F(MergeTest, MergingInAStepThroughTheFrameLoop) {
    // The centres are 50 px apart and must close to 36. At 300 px/s together they gain 5 px a
    // step, so contact is due around the third step; thirty steps are a generous limit, and the
    // loop stops at the merge.
    level(21);
    target("red", {200, 450}, {150, 0});
    target("red", {250, 450}, {-150, 0});
    target("blue", {400, 600}, {0, 0});
    for (int k = 0; k < 30 && targets() == 3; ++k) {
        g()._step_balls(1.0 / 60.0);
        g()._react_to_events();
    }
    ASSERT_EQ(targets(), 2);
    EXPECT_TRUE(g().balls[0].merged_target);
    EXPECT_EQ(g().balls[0].spike_state, "out");
}

// ---- The spike cycle --------------------------------------------------------

TEST_F(MergeTest, SpikeCycleRunsOutRetractCooldownAndDropsTheOvershoot) {
    // Starts with 2 spikes left to show when they grow back: the number stays 2 through retract
    // and cooldown and returns to 6 on the turn to out.
    level(21);
    merged("red", {270, 450}, "out", 6.0, 2);
    GameBall& m = g().balls[0];
    g()._step_merged_target_spikes(5.9);
    EXPECT_EQ(m.spike_state, "out");
    EXPECT_NEAR(m.spike_timer, 0.1, 1e-9);
    // The timer has 0.1 left and the step takes 0.25. Retract still begins with its full 0.3
    // instead of 0.15, so a long frame lengthens the cycle a little and never shortens the next
    // state.
    g()._step_merged_target_spikes(0.25);  // 0.15 past the end: dropped
    EXPECT_EQ(m.spike_state, "retract");
    EXPECT_DOUBLE_EQ(m.spike_timer, 0.3);
    g()._step_merged_target_spikes(0.3);  // exactly 0 also turns
    EXPECT_EQ(m.spike_state, "cooldown");
    EXPECT_DOUBLE_EQ(m.spike_timer, 10.0);
    EXPECT_EQ(m.spike_count, 2) << "broken spikes stay broken until the next out";
    g()._step_merged_target_spikes(10.0);
    EXPECT_EQ(m.spike_state, "out");
    EXPECT_DOUBLE_EQ(m.spike_timer, 6.0);
    EXPECT_EQ(m.spike_count, 6);
    // Any other state counts as the end of a rest.
    m.spike_state = "";
    // An unknown state must not leave a merged target stuck; with its timer run out it goes to out
    // like one that has finished its cooldown.
    m.spike_timer = 0.0;
    g()._step_merged_target_spikes(0.01);
    EXPECT_EQ(m.spike_state, "out");
}

TEST_F(MergeTest, OneFullCycleLasts16Point3Seconds) {
    // 6.0 out, 0.3 retract and 10.0 cooldown add up to 16.3. Each turn can come a step late
    // through rounding, and the overshoot is dropped, so the tolerance allows five steps of 0.01.
    level(21);
    merged("red", {270, 450});
    GameBall& m = g().balls[0];
    const double dt = 0.01;
    double time = 0.0;
    std::string last = m.spike_state;
    int turns = 0;
    while (turns < 3) {
        g()._step_merged_target_spikes(dt);
        time += dt;
        // The third change of state is the return to out, which closes the cycle that began there.
        if (m.spike_state != last) ++turns, last = m.spike_state;
    }
    EXPECT_EQ(m.spike_state, "out");
    EXPECT_NEAR(time, 16.3, 0.05);
}

TEST_F(MergeTest, OnlyMergedTargetsCycle) {
    level(21);
    GameBall& t = target("red", {200, 450});
    // A timer at zero would send a merged target's spikes out on the next step, so the empty state
    // afterwards shows that the merged flag is what holds this one back.
    t.spike_timer = 0.0;
    g()._step_merged_target_spikes(1.0);
    EXPECT_EQ(g().balls[0].spike_state, "");
    EXPECT_EQ(g().balls[0].spike_count, 0);
}

TEST_F(MergeTest, FrozenMergedTargetStillCyclesItsSpikes) {
    level(21);
    // The spikes have 0.05 left and the step lasts 0.1, so they must turn within it. Going through
    // the whole ball step shows that the freeze stops movement but not the spike timer; unfrozen,
    // the target would travel up to 15 px.
    merged("orange", {270, 450}, "out", 0.05);
    target("green", {150, 600});
    g().target_freeze_timer = 5.0;
    const Vec2 before = g().balls[0].position;
    g()._step_balls(0.1);
    g()._react_to_events();
    EXPECT_EQ(g().balls[0].spike_state, "retract");
    EXPECT_EQ(g().balls[0].position, before) << "frozen: it does not move";
}

// The extension is worked out from the time left. Going out it is the time since 6.0 over 0.3,
// capped at 1: at 5.85 that is 0.15 / 0.3 = 0.5. Retracting it is the time left over 0.3, so both
// ends join without a jump.
TEST_F(MergeTest, SpikeExtensionGrowsAndShrinksOverAThirdOfASecond) {
    struct Case { const char* state; double timer; double e; };
    const Case cases[] = {
        {"out", 6.0, 0.0},  {"out", 5.85, 0.5}, {"out", 5.7, 1.0},    {"out", 0.1, 1.0},
        {"retract", 0.3, 1.0}, {"retract", 0.15, 0.5}, {"retract", 0.0, 0.0},
        {"cooldown", 5.0, 0.0}, {"", 0.0, 0.0},
    };
    for (const Case& c : cases) {
        GameBall b;
        b.merged_target = true;
        b.spike_state = c.state;
        b.spike_timer = c.timer;
        EXPECT_NEAR(spike_extension(b), c.e, 1e-9) << c.state << " " << c.timer;
    }
}

// What hurts does not follow what is drawn: at 6.0 the extension is still 0 yet the spikes count,
// and while retracting they are harmless though partly visible. The merged flag, the out state and
// at least one spike are all needed.
TEST_F(MergeTest, SpikesAreActiveFromTheFirstInstantOfOutOnly) {
    struct Case { bool merged; const char* state; double timer; int spikes; bool active; };
    const Case cases[] = {
        {true, "out", 6.0, 6, true},  // still growing: already active
        {true, "out", 1.0, 1, true},
        {true, "out", 1.0, 0, false},  // all broken
        {true, "retract", 0.2, 6, false},
        {true, "cooldown", 4.0, 6, false},
        {false, "out", 3.0, 6, false},
    };
    for (const Case& c : cases) {
        GameBall b({0, 0}, {0, 0}, 0, 36, "red", true);
        b.merged_target = c.merged;
        b.spike_state = c.state;
        b.spike_timer = c.timer;
        b.spike_count = c.spikes;
        EXPECT_EQ(target_spikes_active(b), c.active) << c.state << " " << c.spikes;
    }
}

// ---- Spike hits -------------------------------------------------------------

TEST_F(MergeTest, SpikesDestroyAPlainBallAndBreakOneSpike) {
    level(21);
    merged("red", {270, 450});
    target("blue", {150, 600});
    // The ball is 56 px below the centre, which is 36 + 20, so it just touches while moving up.
    // Its colour matches, so without spikes it would cost a hit point and count as perfect; the
    // checks below rule out both.
    shot("red", {270, 506}, {0, -500});  // first contact: would be perfect
    // Set to zero so that a collision sound, had one been started, would show as a changed timer.
    g().collision_sound_timer = 0.0;
    g()._resolve_ball_collisions();
    g()._react_to_events();
    ASSERT_EQ(g().balls.size(), 2u);
    EXPECT_FALSE(g()._has_active_launcher_balls());
    const GameBall& m = g().balls[0];
    EXPECT_EQ(m.spike_count, 5);
    EXPECT_EQ(m.hp, 2) << "spikes cost the target no hit point";
    EXPECT_EQ(g().level_perfect_hits, 0);
    EXPECT_EQ(explosions(), 1);
    const Color c = first_puff();
    EXPECT_GT(c.r, 0.9f) << "a red explosion";
    EXPECT_LT(c.b, 0.6f);
    EXPECT_DOUBLE_EQ(g().collision_sound_timer, 0.0) << "no collision sound";
    EXPECT_FALSE(text_shown("-1"));
    // Not spent: no expiry prompt when the step ends.
    g()._expire_spent_launcher_balls();
    g()._react_to_events();
    EXPECT_NE(g().invalid_prompt_text, "Shot expired - pull again.");
}

TEST_F(MergeTest, TheExplosionIsInThePlayerBallsOwnColour) {
    // Ball and target differ in colour here; with two reds the colour of the explosion could have
    // come from either.
    level(21);
    merged("red", {270, 450});
    shot("blue", {270, 506}, {0, -500});
    g()._resolve_ball_collisions();
    g()._react_to_events();
    EXPECT_FALSE(g()._has_active_launcher_balls());
    const Color c = first_puff();
    EXPECT_GT(c.b, 0.8f) << "a blue explosion";
    EXPECT_LT(c.r, 0.5f);
}

TEST_F(MergeTest, AfterSixLossesTheTargetIsHitNormally) {
    level(21);
    merged("red", {270, 450});
    target("red", {120, 650});  // keeps room in the red cap
    // Each lost ball takes one spike, leaving 5, 4, 3, 2, 1 and then 0. It is removed in the same
    // pass, so the next shot gets index 2 again. No time is stepped, so the spikes stay out
    // throughout and cannot grow back.
    for (int k = 0; k < 6; ++k) {
        shot("red", {270, 506}, {0, -500});
        g()._resolve_ball_collisions();
        g()._react_to_events();
        EXPECT_EQ(g().balls[0].spike_count, 5 - k);
        EXPECT_FALSE(g()._has_active_launcher_balls());
    }
    EXPECT_EQ(g().balls[0].spike_state, "out");
    EXPECT_FALSE(target_spikes_active(g().balls[0]));
    // The seventh ball damages it and bounces off; the eighth pops it.
    shot("red", {270, 506}, {0, -500});
    g()._resolve_ball_collisions();
    g()._react_to_events();
    ASSERT_EQ(g().balls.size(), 3u);
    EXPECT_EQ(g().balls[0].hp, 1);
    EXPECT_TRUE(text_shown("-1"));
    // A normal hit slows the ball from 500 to 465, that is to 93 %.
    EXPECT_NEAR(g().balls[2].speed, 465.0, 1e-9);
    // The bounced ball is put back at the contact point and sent up again, so that it serves as
    // the eighth hit and takes the last hit point.
    g().balls[2].position = {270, 506};
    g().balls[2].velocity = {0, -400};
    g()._resolve_ball_collisions();
    g()._react_to_events();
    EXPECT_EQ(targets(), 1);
}

TEST_F(MergeTest, RetractingOrRestingSpikesLetTheTargetBeHitNormally) {
    // The same shot as against active spikes, with the opposite outcome: the ball survives, a hit
    // point is lost, no spike breaks and the hit counts as perfect. At 0.2 into the end of retract
    // the spikes are still about two thirds out, and already harmless.
    for (const char* state : {"retract", "cooldown"}) {
        level(21);
        merged("red", {270, 450}, state, 0.2);
        target("red", {120, 650});
        shot("red", {270, 506}, {0, -500});
        g()._resolve_ball_collisions();
        g()._react_to_events();
        ASSERT_EQ(g().balls.size(), 3u) << state;
        EXPECT_EQ(g().balls[0].hp, 1) << state;
        EXPECT_EQ(g().balls[0].spike_count, 6) << state;
        EXPECT_EQ(g().level_perfect_hits, 1) << state;
        const GameBall& s = g().balls[2];
        // A ball that bounces is set 2 px clear of touching, 58 px between the centres, so the
        // same contact is not met again at once.
        EXPECT_NEAR(s.position.distance_to(g().balls[0].position), 36 + 20 + 2, 1e-9) << state;
        EXPECT_GT(s.velocity.y, 0) << state;
        g().balls[2].position = {270, 506};
        g().balls[2].velocity = {0, -400};
        g()._resolve_ball_collisions();
        g()._react_to_events();
        EXPECT_EQ(targets(), 1) << state;
    }
}

TEST_F(MergeTest, AMissileIgnoresTheSpikes) {
    // A missile is decided by colour alone here, whatever the spikes do: its own colour is
    // destroyed, another is ignored.
    level(21);
    merged("red", {270, 450});
    target("blue", {120, 650});
    // Its own colour: the missile destroys the target even with spikes out.
    GameBall& m = shot("red", {270, 506}, {0, -500}, "missile");
    m.radius = 21.2;
    EXPECT_FALSE(spiked_target_blocks(g().balls[0], g().balls[2]));
    g()._resolve_ball_collisions();
    g()._react_to_events();
    EXPECT_EQ(targets(), 1);
    EXPECT_EQ(g().balls[0].color_name, "blue");
    // Another colour: it passes through, nothing happens at all.
    level(21);
    merged("red", {270, 450});
    target("blue", {120, 650});
    // At 50 px it overlaps the target, which reaches 36 + 20 = 56. An unchanged position therefore
    // means the pair was skipped altogether, without even being pushed apart.
    shot("blue", {270, 500}, {0, -500}, "missile");
    g()._resolve_ball_collisions();
    g()._react_to_events();
    ASSERT_EQ(g().balls.size(), 3u);
    EXPECT_EQ(g().balls[0].spike_count, 6);
    EXPECT_EQ(g().balls[2].position, (Vec2{270, 500}));
}

TEST_F(MergeTest, ACrystalLosesOneImpactOnTheSpikesAndBouncesOff) {
    // Spikes cost a crystal one of its 15 impacts instead of its life. A spike still breaks and
    // the target keeps both hit points. The crystal is set 2 px clear and, unlike a plain ball on
    // a normal hit, keeps its speed of 500.
    level(21);
    merged("red", {270, 450});
    shot("crystal", {270, 510}, {0, -500}, "crystal");
    g()._resolve_ball_collisions();
    g()._react_to_events();
    ASSERT_EQ(g().balls.size(), 2u);
    const GameBall& t = g().balls[0];
    const GameBall& c = g().balls[1];
    EXPECT_EQ(t.spike_count, 5);
    EXPECT_EQ(t.hp, 2);
    EXPECT_EQ(c.special_hp, 14);
    EXPECT_EQ(c.collision_count, 1);
    EXPECT_EQ(g().level_perfect_hits, 0);
    EXPECT_EQ(explosions(), 1);
    EXPECT_NEAR(c.position.distance_to(t.position), 36 + 30 + 2, 1e-9);
    EXPECT_GT(c.velocity.y, 0);
    EXPECT_NEAR(c.velocity.length(), 500.0, 1e-9);
    EXPECT_TRUE(text_shown("14"));
}

TEST_F(MergeTest, ACrystalOnItsLastImpactShattersOnTheSpikesWithoutAPrompt) {
    level(21);
    merged("red", {270, 450});
    GameBall& c = shot("crystal", {270, 510}, {0, -500}, "crystal");
    // With one impact left the hit takes it to zero. The spike still breaks, and the end counts as
    // a spike kill, so running the expiry must bring no prompt.
    c.special_hp = 1;
    g()._resolve_ball_collisions();
    g()._react_to_events();
    EXPECT_FALSE(g()._has_active_launcher_balls());
    EXPECT_EQ(g().balls[0].spike_count, 5);
    g()._expire_spent_launcher_balls();
    g()._react_to_events();
    EXPECT_NE(g().invalid_prompt_text, "Shot expired - pull again.");
}

TEST_F(MergeTest, AntimatterAndMixedBallsAreDestroyedToo) {
    level(21);
    merged("red", {270, 450});
    // The larger radius is set through the returned reference; with 21.2 + 36 = 57.2 the ball
    // overlaps at 55 px.
    shot("antimatter", {270, 505}, {0, -500}, "antimatter").radius = 21.2;
    g()._resolve_ball_collisions();
    g()._react_to_events();
    EXPECT_FALSE(g()._has_active_launcher_balls());
    EXPECT_EQ(g().balls[0].spike_count, 5);

    // A fresh level with mixed colours, where orange against orange is a match. The spikes come
    // before that match, so the target keeps its 2 hit points.
    level(26);
    merged("orange", {270, 450});
    target("orange", {120, 650});
    shot("orange", {270, 506}, {0, -500}).radius = 22.4;
    g()._resolve_ball_collisions();
    g()._react_to_events();
    EXPECT_FALSE(g()._has_active_launcher_balls());
    EXPECT_EQ(g().balls[0].spike_count, 5);
    EXPECT_EQ(g().balls[0].hp, 2);
}

// The order of the rules matters: checked against the spikes first, the furball would be lost and
// the target would stay. Its colour differs from the target's, so no colour match is involved.
// With the target gone, the furball moves from index 2 to index 1.
TEST_F(MergeTest, AFurballDestroysASpikedTargetBeforeTheSpikesCount) {
    level(21);
    merged("red", {270, 450});
    target("blue", {120, 650});
    GameBall& f = shot("blue", {270, 510}, {0, -500});
    f.is_furball = true;
    f.radius = 30.0;
    g()._resolve_ball_collisions();
    g()._react_to_events();
    EXPECT_EQ(targets(), 1);
    EXPECT_EQ(g().balls[0].color_name, "blue");
    EXPECT_TRUE(g().balls[1].is_furball);
}

// The order of the two arguments does not matter, so the collision pass may hand over a pair
// either way round. Two spiked targets do not block each other.
TEST_F(MergeTest, BlockingNeedsOneTargetWithActiveSpikesAndOnePlayerBall) {
    level(21);
    merged("red", {270, 450});
    merged("red", {330, 450});
    shot("red", {270, 506}, {0, -500});
    const std::vector<GameBall>& b = g().balls;
    EXPECT_TRUE(spiked_target_blocks(b[0], b[2]));
    EXPECT_TRUE(spiked_target_blocks(b[2], b[0]));
    EXPECT_FALSE(spiked_target_blocks(b[0], b[1])) << "two targets";
}

TEST_F(MergeTest, ASpikeKillIsNoExpiryAndStillEndsALevelWithoutShots) {
    level(21);
    merged("red", {270, 450});
    // With the shots used up, the ball in play is the last chance. Its loss to the spikes must end
    // the level just as an expired shot would, although no expiry is reported.
    g().shots_used = g().shot_limit;
    shot("red", {270, 506}, {0, -500});
    // A step of zero seconds moves nothing but still handles the contact already there, and it
    // runs the whole ball step instead of the collision pass alone.
    g()._step_balls(0.0);
    g()._react_to_events();
    EXPECT_TRUE(g().level_failed);
}

}  // namespace
}  // namespace kw
