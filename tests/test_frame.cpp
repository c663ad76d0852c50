// SPDX-License-Identifier: MIT
// Frame order, input routing of the shell, and the probe's contract.
#include <filesystem>
#include <fstream>

#include "game_fixture.h"

namespace kw {
namespace {

// Checks how time and input pass through the whole game, and what the probe promises to scripts.
// The fixture tests set state directly, then send scripted frames through run() or events through
// handle_input(), and read the result from the game, the save file or the console lines. The
// ProbeContract tests build their own ProbeRunner and judge its exit code, its output, its error
// text and the files it leaves. Many expected values are plain sums of frame times, so changing a
// frame length means reworking the numbers below it.
class FrameTest : public GameTest {};

TEST_F(FrameTest, StartupEndsInTheStartMenu) {
    EXPECT_TRUE(g().menu_active);
    EXPECT_TRUE(g().balls.empty());
    // The menu frame only animates the menu.
    run("frame 0.5\n");
    EXPECT_DOUBLE_EQ(g().menu_anim_time, 0.5);
    EXPECT_DOUBLE_EQ(g().effects_anim_time, 0.0);
}

TEST_F(FrameTest, PausedFrameCountsThePromptDownWhileBallsStandStill) {
    start(3);
    g().invalid_prompt_timer = 0.8;
    g().game_paused = true;
    // A copy, because the frames below change the game's own list.
    const std::vector<GameBall> before = g().balls;
    run("frame 0.25\n");
    // 0.8 less one frame of 0.25 leaves 0.55, so the prompt timer runs on during a pause.
    EXPECT_NEAR(g().invalid_prompt_timer, 0.55, 1e-12);
    EXPECT_NEAR(g().effects_anim_time, 0.25, 1e-12);
    for (std::size_t i = 0; i < before.size(); ++i) EXPECT_EQ(g().balls[i].position, before[i].position);
    // The same frame length without the pause must move the first ball. This shows that the pause
    // held it still, not a lack of speed.
    g().game_paused = false;
    run("frame 0.25\n");
    EXPECT_NE(g().balls[0].position, before[0].position);
}

TEST_F(FrameTest, DialogsHoldTheBallsAndTheFreezeTimer) {
    start(3);
    g().target_freeze_timer = 1.0;
    // Raised by hand after start(), so the frame below runs with a dialog open.
    g().level_intro_active = true;
    const Vec2 before = g().balls[0].position;
    run("frame 0.1\n");
    EXPECT_EQ(g().balls[0].position, before);
    // Compared with the full 1.0: the timer must not lose even part of the 0.1 frame.
    EXPECT_DOUBLE_EQ(g().target_freeze_timer, 1.0);
}

TEST_F(FrameTest, PauseButtonTogglesOncePerPhysicalPress) {
    start(3);
    const Vec2 c = g().pause_button_rect.center();
    // A touch that the platform also reports as an emulated mouse press.
    const InputEvent touch = ev(EventKind::TouchPress, c);
    // The last argument marks the event as emulated. If both events counted, the second would undo
    // the first and the game would end up unpaused.
    const InputEvent mouse = ev(EventKind::MousePress, c, true);
    g().handle_input(touch);
    g().handle_input(mouse);
    EXPECT_TRUE(g().game_paused);
    // And the other way round: a mouse click with an emulated touch.
    const InputEvent click = ev(EventKind::MousePress, c);
    const InputEvent fake_touch = ev(EventKind::TouchPress, c, true);
    g().handle_input(click);
    g().handle_input(fake_touch);
    EXPECT_FALSE(g().game_paused);
    // Pausing cancels a drag.
    g().drag_active = true;
    g().drag_color = "red";
    // The game is unpaused at this point, so this touch pauses it again, now with a drag under
    // way.
    g().handle_input(touch);
    EXPECT_TRUE(g().game_paused);
    EXPECT_FALSE(g().drag_active);
}

TEST_F(FrameTest, BackButtonReturnsAfterItsDelayAndSavesTheLevel) {
    start(4);
    const Vec2 c = g().back_button_rect.center();
    g().handle_input(ev(EventKind::MousePress, c));
    // The press only starts a delay of 0.13; the menu opens when it has run out.
    EXPECT_NEAR(g().back_menu_delay_timer, 0.13, 1e-12);
    EXPECT_TRUE(g().ui_press_flash.count("back"));
    // A second press during the delay does nothing more.
    run("frame 0.1\n");
    g().handle_input(ev(EventKind::MousePress, c));
    // 0.13 less 0.1 leaves 0.03. Had the second press restarted the delay, 0.13 would be here
    // again.
    EXPECT_NEAR(g().back_menu_delay_timer, 0.03, 1e-9);
    EXPECT_FALSE(g().menu_active);
    // 0.05 is longer than the remaining 0.03, so this frame ends the delay and opens the menu.
    run("frame 0.05\n");
    EXPECT_TRUE(g().menu_active);
    EXPECT_TRUE(g().balls.empty());
    const auto file = saved_file();
    ASSERT_TRUE(file.has_value());
    // The fallback of -1 is no level number, so a missing key fails the check.
    EXPECT_EQ(file->get_int("progress", "current_level").value_or(-1), 4);
}

TEST_F(FrameTest, LeavingACompletedLevelSavesTheNextOne) {
    // An ordinary step from 12 to 13, and the wrap from level 30 back to 1.
    for (auto [level, next] : {std::pair{12, 13}, std::pair{30, 1}}) {
        start(level);
        g().level_complete = true;
        g()._return_to_start_menu();
        EXPECT_EQ(g().current_level, next);
        EXPECT_EQ(saved_file()->get_int("progress", "current_level").value_or(-1), next);
    }
}

TEST_F(FrameTest, JankLineOnlyInDebugBuildsOutsideTheMenu) {
    for (bool debug : {false, true}) {
        // A new game for each round, so console lines from the round before are not counted again.
        make(540, 960);
        p().set_debug_build(debug);
        start(2);
        // Only the middle frame is long: 0.2 seconds is the 200 ms gap looked for below, between
        // two frames of 16 ms.
        run("frame 0.016\nframe 0.2\nframe 0.016\n");
        int janks = 0;
        // rfind with position 0 can match only at the start of the line, so this adds 1 for each
        // line with that prefix.
        for (const std::string& line : p().console_lines()) janks += line.rfind("JANK gap=200ms", 0) == 0;
        EXPECT_EQ(janks, debug ? 1 : 0);
    }
    // Never in the start menu.
    make(540, 960);
    p().set_debug_build(true);
    run("frame 0.016\nframe 0.4\n");
    EXPECT_TRUE(p().console_lines().empty());
}

TEST_F(FrameTest, KeyboardColourByLabel) {
    struct Case { const char* label; const char* color; };
    // Labels without a colour must give an empty string, both a single letter and a longer key
    // name.
    for (const Case& c : {Case{"R", "red"}, Case{"Y", "yellow"}, Case{"B", "blue"}, Case{"G", ""},
                          Case{"Left Shift", ""}}) {
        EXPECT_EQ(Main::_keyboard_color(key_event(c.label)), c.color);
    }
}

TEST(ProbeContract, ScriptErrorsNameTheLineAndExitTwo) {
    ProbeRunner runner(ProbeOptions{});
    for (const char* bad : {"frame\n", "wibble 3\n", "level 31\n", "press 1 x\n", "ball rocket red 1 2 3 4\n",
                            "key R sideways\n", "size 0 5\n"}) {
        std::istringstream in(std::string("dump\n") + bad);
        std::ostringstream out, err;
        EXPECT_EQ(runner.run_script(in, out, err), 2) << bad;
        EXPECT_NE(err.str().find("line 2"), std::string::npos) << err.str();
    }
}

TEST(ProbeContract, DumpHasEveryKeyAndBallsInListOrder) {
    ProbeRunner runner(ProbeOptions{});
    std::istringstream in("level 3\nball plain red 200 500 0 -300\ndump\n");
    std::ostringstream out, err;
    ASSERT_EQ(runner.run_script(in, out, err), 0) << err.str();
    const nlohmann::json j = nlohmann::json::parse(out.str());
    // Checks only that the keys are present; an additional key in the dump would not fail here.
    for (const char* key :
         {"level", "highest_level", "coins", "shots_used", "shot_limit", "perfect_hits", "menu", "level_select",
          "settings", "paused", "intro", "complete", "complete_pending", "failed", "trial_end", "help", "confirm",
          "armed_special", "furball_armed", "aimer_armed", "aimer_charges", "freeze", "language", "volume", "prompt",
          "prompt_at_launcher", "viewport", "scale", "arena", "wall_inset", "button_radius", "buttons",
          "back_button", "pause_button", "drag", "black_hole", "balls", "particles", "texts", "sounds", "music"})
        EXPECT_TRUE(j.contains(key)) << key;
    EXPECT_EQ(j["level"], 3);
    EXPECT_EQ(j["shot_limit"], 15);
    // Seven balls from level 3 plus the scripted one, which is appended last and so has index 7.
    ASSERT_EQ(j["balls"].size(), 8u);
    EXPECT_EQ(j["balls"][7]["color"], "red");
    EXPECT_EQ(j["balls"][7]["target"], false);
    // The speed follows from the velocity given in the script: the length of (0, -300) is 300.
    EXPECT_DOUBLE_EQ(j["balls"][7]["speed"].get<double>(), 300.0);
    EXPECT_DOUBLE_EQ(j["balls"][7]["radius"].get<double>(), 20.0);
    for (const char* key : {"color", "target", "position", "velocity", "speed", "radius", "hp", "max_hp", "collisions",
                            "special", "special_hp", "merged", "spike_state", "spike_count", "furball",
                            "furball_life", "swallowing"})
        EXPECT_TRUE(j["balls"][0].contains(key)) << key;
}

TEST(ProbeContract, SameSeedSameRun) {
    // Each run gets a fresh runner, so nothing carries over, and the dumps are compared as text,
    // down to the last digit.
    auto run_once = [] {
        ProbeRunner runner(ProbeOptions{});
        std::istringstream in("level 10\nframe 0.016 120\ndump\n");
        std::ostringstream out, err;
        runner.run_script(in, out, err);
        return out.str();
    };
    EXPECT_EQ(run_once(), run_once());
}

TEST(ProbeContract, TemporaryDataFolderIsRemovedAndGivenOneIsKept) {
    std::string temp;
    {
        ProbeRunner runner(ProbeOptions{});
        // Copied out while the runner lives, because the path is needed after the block has
        // destroyed it.
        temp = runner.data_dir();
        std::istringstream in("level 2\n");
        std::ostringstream out, err;
        runner.run_script(in, out, err);
        EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(temp) / SAVE_PATH));
    }
    EXPECT_FALSE(std::filesystem::exists(temp));
    const auto kept = std::filesystem::temp_directory_path() / "kwirlo-probe-kept-test";
    // Clears leftovers of an interrupted run, so a save file found below was written by this one.
    std::filesystem::remove_all(kept);
    {
        ProbeOptions options;
        options.data_dir = kept.string();
        ProbeRunner runner(options);
        std::istringstream in("level 5\n");
        std::ostringstream out, err;
        runner.run_script(in, out, err);
    }
    EXPECT_TRUE(std::filesystem::exists(kept / SAVE_PATH));
    // The runner leaves a given folder in place, so the test removes it.
    std::filesystem::remove_all(kept);
}

}  // namespace
}  // namespace kw

namespace kw {
namespace {

// The probe's language command is the settings button's own action.
TEST(ProbeContract, LanguageCommandActsLikeItsSettingsButton) {
    ProbeRunner runner(ProbeOptions{});
    std::istringstream in("language zh_hant\n");
    std::ostringstream out, err;
    ASSERT_EQ(runner.run_script(in, out, err), 0) << err.str();
    EXPECT_EQ(runner.game().settings_language, "zh_hant");
    EXPECT_TRUE(runner.game().ui_press_flash.count("settings_lang_zh_hant"));
    // Read back from the store, which shows that the command saves the choice and does not just
    // change it in memory.
    const auto file = runner.platform().file_store().load(SAVE_PATH);
    ASSERT_TRUE(file.has_value());
    EXPECT_EQ(file->get_text("settings", "language").value_or(""), "zh_hant");
    // An unknown language code is a script error and gives exit code 2.
    std::istringstream bad("language fr\n");
    EXPECT_EQ(runner.run_script(bad, out, err), 2);
}

}  // namespace
}  // namespace kw
