// SPDX-License-Identifier: MIT
// The game as a window among others: focus loss pauses live play, Escape
// backs out of panels or toggles the pause, F11 and Alt+Enter switch
// fullscreen and the choice is remembered.
#include "game_fixture.h"

namespace kw {
namespace {

class MannersTest : public GameTest {};

InputEvent alt_key(const std::string& label) {
    InputEvent e = key_event(label);
    e.alt = true;
    return e;
}

TEST_F(MannersTest, FocusLossPausesLivePlayOnlyAndComingBackDoesNotResume) {
    start(3);
    g().drag_active = true;
    g().drag_color = "red";
    g().focus_changed(false);
    EXPECT_TRUE(g().game_paused);
    EXPECT_FALSE(g().drag_active);  // as the pause button cancels a pull
    // No press happened: no flash and no click.
    EXPECT_FALSE(g().ui_press_flash.contains("pause"));
    g().focus_changed(true);
    EXPECT_TRUE(g().game_paused);
    // Losing it again while paused leaves the pause as it is.
    g().focus_changed(false);
    EXPECT_TRUE(g().game_paused);

    // In menus and dialogs nothing changes.
    const struct {
        const char* what;
        std::function<void(Main&)> set;
    } holds[] = {
        {"start menu", [](Main& m) { m._show_start_menu(); }},
        {"intro", [](Main& m) { m.level_intro_active = true; }},
        {"failed", [](Main& m) { m.level_failed = true; }},
        {"complete", [](Main& m) { m.level_complete = true; }},
        {"help", [](Main& m) { m.powerup_help_active = true; }},
        {"confirm", [](Main& m) { m.powerup_confirm_active = true; }},
    };
    for (const auto& h : holds) {
        start(3);
        h.set(g());
        g().focus_changed(false);
        EXPECT_FALSE(g().game_paused) << h.what;
    }
}

TEST_F(MannersTest, EscapeTogglesThePauseInPlayAndDoesNothingInDialogs) {
    start(3);
    g().handle_input(key_event("Escape"));
    EXPECT_TRUE(g().game_paused);
    EXPECT_TRUE(g().ui_press_flash.contains("pause"));
    // Held down, the key repeats: nothing more happens.
    g().handle_input(key_event("Escape", true));
    EXPECT_TRUE(g().game_paused);
    g().handle_input(key_event("Escape"));
    EXPECT_FALSE(g().game_paused);

    g().level_intro_active = true;
    g().handle_input(key_event("Escape"));
    EXPECT_FALSE(g().game_paused);
    EXPECT_TRUE(g().level_intro_active);
    g().level_intro_active = false;
    g().level_failed = true;
    g().handle_input(key_event("Escape"));
    EXPECT_FALSE(g().game_paused);
    EXPECT_TRUE(g().level_failed);
}

TEST_F(MannersTest, EscapeClosesTheLevelSelectOrSettingsAndNothingElseOnTheMenu) {
    ASSERT_TRUE(g().menu_active);
    g().handle_input(key_event("Escape"));
    EXPECT_TRUE(g().menu_active);
    EXPECT_FALSE(g().level_select_active);
    EXPECT_FALSE(g().settings_active);

    g().level_select_active = true;
    g().handle_input(key_event("Escape"));
    EXPECT_FALSE(g().level_select_active);
    EXPECT_TRUE(g().menu_active);
    EXPECT_TRUE(g().ui_press_flash.contains("level_select_back"));

    g().settings_active = true;
    g().handle_input(key_event("Escape"));
    EXPECT_FALSE(g().settings_active);
    EXPECT_TRUE(g().ui_press_flash.contains("settings_back"));
    EXPECT_TRUE(g().menu_active);
}

TEST_F(MannersTest, FullscreenKeysToggleAnywhereAndTheChoiceIsRemembered) {
    ASSERT_FALSE(p().fullscreen());
    g().handle_input(key_event("F11"));
    EXPECT_TRUE(p().fullscreen());
    EXPECT_TRUE(g().settings_fullscreen);
    // A repeat of the held key does not flip it back.
    g().handle_input(key_event("F11", true));
    EXPECT_TRUE(p().fullscreen());
    // In a level, with a dialog open: the same.
    start(1);
    g().level_intro_active = true;
    g().handle_input(alt_key("Return"));
    EXPECT_FALSE(p().fullscreen());
    EXPECT_TRUE(g().level_intro_active);
    // Return without Alt is no fullscreen key.
    g().handle_input(key_event("Return"));
    EXPECT_FALSE(p().fullscreen());
    g().handle_input(alt_key("Return"));
    EXPECT_TRUE(p().fullscreen());

    // The next start of the game opens as it was left (this one has written
    // its last state, as quitting would).
    g().flush_progress();
    ProbeOptions options;
    options.data_dir = runner->data_dir();
    ProbeRunner again(options);
    EXPECT_TRUE(again.game().settings_fullscreen);
    EXPECT_TRUE(again.platform().fullscreen());
}

TEST_F(MannersTest, AStartupChoiceWinsOverTheRememberedOneAndIsRemembered) {
    g().handle_input(key_event("F11"));
    ASSERT_TRUE(g().settings_fullscreen);
    HeadlessPlatform platform(540, 960, runner->data_dir());
    Main game(platform);
    game.startup_fullscreen = false;
    game.startup();
    EXPECT_FALSE(platform.fullscreen());
    EXPECT_FALSE(game.settings_fullscreen);
    HeadlessPlatform later(540, 960, runner->data_dir());
    Main next(later);
    next.startup();
    EXPECT_FALSE(later.fullscreen());
}

}  // namespace
}  // namespace kw
