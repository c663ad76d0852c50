// SPDX-License-Identifier: MIT
// The buttons a press would hit now, named by their press ids, so that
// anything driving the game from outside (a test in a browser, a script)
// can find what to press without knowing the layout rules.
#include "shell/main.h"

namespace kw {

std::vector<ScreenButton> Main::_ui_buttons() {
    std::vector<ScreenButton> out;
    auto add = [&](const std::string& id, const Rect& r) {
        if (r.laid_out()) out.push_back({id, r});
    };
    // In the order of the input routing: the first holder that takes a
    // press decides what else can be hit.
    if (menu_active) {
        if (settings_active) {
            if (settings_buttons.empty()) _layout_settings_menu();
            for (const ScreenButton& b : settings_buttons)
                add(b.id == "back" ? "settings_back" : "settings_" + (b.id.starts_with("volume") ? b.id : "lang_" + b.id),
                    b.rect);
        } else if (level_select_active) {
            if (level_select_buttons.empty()) _layout_level_select();
            for (const ScreenButton& b : level_select_buttons) {
                if (b.id == "back") add("level_select_back", b.rect);
                else if (std::stoi(b.id) <= highest_level) add("level_pick_" + b.id, b.rect);
            }
        } else {
            for (const ScreenButton& b : start_menu_buttons) add("menu_" + b.id, b.rect);
        }
        return out;
    }
    if (powerup_confirm_active) {
        if (!powerup_confirm_ok_rect.laid_out()) _layout_powerup_confirm_dialog();
        add("confirm_ok", powerup_confirm_ok_rect);
        return out;
    }
    if (powerup_help_active) {
        if (!powerup_help_ok_rect.laid_out()) _layout_powerup_help_dialog();
        add("help_ok", powerup_help_ok_rect);
        add("help_cancel", powerup_help_cancel_rect);
        return out;
    }
    add("back", back_button_rect);
    if (level_intro_active) {
        if (!level_intro_ok_rect.laid_out()) _layout_level_intro_dialog();
        add("intro_ok", level_intro_ok_rect);
        return out;
    }
    if (level_failed) {
        if (!level_failed_ok_rect.laid_out()) _layout_level_failed_dialog();
        add("failed_ok", level_failed_ok_rect);
        return out;
    }
    if (trial_end_active) {
        if (!trial_end_ok_rect.laid_out()) _layout_trial_end_dialog();
        add("trial_end_ok", trial_end_ok_rect);
        return out;
    }
    if (level_complete) {
        // A press anywhere moves on; the panel is where a player taps.
        add("level_complete", level_complete_panel_rect);
        return out;
    }
    add("pause", pause_button_rect);
    if (game_paused) return out;
    // Slots scrolled out of the bar's window are not there to press.
    for (const PowerupSlot& slot : powerup_slots)
        if (powerup_bar_rect.contains(slot.rect.center())) add("powerup_" + slot.id, slot.rect);
    return out;
}

}  // namespace kw
