// SPDX-License-Identifier: MIT
// The start menu, the level select and the settings panel: layout, presses,
// what is saved, and what each screen leaves behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>

#include "game_fixture.h"

namespace fs = std::filesystem;

namespace kw {
namespace {

class MenuTest : public GameTest {
protected:
    Rect rect_of(const std::vector<ScreenButton>& buttons, const std::string& id) {
        const Rect r = Main::_button_rect(buttons, id);
        EXPECT_TRUE(r.laid_out()) << "no button '" << id << "'";
        return r;
    }
    void press(Vec2 at) {
        g().handle_input(ev(EventKind::MousePress, at));
        g().handle_input(ev(EventKind::MouseRelease, at));
    }
    void press_start(const std::string& id) { press(rect_of(g().start_menu_buttons, id).center()); }
    void press_chip(const std::string& id) { press(rect_of(g().level_select_buttons, id).center()); }
    void press_setting(const std::string& id) { press(rect_of(g().settings_buttons, id).center()); }
    std::string saved() {
        g().flush_progress();
        std::ifstream in(fs::path(runner->data_dir()) / SAVE_PATH, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    void forget_save() {
        g().flush_progress();
        fs::remove(fs::path(runner->data_dir()) / SAVE_PATH);
    }
    bool saved_now() {
        g().flush_progress();
        return fs::exists(fs::path(runner->data_dir()) / SAVE_PATH);
    }
    static void expect_rect(const Rect& r, double x, double y, double w, double h, const std::string& what) {
        EXPECT_NEAR(r.x, x, 1e-6) << what;
        EXPECT_NEAR(r.y, y, 1e-6) << what;
        EXPECT_NEAR(r.w, w, 1e-6) << what;
        EXPECT_NEAR(r.h, h, 1e-6) << what;
    }
};

TEST_F(MenuTest, LayoutAt540By960) {
    // Start-menu buttons: 300 x 100, centred, from 0.56 H in steps of 118.
    expect_rect(rect_of(g().start_menu_buttons, "continue"), 120, 537.6, 300, 100, "continue");
    expect_rect(rect_of(g().start_menu_buttons, "restart"), 120, 655.6, 300, 100, "restart");
    expect_rect(rect_of(g().start_menu_buttons, "settings"), 120, 773.6, 300, 100, "settings");
    // Level select: the grid from (61, 192), rows 86 apart, back at 730.
    g()._layout_level_select();
    ASSERT_EQ(g().level_select_buttons.size(), 31u);
    const double rows[] = {192, 278, 364, 450, 536, 622};
    for (int n = 1; n <= 30; ++n) {
        const Rect r = rect_of(g().level_select_buttons, std::to_string(n));
        expect_rect(r, 61 + ((n - 1) % 5) * 86.0, rows[(n - 1) / 5], 74, 74, "chip " + std::to_string(n));
    }
    expect_rect(rect_of(g().level_select_buttons, "back"), 145, 730, 250, 82, "level select back");
    // Settings: a panel 430 wide and 540 tall (the picture is 860 x 1080),
    // its top at (960 - 540) x 0.45 = 189.
    expect_rect(g().settings_panel_rect, 55, 189, 430, 540, "panel");
    expect_rect(rect_of(g().settings_buttons, "en"), 140, 303, 260, 58, "en");
    expect_rect(rect_of(g().settings_buttons, "zh"), 140, 371, 260, 58, "zh");
    expect_rect(rect_of(g().settings_buttons, "zh_hant"), 140, 439, 260, 58, "zh_hant");
    expect_rect(rect_of(g().settings_buttons, "volume_down"), 145, 541, 62, 62, "volume down");
    expect_rect(rect_of(g().settings_buttons, "volume_up"), 333, 541, 62, 62, "volume up");
    expect_rect(rect_of(g().settings_buttons, "back"), 140, 611, 260, 66, "settings back");
}

TEST_F(MenuTest, LayoutFollowsTheViewport) {
    // 1080 x 2340: s = min(2, 2.4375) = 2; heights follow H, widths s.
    make(1080, 2340);
    expect_rect(rect_of(g().start_menu_buttons, "continue"), 240, 0.56 * 2340, 600, 200, "continue");
    expect_rect(g().settings_panel_rect, 110, (2340 - 1080) * 0.45, 860, 1080, "panel");
    g()._layout_level_select();
    expect_rect(rect_of(g().level_select_buttons, "1"), 122, 468, 148, 148, "chip 1");
    expect_rect(rect_of(g().level_select_buttons, "back"), 290, 468 + 1076, 500, 164, "back");
    // A resize while the grid is open moves it with the screen.
    p().resize(540, 960);
    g().resized();
    expect_rect(rect_of(g().level_select_buttons, "1"), 61, 192, 74, 74, "chip 1 after resize");
    expect_rect(rect_of(g().start_menu_buttons, "settings"), 120, 773.6, 300, 100, "settings after resize");
}

TEST_F(MenuTest, FirstStartOpensOnTheMenuAndContinueShowsOnlyLevelOne) {
    EXPECT_TRUE(g().menu_active);
    EXPECT_FALSE(g().level_select_active);
    EXPECT_FALSE(g().settings_active);
    press_start("continue");
    EXPECT_TRUE(g().level_select_active);
    EXPECT_TRUE(g().ui_press_flash.count("menu_continue"));
    // Locked chips are silent: no flash, nothing saved, the grid stays open.
    for (int n = 2; n <= 30; ++n) {
        press_chip(std::to_string(n));
        EXPECT_FALSE(g().ui_press_flash.count("level_pick_" + std::to_string(n))) << n;
    }
    EXPECT_TRUE(g().level_select_active);
    EXPECT_TRUE(g().menu_active);
    EXPECT_FALSE(saved_now());
    // Presses beside every control do nothing either; only BACK closes.
    press({5, 5});
    press({540 - 5, 960 - 5});
    EXPECT_TRUE(g().level_select_active);
    press_chip("back");
    EXPECT_TRUE(g().ui_press_flash.count("level_select_back"));
    EXPECT_FALSE(g().level_select_active);
    EXPECT_TRUE(g().menu_active);
}

// The level's pictures rest while the menus show and come back decoded
// ahead: opening the level select, or NEW GAME, starts their decoding, so
// neither a menu screen (the settings panel among them) nor the level's
// first frames decode one of them.
TEST_F(MenuTest, TheLevelsPicturesRestOnTheMenusAndAreReadyForTheLevel) {
    SdlCanvas& canvas = p().sdl_canvas();
    const std::vector<std::string> rested = Main::level_only_images();
    auto held = [&] {
        int n = 0;
        for (const std::string& path : canvas.decoded_images())
            n += int(std::count(rested.begin(), rested.end(), path));
        return n;
    };
    g().highest_level = 3;
    press_start("continue");
    press_chip("2");
    run("frame 0.1 10\n");
    const int in_level = held();
    EXPECT_GE(in_level, 2);  // the arena and its console at least
    g()._return_to_start_menu();
    run("frame 0.1 10\n");
    EXPECT_EQ(held(), 0);
    std::map<std::string, int> decoded;
    for (const std::string& path : rested) decoded[path] = canvas.times_decoded_here(path);
    press_start("settings");
    run("frame 0.1 10\n");
    press_setting("back");
    run("frame 0.1 10\n");
    press_start("continue");
    run("frame 0.1 10\n");
    press_chip("2");
    run("frame 0.1 10\n");
    EXPECT_EQ(held(), in_level);
    for (const std::string& path : rested) EXPECT_EQ(canvas.times_decoded_here(path), decoded[path]) << path;
    // NEW GAME right after a level, with no level select between: the
    // level's first frame takes them from the threads too.
    g()._return_to_start_menu();
    run("frame 0.1 10\n");
    EXPECT_EQ(held(), 0);
    press_start("restart");
    run("frame 0.1 10\n");
    EXPECT_GE(held(), 2);
    for (const std::string& path : rested)  // level 1's tutorial is new to this session
        if (decoded[path] > 0) EXPECT_EQ(canvas.times_decoded_here(path), decoded[path]) << path;
}

// A level started by a press on the menus (a chip of the level select, or
// NEW GAME) keeps none of the menus' stretched pictures: they would wait out
// their idle frames beside the level's own, at a level's highest memory.
TEST_F(MenuTest, ALevelPressedOnTheMenusStartsWithoutTheirStretches) {
    const SdlCanvas& canvas = p().sdl_canvas();
    const std::vector<std::function<void()>> presses = {
        [&] { press_start("continue"); run("frame 0.033 30\n"); press_chip("1"); },
        [&] { press_start("restart"); },
    };
    for (std::size_t i = 0; i < presses.size(); ++i) {
        g()._show_start_menu();
        run("frame 0.033 30\n");
        ASSERT_GT(canvas.stretch_cache().bytes(), 0u) << i;  // the menu's background, at least
        presses[i]();
        ASSERT_FALSE(g().menu_active) << i;
        // A stretch is kept from the second frame that draws it on.
        run("frame 0.016 1\n");
        EXPECT_EQ(canvas.stretch_cache().bytes(), 0u) << i;
    }
}

// The other way round: the menus' own pictures rest in a level, and the
// back button's delay decodes them ahead, so the start menu's first frame
// after a level decodes none of them; a level started with NEW GAME lets go
// of them as one picked in the level select does.
TEST_F(MenuTest, TheMenusPicturesRestInALevelAndAreReadyForTheMenu) {
    SdlCanvas& canvas = p().sdl_canvas();
    const std::vector<std::string> rested = Main::menu_only_images();
    auto held = [&] {
        int n = 0;
        for (const std::string& path : canvas.decoded_images())
            n += int(std::count(rested.begin(), rested.end(), path));
        return n;
    };
    run("frame 0.1 10\n");
    const int on_menu = held();
    EXPECT_GE(on_menu, 3);  // the panel, a logo and the buttons at least
    std::map<std::string, int> decoded;
    for (const std::string& path : rested) decoded[path] = canvas.times_decoded_here(path);
    for (const char* leave : {"restart", "continue"}) {
        SCOPED_TRACE(leave);
        press_start(leave);
        if (g().level_select_active) press_chip("1");
        ASSERT_FALSE(g().menu_active);
        run("frame 0.1 10\n");
        EXPECT_EQ(held(), 0);
        press(g().back_button_rect.center());
        run("frame 0.1 10\n");
        ASSERT_TRUE(g().menu_active);
        EXPECT_EQ(held(), on_menu);
        for (const std::string& path : rested) EXPECT_EQ(canvas.times_decoded_here(path), decoded[path]) << path;
    }
}

// The menu's background and the arena's are painted in a level only into
// its kept picture under the tubes: they rest once a frame has copied that
// picture, and come back decoded ahead of every way back to the start menu
// (which draws the menu's background) and of a resize (which paints that
// picture again), so none of those frames decodes them.
TEST_F(MenuTest, ThePicturesUnderTheTubesRestOnceKeptAndComeBackDecodedAhead) {
    SdlCanvas& canvas = p().sdl_canvas();
    const std::vector<std::string> under = Main::under_the_tubes_images();
    ASSERT_EQ(under.size(), 2u);
    const auto held = [&] {
        int n = 0;
        for (const std::string& path : canvas.decoded_images()) n += int(std::count(under.begin(), under.end(), path));
        return n;
    };
    const auto decoded_here = [&] {
        int n = 0;
        for (const std::string& path : under) n += canvas.times_decoded_here(path);
        return n;
    };
    g().highest_level = 30;
    const std::vector<std::pair<std::string, std::function<void()>>> ways = {
        {"the back button", [&] { press(g().back_button_rect.center()); }},
        {"the demo-complete dialog's button",
         [&] {
             g()._show_trial_end_dialog();
             run("frame 0.05 4\n");
             EXPECT_EQ(held(), 0);  // the dialog shows over the kept picture
             press(g().trial_end_ok_rect.center());
         }},
        {"its key", [&] {
             g()._show_trial_end_dialog();
             run("frame 0.05 4\n");
             g().handle_input(key_event("Return"));
         }},
    };
    for (const auto& [what, way] : ways) {
        SCOPED_TRACE(what);
        press_start("continue");
        press_chip("2");
        g()._clear_level_intro();
        run("frame 0.016 1\n");
        EXPECT_EQ(held(), 2);  // the level's first frame paints them in
        run("frame 0.016 3\n");
        EXPECT_EQ(held(), 0);
        // A resize paints the picture again, from pictures decoded ahead;
        // they rest again once it is copied.
        const int before = decoded_here();
        run("size 600 1100\nframe 0.016 1\n");
        EXPECT_EQ(held(), 2);
        run("frame 0.016 3\n");
        EXPECT_EQ(held(), 0);
        run("size 540 960\nframe 0.016 3\n");
        EXPECT_EQ(held(), 0);
        way();
        run("frame 0.05 6\n");
        ASSERT_TRUE(g().menu_active);
        EXPECT_EQ(held(), 1);  // the menu's background
        EXPECT_EQ(decoded_here(), before);
    }
}

// Without threads (the page) the same pictures rest, and none is decoded by
// a frame that does not draw it: not the level's by the level select, not
// the menus' in the back button's delay. Each comes back with the first
// frame of the screen that draws it, whole.
TEST_F(MenuTest, WithoutThreadsThePicturesComeBackWithTheFirstFrameOfTheirScreen) {
    SdlCanvas& canvas = p().sdl_canvas();
    canvas.decode_on_frame_thread_only();
    // The screens' two backdrops never rest there; the other pictures do.
    const std::vector<std::string> backdrops = Main::screen_backdrop_images();
    const auto is_backdrop = [&](const std::string& path) { return std::count(backdrops.begin(), backdrops.end(), path) > 0; };
    const auto held = [&](const std::vector<std::string>& group) {
        std::set<std::string> paths;
        for (const std::string& path : canvas.decoded_images())
            if (std::count(group.begin(), group.end(), path) && !is_backdrop(path)) paths.insert(path);
        return paths;
    };
    const auto backdrops_held = [&] {
        const std::vector<std::string> decoded = canvas.decoded_images();
        return std::count_if(decoded.begin(), decoded.end(), is_backdrop);
    };
    const std::vector<std::string> level = Main::level_only_images(), menu = Main::menu_only_images();
    g().highest_level = 3;
    run("frame 0.1 10\n");
    const std::set<std::string> on_menu = held(menu);
    EXPECT_GE(on_menu.size(), 3u);  // the panel, a logo and the buttons at least
    press_start("continue");
    press_chip("2");
    run("frame 0.1 10\n");
    const std::set<std::string> in_level = held(level);
    EXPECT_GE(in_level.size(), 2u);  // the arena's tubes and balls at least
    EXPECT_TRUE(held(menu).empty());
    EXPECT_EQ(backdrops_held(), 2);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        press(g().back_button_rect.center());
        run("frame 0.016 2\n");
        ASSERT_FALSE(g().menu_active);
        EXPECT_TRUE(held(menu).empty());
        run("frame 0.05 6\n");
        ASSERT_TRUE(g().menu_active);
        EXPECT_EQ(held(menu), on_menu);
        EXPECT_TRUE(held(level).empty());
        EXPECT_EQ(backdrops_held(), 2);
        press_start("continue");
        run("frame 0.1 10\n");
        EXPECT_TRUE(held(level).empty());
        press_chip("2");
        run("frame 0.016 1\n");
        for (const std::string& path : in_level) EXPECT_TRUE(held(level).count(path)) << path;
        run("frame 0.1 10\n");
        EXPECT_EQ(held(level), in_level);
        EXPECT_TRUE(held(menu).empty());
        EXPECT_EQ(backdrops_held(), 2);
    }
}

// The level-complete panel's picture rests through play and is decoded
// ahead in the second between the last target and the panel; the next level
// lets it go again.
TEST_F(MenuTest, TheCompletePanelsPictureIsDecodedAheadOfTheWin) {
    SdlCanvas& canvas = p().sdl_canvas();
    const std::vector<std::string> later = Main::level_later_images();
    ASSERT_FALSE(later.empty());
    auto held = [&] {
        int n = 0;
        for (const std::string& path : canvas.decoded_images())
            n += int(std::count(later.begin(), later.end(), path));
        return n;
    };
    g().highest_level = 3;
    press_start("continue");
    press_chip("2");
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        run("frame 0.1 10\n");
        EXPECT_EQ(held(), 0);
        std::erase_if(g().balls, [](const GameBall& b) { return b.is_target; });
        g()._check_level_complete();
        ASSERT_TRUE(g().level_complete_pending);
        run("frame 0.1 15\n");
        ASSERT_TRUE(g().level_complete);
        EXPECT_EQ(held(), int(later.size()));
        for (const std::string& path : later) EXPECT_EQ(canvas.times_decoded_here(path), 0) << path;
        press({270, 480});  // the next level
        ASSERT_FALSE(g().level_complete);
    }
}

TEST_F(MenuTest, UnlockedChipsStartTheirLevelAndSaveIt) {
    g().highest_level = 7;
    g().current_level = 4;
    press_start("continue");
    press_chip("8");  // above the highest: locked
    EXPECT_TRUE(g().level_select_active);
    press_chip("6");
    EXPECT_TRUE(g().ui_press_flash.count("level_pick_6"));
    EXPECT_FALSE(g().menu_active);
    EXPECT_FALSE(g().level_select_active);
    EXPECT_FALSE(g().settings_active);
    EXPECT_EQ(g().current_level, 6);
    EXPECT_GT(g().shot_limit, 0);  // the level really started
    EXPECT_NE(saved().find("current_level=6\nhighest_level=7\n"), std::string::npos) << saved();
    // The way back: the back button returns to the menu, which shows level 6.
    g()._return_to_start_menu();
    EXPECT_TRUE(g().menu_active);
    EXPECT_FALSE(g().level_select_active);
    EXPECT_TRUE(g().balls.empty());
    EXPECT_EQ(g().current_level, 6);
}

TEST_F(MenuTest, NewGameStartsLevelOneAndKeepsWhatWasEarned) {
    g().highest_level = 12;
    g().current_level = 9;
    g().coin_count = 480;
    g().aimer_charges = 2;
    press_start("restart");
    EXPECT_TRUE(g().ui_press_flash.count("menu_restart"));
    EXPECT_FALSE(g().menu_active);
    EXPECT_EQ(g().current_level, 1);
    EXPECT_EQ(g().highest_level, 12);
    EXPECT_EQ(g().coin_count, 480);
    EXPECT_EQ(g().aimer_charges, 2);
    EXPECT_NE(saved().find("current_level=1\nhighest_level=12\ncoins=480\n"), std::string::npos) << saved();
    // Back on the menu, the grid still has the levels up to 12.
    g()._return_to_start_menu();
    press_start("continue");
    press_chip("12");
    EXPECT_EQ(g().current_level, 12);
    EXPECT_FALSE(g().menu_active);
}

// In the browser the files of the levels and of the settings panel land
// after the first frame: a press that needs them waits, the menu says so,
// and it is answered when they come. A newer press replaces it; the level
// select needs nothing late.
TEST_F(MenuTest, PressesThatNeedLateFilesWaitForThem) {
    g().highest_level = 3;
    g().late_files_coming();
    press_start("settings");
    EXPECT_FALSE(g().settings_active);
    EXPECT_EQ(g()._menu_notice(), "Loading...");
    press_start("continue");
    EXPECT_TRUE(g().level_select_active);
    EXPECT_EQ(g()._menu_notice(), "");
    press_chip("2");
    EXPECT_TRUE(g().menu_active);
    EXPECT_FALSE(g().ui_press_flash.count("level_pick_2"));
    EXPECT_FALSE(saved_now());
    g().settings_language = "zh_hant";
    EXPECT_EQ(g()._menu_notice(), "載入中……");
    g().late_files_arrived();
    EXPECT_FALSE(g().menu_active);
    EXPECT_EQ(g().current_level, 2);
    EXPECT_GT(g().shot_limit, 0);
    EXPECT_NE(saved().find("current_level=2\n"), std::string::npos) << saved();
    // Landed once, nothing waits any more.
    g()._return_to_start_menu();
    press_start("settings");
    EXPECT_TRUE(g().settings_active);
    EXPECT_EQ(g()._menu_notice(), "");
}

TEST_F(MenuTest, VolumeStepsAQuarterAndStopsAtBothEnds) {
    g().settings_volume = 0.6;
    press_start("settings");
    EXPECT_TRUE(g().settings_active);
    EXPECT_EQ(g()._settings_volume_percent(), 60);
    press_setting("volume_down");
    EXPECT_EQ(g()._settings_volume_percent(), 35);
    EXPECT_TRUE(g().ui_press_flash.count("settings_volume_down"));
    press_setting("volume_up");
    press_setting("volume_up");
    EXPECT_EQ(g()._settings_volume_percent(), 85);
    EXPECT_TRUE(g().ui_press_flash.count("settings_volume_up"));
    EXPECT_NE(saved().find("volume=0.85"), std::string::npos) << saved();

    struct End {
        double start;
        const char* button;
        int percent;
    };
    for (const End& e : {End{0.0, "volume_down", 0}, End{1.0, "volume_up", 100}, End{0.1, "volume_down", 0}}) {
        g().settings_volume = e.start;
        g().ui_press_flash.clear();
        forget_save();
        press_setting(e.button);
        EXPECT_EQ(g()._settings_volume_percent(), e.percent) << e.button << " from " << e.start;
        // Still a press: flashed and saved.
        EXPECT_TRUE(g().ui_press_flash.count(std::string("settings_") + e.button));
        EXPECT_TRUE(saved_now());
    }
}

TEST_F(MenuTest, LanguageIsChosenSavedAndShownAtOnce) {
    g().current_level = 5;
    press_start("settings");
    const std::vector<std::tuple<const char*, const char*, const char*>> cases = {
        {"zh", "继续游戏", "关卡 "}, {"zh_hant", "繼續遊戲", "關卡 "}, {"en", "CONTINUE", "Level "}};
    for (const auto& [code, continue_text, level_text] : cases) {
        forget_save();
        press_setting(code);
        EXPECT_EQ(g().settings_language, code);
        EXPECT_TRUE(g().ui_press_flash.count(std::string("settings_lang_") + code));
        EXPECT_EQ(g()._t("CONTINUE"), continue_text);
        EXPECT_EQ(g()._t("Level "), level_text);
        EXPECT_NE(saved().find(std::string("language=\"") + code + "\""), std::string::npos) << saved();
        EXPECT_NE(saved().find("current_level=5\n"), std::string::npos);
    }
    // The language already chosen: saved again, nothing else changes.
    forget_save();
    press_setting("en");
    EXPECT_TRUE(saved_now());
    EXPECT_EQ(g().settings_language, "en");
    EXPECT_TRUE(g().settings_active);
}

TEST_F(MenuTest, SettingsTakeEveryPressUntilTheirBackButton) {
    press_start("settings");
    // Under the panel lies CONTINUE; the panel holds the press and nothing happens.
    const Rect cont = rect_of(g().start_menu_buttons, "continue");
    const Vec2 between{270, cont.y + 10};
    ASSERT_TRUE(cont.contains(between));
    for (const ScreenButton& b : g().settings_buttons) ASSERT_FALSE(b.rect.contains(between)) << b.id;
    press(between);
    EXPECT_FALSE(g().level_select_active);
    EXPECT_TRUE(g().settings_active);
    press({3, 3});
    EXPECT_TRUE(g().settings_active);
    press_setting("back");
    EXPECT_TRUE(g().ui_press_flash.count("settings_back"));
    EXPECT_FALSE(g().settings_active);
    EXPECT_TRUE(g().menu_active);
    // A touch is a press too; a synthesised one is not.
    g().handle_input(ev(EventKind::TouchPress, rect_of(g().start_menu_buttons, "settings").center(), true));
    EXPECT_FALSE(g().settings_active);
    g().handle_input(ev(EventKind::TouchPress, rect_of(g().start_menu_buttons, "settings").center()));
    EXPECT_TRUE(g().settings_active);
}

TEST_F(MenuTest, TheMenuClockRunsOnlyOnTheMenu) {
    run("frame 0.5 4");
    EXPECT_NEAR(g().menu_anim_time, 2.0, 1e-9);
    EXPECT_EQ(g().effects_anim_time, 0.0);
    start(3);
    run("frame 0.5 2");
    EXPECT_NEAR(g().menu_anim_time, 2.0, 1e-9);
    EXPECT_NEAR(g().effects_anim_time, 1.0, 1e-9);
}

TEST_F(MenuTest, EveryScreenDrawsInEveryLanguageAndSize) {
    // Drawing the screens must hold up in each language and at a small and a
    // tall screen; the pictures are looked at separately.
    for (const auto& [w, h] : std::vector<std::pair<int, int>>{{540, 960}, {320, 480}, {1080, 2340}}) {
        make(w, h);
        for (const char* lang : {"en", "zh", "zh_hant"}) {
            g().settings_language = lang;
            for (int screen = 0; screen < 3; ++screen) {
                g().level_select_active = screen == 1;
                g().settings_active = screen == 2;
                if (screen == 1) g()._layout_level_select();
                run("frame 0.37 3");
                // Something was painted over the clear colour in the middle.
                const SDL_Color c = p().read_pixel(w / 2, h / 3);
                EXPECT_FALSE(c.r == 0 && c.g == 0 && c.b == 0) << w << "x" << h << " " << lang << " " << screen;
            }
        }
    }
}

// Idle, the start menu asks to be drawn 30 times a second at any display
// rate, on the clock it runs by (real elapsed time, whatever is drawn); a
// press shows in the frame it came in, and its flash frame by frame.
TEST_F(MenuTest, AnIdleMenuIsDrawnAtThirtyFramesASecondAndAPressAtOnce) {
    const struct {
        std::vector<double> deltas;  // repeated for one second
        int draws;
    } rates[] = {
        {{1.0 / 60.0}, 30},
        {{0.0158, 0.0175}, 30},  // 60 Hz with the jitter of a busy machine
        {{1.0 / 120.0}, 40},     // every third frame: the nearest to 30 above it
        {{1.0 / 30.0}, 30},
    };
    for (const auto& rate : rates) {
        SCOPED_TRACE(rate.deltas.front());
        const long long before = p().redraw_requests();
        const double clock = g().menu_anim_time;
        double elapsed = 0.0;
        for (std::size_t i = 0; elapsed + rate.deltas[i % rate.deltas.size()] < 1.0 + 1e-9; ++i) {
            g().update(rate.deltas[i % rate.deltas.size()]);
            elapsed += rate.deltas[i % rate.deltas.size()];
        }
        EXPECT_NEAR(p().redraw_requests() - before, rate.draws, 1);
        EXPECT_NEAR(g().menu_anim_time - clock, elapsed, 1e-9);
    }

    const long long before_move = p().redraw_requests();
    g().handle_input(ev(EventKind::MouseMotion, {10, 10}));
    EXPECT_EQ(p().redraw_requests(), before_move);
    g().update(1.0 / 60.0);  // just drawn: the next frame waits
    const long long before_press = p().redraw_requests();
    press_start("settings");
    EXPECT_GT(p().redraw_requests(), before_press);
    ASSERT_TRUE(g().settings_active);
    // The press flash: each of its frames is drawn.
    for (int i = 0; i < 6; ++i) {
        const long long n = p().redraw_requests();
        g().update(1.0 / 60.0);
        EXPECT_EQ(p().redraw_requests(), n + 1) << "frame " << i;
    }
}

}  // namespace
}  // namespace kw
