// SPDX-License-Identifier: MIT
// Launch refusals, the tutorial order, shot counting and the outcome of a
// level: winning, losing, the reward and extra shots.
#include "game_fixture.h"
#include "shell/rewards.h"

namespace kw {
namespace {

// Drives a whole game through the shared fixture to check which launches are accepted and how a
// level ends. A test starts a level, bends the public state (targets removed, shot counter or
// coins set by hand) and then fires through the real key input or calls one game step directly.
// Results are read back from the prompt text, the ball list and the counters, so the order of
// those steps matters. The reward and price formulas are also checked alone as free functions,
// with no game behind them.
class RulesTest : public GameTest {
protected:
    // Targets and launched balls share one list and differ by is_target, so this counts what the
    // player has in flight, an armed furball included.
    int player_balls() {
        int n = 0;
        for (const GameBall& b : g().balls) n += !b.is_target;
        return n;
    }
    void fire(const char* label) { g().handle_input(key_event(label)); }
    // Erases the targets straight from the list, so no hit, reward or tutorial update happens. A
    // test that needs the tutorial step to notice must refresh it afterwards.
    void remove_targets(const std::string& color) {
        std::erase_if(g().balls, [&](const GameBall& b) { return b.is_target && b.color_name == color; });
    }
    // Puts each launched ball at the collision limit and then runs the real expiry step, which
    // removes it and reopens its colour. Erasing the balls directly would skip that bookkeeping.
    void expire_player_balls() {
        for (GameBall& b : g().balls)
            if (!b.is_target) b.collision_count = MAX_LAUNCHER_COLLISIONS;
        g()._expire_spent_launcher_balls();
    }
};

TEST_F(RulesTest, TutorialEnforcesRedYellowBlue) {
    start(1);
    // Yellow first is refused and starts no drag.
    g()._begin_drag(g()._button_center("yellow"));
    EXPECT_FALSE(g().drag_active);
    EXPECT_EQ(g().invalid_prompt_text, "Pull RED down/sideways first.");
    fire("R");
    EXPECT_EQ(player_balls(), 1);
    // The step moves on with the launch itself, not with a hit: the red target is still on the
    // board here.
    EXPECT_EQ(g().tutorial_step, 1);
    fire("R");
    EXPECT_EQ(g().invalid_prompt_text, "RED is already fired.");
    // Blue is refused while yellow is still due, and the refusal names the expected colour rather
    // than the one pressed.
    fire("B");
    EXPECT_EQ(g().invalid_prompt_text, "Pull YELLOW down/sideways first.");
    fire("Y");
    fire("B");
    EXPECT_EQ(player_balls(), 3);
    EXPECT_EQ(g().tutorial_step, 3);
    fire("Y");
    EXPECT_EQ(g().invalid_prompt_text, "All shots fired. Watch the collisions.");
}

TEST_F(RulesTest, TutorialRetryAfterExpiryEvenOutOfOrder) {
    start(1);
    fire("R");
    expire_player_balls();
    // Red expired with its target still there: red may fire again while
    // yellow is the one expected next, and the step does not go back.
    EXPECT_FALSE(g().shots_fired["red"]);
    EXPECT_EQ(g().tutorial_step, 1);
    fire("R");
    EXPECT_EQ(player_balls(), 1);
    EXPECT_EQ(g().tutorial_step, 1);
    // A colour whose target is gone is skipped.
    remove_targets("yellow");
    // With yellow gone, the refresh moves from step 1 past yellow to step 2, where blue is due.
    // Without that skip the tutorial would wait for a colour that has nothing to hit.
    g()._refresh_tutorial_step();
    EXPECT_EQ(g().tutorial_step, 2);
}

TEST_F(RulesTest, CapMessages) {
    // Levels 2-5: a colour without targets has no path.
    start(2);
    remove_targets("blue");
    fire("B");
    EXPECT_EQ(g().invalid_prompt_text, "No BLUE target path yet.");
    EXPECT_EQ(player_balls(), 0);
    // As many balls in flight as targets of that colour.
    const int reds = g()._target_count_for_color("red");
    for (int i = 0; i < reds; ++i) fire("R");
    EXPECT_EQ(player_balls(), reds);
    fire("R");
    EXPECT_EQ(g().invalid_prompt_text, "RED shots match target count.");
    EXPECT_EQ(player_balls(), reds);
    // From level 6: exactly one prediction shot of a missing colour.
    start(7);
    // Level 7 accepts what level 2 refused above: a blue ball with no blue target on the board.
    // The second press meets the limit while the first ball is still in flight.
    remove_targets("blue");
    fire("B");
    EXPECT_EQ(player_balls(), 1);
    fire("B");
    EXPECT_EQ(g().invalid_prompt_text, "One BLUE prediction shot only.");
    EXPECT_EQ(player_balls(), 1);
}

TEST_F(RulesTest, NoShotsLeftAndLevelClearMessages) {
    start(2);
    g().shots_used = g().shot_limit;
    // A ball still in flight keeps the level alive with all shots used, so the press below gets a
    // message instead of ending the level.
    g().balls.emplace_back(Vec2{200, 500}, Vec2{0, -300}, 300, LAUNCH_RADIUS, "red", false);
    fire("R");
    EXPECT_EQ(g().invalid_prompt_text, "No shots left. Watch the board.");
    EXPECT_FALSE(g().level_failed);
    // With no ball left the press ends the level instead, silently.
    std::erase_if(g().balls, [](const GameBall& b) { return !b.is_target; });
    // Clears the earlier message, so the empty text checked below shows that the failing press
    // wrote nothing itself.
    g().invalid_prompt_text.clear();
    fire("R");
    EXPECT_TRUE(g().level_failed);
    EXPECT_EQ(g().invalid_prompt_text, "");
    // No target left: every launch reads "Level clear".
    start(2);
    g().balls.clear();
    fire("Y");
    EXPECT_EQ(g().invalid_prompt_text, "Level clear. Tap to continue.");
}

TEST_F(RulesTest, ArmedFurballSkipsTheTutorialAndCapsButNotTheShotLimit) {
    start(1);
    g().furball_shot_armed = true;
    // Blue goes first in level 1, where red is due. The launch uses the furball up, so it has to
    // be armed again before each later shot.
    fire("B");
    EXPECT_EQ(player_balls(), 1);
    start(2);
    remove_targets("blue");
    // Level 2 has no blue target left here, which would normally give "No BLUE target path yet."
    g().furball_shot_armed = true;
    fire("B");
    EXPECT_EQ(player_balls(), 1);
    g().furball_shot_armed = true;
    // The count stays at 1, the blue furball fired just before: being armed does not add a shot
    // beyond the limit.
    g().shots_used = g().shot_limit;
    fire("R");
    EXPECT_EQ(player_balls(), 1);
}

TEST_F(RulesTest, MixingLevelsRefuseSoloPrimaries) {
    // Targets in level 27 all have mixed colours, so a lone red matches nothing. The single
    // prediction shot that level 7 grants for a missing colour is not given here.
    start(27);
    fire("R");
    EXPECT_EQ(g().invalid_prompt_text, "No RED target path yet.");
    // The armed furball gets past the refusal, yet the hint about mixing is still shown after the
    // launch.
    g().furball_shot_armed = true;
    fire("R");
    EXPECT_EQ(player_balls(), 1);
    EXPECT_EQ(g().invalid_prompt_text, "Solo shots can't pop mixed targets - drag onto another color to mix!");
}

TEST_F(RulesTest, AimerChargesAreSpentPerShotAndDisarmAtZero) {
    start(3);
    // Two charges last two shots: 2 to 1 with red, 1 to 0 with yellow, and reaching zero switches
    // the aimer off.
    g().aimer_armed = true;
    g().aimer_charges = 2;
    fire("R");
    EXPECT_EQ(g().aimer_charges, 1);
    fire("Y");
    EXPECT_EQ(g().aimer_charges, 0);
    EXPECT_FALSE(g().aimer_armed);
    // An unarmed aimer keeps its charges.
    g().aimer_charges = 3;
    fire("B");
    EXPECT_EQ(g().aimer_charges, 3);
}

TEST(RewardRules, RewardWorkedValues) {
    // The total is the sum of three parts. For level 5 with 9 perfect hits and 8 shots left it is
    // 45 base + 68 + 27 = 140. The base in these rows fits 20 + 5 per level: 25, 45, 55, 95 and
    // 170.
    struct Case { int level, perfect, shots_left, reward, perfect_bonus, shot_bonus; };
    const Case cases[] = {
        {1, 3, 6, 51, 14, 12}, {5, 9, 8, 140, 68, 27}, {30, 12, 5, 493, 255, 68},
        {15, 5, 0, 95 + 85, 85, 0}, {7, 0, 0, 55, 0, 0}, {7, 0, -2, 55, 0, 0},
    };
    for (const Case& c : cases) {
        const LevelReward r = level_reward(c.level, c.perfect, c.shots_left);
        EXPECT_EQ(r.total, c.reward) << "level " << c.level;
        EXPECT_EQ(r.base, level_base_coin_reward(c.level));
        EXPECT_EQ(r.perfect_bonus, c.perfect_bonus) << "level " << c.level;
        EXPECT_EQ(r.shot_bonus, c.shot_bonus) << "level " << c.level;
        // A negative number of shots left counts as zero: the row with -2 pays the same 55 as the
        // row with 0.
        EXPECT_EQ(r.remaining_shots, std::max(0, c.shots_left));
    }
}

TEST_F(RulesTest, TheRewardIsPaidAndRecorded) {
    start(5);
    g().coin_count = 10;
    g().level_perfect_hits = 9;
    // Level 5 allows 21 shots, so 13 used leaves 8. Together with 9 perfect hits this is the level
    // 5 row of the worked values.
    g().shots_used = g().shot_limit - 8;
    g()._award_level_coins();
    EXPECT_EQ(g().last_level_reward, 140);
    EXPECT_EQ(g().last_level_perfect_bonus, 68);
    EXPECT_EQ(g().last_level_shot_bonus, 27);
    EXPECT_EQ(g().last_level_remaining_shots, 8);
    // The balance from before the payment is kept as well, so it must be recorded before the 140
    // coins are added.
    EXPECT_EQ(g().last_level_coin_start, 10);
    EXPECT_EQ(g().coin_count, 10 + 140);
}

TEST_F(RulesTest, WinWaitsOneSecondThenSavesTheNextLevel) {
    start(4);
    std::erase_if(g().balls, [](const GameBall& b) { return b.is_target; });
    // An ordinary ball in flight does not hold back the win, unlike the furball in the next test.
    g().balls.emplace_back(Vec2{200, 500}, Vec2{0, -300}, 300, LAUNCH_RADIUS, "red", false);
    g()._check_level_complete();
    EXPECT_TRUE(g().level_complete_pending);
    // The delay runs while paused too.
    g().game_paused = true;
    run("frame 0.6\n");
    EXPECT_FALSE(g().level_complete);
    // The two frames add up to 1.01 seconds, just over the delay, while the first alone stops at
    // 0.6.
    run("frame 0.41\n");
    EXPECT_TRUE(g().level_complete);
    EXPECT_FALSE(g().level_complete_pending);
    EXPECT_FALSE(g()._has_active_launcher_balls());
    // The next level is already in the save file when the win is declared, before the player
    // presses anything, so leaving at this point loses no progress.
    EXPECT_EQ(saved_file()->get_int("progress", "current_level").value_or(-1), 5);
    EXPECT_EQ(g().highest_level, 5);
    // Any press starts the next level, even on the pause button; it unpauses.
    g().handle_input(ev(EventKind::TouchPress, g().pause_button_rect.center()));
    EXPECT_EQ(g().current_level, 5);
    EXPECT_FALSE(g().level_complete);
    EXPECT_FALSE(g().game_paused);
}

TEST_F(RulesTest, AFurballAliveHoldsTheWin) {
    start(2);
    std::erase_if(g().balls, [](const GameBall& b) { return b.is_target; });
    GameBall fur({200, 500}, {0, -300}, 300, 30, "red", false);
    // The flag is what counts. The same kind of ball without it lets the win start, as the
    // previous test shows.
    fur.is_furball = true;
    g().balls.push_back(fur);
    g()._check_level_complete();
    EXPECT_FALSE(g().level_complete_pending);
}

TEST_F(RulesTest, FailureWaitsForTheLastBallThenSellsShots) {
    start(1);
    g().coin_count = 200;
    g().shots_used = g().shot_limit;
    g().balls.emplace_back(Vec2{200, 500}, Vec2{0, -300}, 300, LAUNCH_RADIUS, "red", false);
    g()._check_level_failed();
    EXPECT_FALSE(g().level_failed);
    std::erase_if(g().balls, [](const GameBall& b) { return !b.is_target; });
    // A copy, not a reference: it has to survive the purchase to show that buying shots leaves the
    // targets where they were.
    const std::vector<GameBall> arena_before = g().balls;
    g()._check_level_failed();
    ASSERT_TRUE(g().level_failed);
    EXPECT_EQ(g()._extra_shot_cost(), 49);
    g()._handle_failed_level_press();
    EXPECT_FALSE(g().level_failed);
    EXPECT_EQ(g().coin_count, 151);
    // The purchase raises the limit from 9 to 12 and leaves the used count at 9, which gives three
    // shots. The coins go from 200 to 151.
    EXPECT_EQ(g().shot_limit, 9 + 3);
    EXPECT_EQ(g().invalid_prompt_text, "+3 shots bought.");
    // The arena is exactly as it was.
    ASSERT_EQ(g().balls.size(), arena_before.size());
    for (std::size_t i = 0; i < arena_before.size(); ++i)
        EXPECT_EQ(g().balls[i].position, arena_before[i].position);
    // Each purchase within a level adds 35 to the price: 49, then 84.
    EXPECT_EQ(g()._extra_shot_cost(), 84);
    // Without enough coins the button restarts the level; the price resets.
    g().coin_count = 10;
    g().shots_used = g().shot_limit;
    g()._handle_failed_level_press();
    EXPECT_EQ(g().shot_limit, 9);
    EXPECT_EQ(g().shots_used, 0);
    EXPECT_EQ(g()._extra_shot_cost(), 49);
}

TEST(RewardRules, ExtraShotPricesByLevel) {
    // The first price fits 45 + 4 per level: 49, 105 and 165. Two earlier purchases add 2 x 35 =
    // 70 at every level listed.
    for (auto [level, first] : {std::pair{1, 49}, std::pair{15, 105}, std::pair{30, 165}}) {
        EXPECT_EQ(extra_shot_cost(level, 0), first);
        EXPECT_EQ(extra_shot_cost(level, 2), first + 70);
    }
}

TEST_F(RulesTest, PromptShowsPowerWhileDraggingAndStandingHints) {
    start(2);
    const Vec2 c = g()._button_center("red");
    const double P = g().button_radius * MAX_PULL_RADIUS_MULTIPLIER;
    g()._begin_drag(c);
    // A pull of 50.5 percent must read 51, so the fraction is not simply cut off.
    g()._update_drag(c + Vec2{0, P * 0.505});
    g()._update_prompt();
    EXPECT_EQ(g().prompt_text, "Release to fire  |  Power 51%");
    EXPECT_TRUE(g().prompt_at_launcher);
    g()._clear_drag();
    g()._pulse_prompt("Hello");
    g()._update_prompt();
    EXPECT_EQ(g().prompt_text, "Hello");
    EXPECT_FALSE(g().prompt_at_launcher);
    // The temporary message outranks the standing hints, so its timer has to run out before the
    // hint about shots can appear.
    g().invalid_prompt_timer = 0;
    g().shots_used = g().shot_limit;
    g()._update_prompt();
    EXPECT_EQ(g().prompt_text, "No shots left - watch the board");
    g().shots_used = 0;
    // The countdown rounds up: 12.2 seconds left reads 13s.
    g().black_hole_respawn_cooldown = 12.2;
    g()._update_prompt();
    EXPECT_EQ(g().prompt_text, "Black hole returns in 13s");
    // The cooldown is still running here, so this also shows that an armed special shot takes
    // precedence over the black hole hint.
    g().armed_special_kind = "crystal";
    g()._update_prompt();
    EXPECT_EQ(g().prompt_text, "Pull a color to fire CRYSTAL");
    g().level_failed = true;
    g()._update_prompt();
    EXPECT_EQ(g().prompt_text, "");
}

}  // namespace
}  // namespace kw
