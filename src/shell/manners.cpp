// SPDX-License-Identifier: MIT
// How the game behaves as a window among others: it pauses when the player
// looks away, Escape backs out of what is open, F11 and Alt+Enter switch
// fullscreen (remembered with the other settings).
#include "shell/main.h"

namespace kw {

namespace {

bool is_fullscreen_key(const InputEvent& e) {
    if (e.key_label == "F11") return true;
    return e.alt && (e.key_label == "Return" || e.key_label == "Keypad Enter" || e.key_label == "Enter");
}

}  // namespace

bool Main::_in_live_play() const {
    return !menu_active && !level_complete && !trial_end_active && !powerup_help_active && !powerup_confirm_active &&
           !level_intro_active && !level_failed;
}

void Main::focus_changed(bool focused) {
    // Looking away mid-level must not cost a shot or a life: pause as the
    // button does (without its flash and click: nobody pressed it). Coming
    // back changes nothing; the player resumes when ready.
    if (focused || !_in_live_play() || game_paused) return;
    game_paused = true;
    _clear_drag();
    platform.request_redraw();
}

bool Main::_handle_window_key(const InputEvent& event) {
    if (event.kind != EventKind::Key) return false;
    if (is_fullscreen_key(event)) {
        // Held down, the key would flip the window back and forth.
        if (!event.repeat) _set_fullscreen(!platform.fullscreen());
        return true;
    }
    if (event.key_label == "Escape") {
        if (!event.repeat) _handle_escape();
        return true;
    }
    return false;
}

void Main::_handle_escape() {
    // Escape is the back button of whatever panel is open, the CANCEL of a
    // dialog that has one, and the pause button in play; anywhere else (a
    // dialog waiting for its OK, the plain start menu) it does nothing.
    if (menu_active) {
        if (settings_active) {
            if (settings_buttons.empty()) _layout_settings_menu();
            _handle_settings_press(_button_rect(settings_buttons, "back").center());
        } else if (level_select_active) {
            if (level_select_buttons.empty()) _layout_level_select();
            _handle_level_select_press(_button_rect(level_select_buttons, "back").center());
        }
        return;
    }
    if (_press_dialog_cancel()) return;
    if (_in_live_play() && pause_button_rect.laid_out()) _press_pause_button();
}

void Main::_set_fullscreen(bool on) {
    platform.set_fullscreen(on);
    // What the platform managed, not what was asked: a desktop that refuses
    // leaves the setting as it was.
    const bool now = platform.fullscreen();
    if (now == settings_fullscreen) return;
    settings_fullscreen = now;
    _save_progress(current_level);
}

void Main::_apply_startup_fullscreen() {
    if (startup_fullscreen) {
        _set_fullscreen(*startup_fullscreen);
        return;
    }
    platform.set_fullscreen(settings_fullscreen);
}

}  // namespace kw
