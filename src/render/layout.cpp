// SPDX-License-Identifier: MIT
// Screen layout: the arena, the frame console's slices, the launcher
// sockets and the pause button, plus the wall flashes, pipe caps and the
// press flash that live on that geometry.
#include <algorithm>
#include <cmath>

#include "render/screen_layout.h"
#include "shell/main.h"

namespace kw {

// Turns the viewport size into geometry fields that the rest of the game reads, and runs short
// effects placed on that geometry. The fields must be stored before the other layout calls, since
// _layout_back_button already scales by layout_scale. Each effect keeps its remaining seconds in a
// map: an event writes the full time, which also restarts a running effect, and the matching step
// method subtracts the frame's delta and erases the entry at zero. For caps and presses the mere
// presence of a key means the effect is on.
void Main::_update_layout() {
    const ScreenLayout l = screen_layout(platform.viewport_size());
    layout_scale = l.scale;
    fc_scale = l.fc_scale;
    fc_top_rect = l.fc_top;
    fc_mid_rect = l.fc_mid;
    fc_bottom_rect = l.fc_bottom;
    arena = l.arena;
    wall_tube_inset = l.wall_tube_inset;
    launcher_panel = l.launcher_panel;
    button_radius = l.button_radius;
    pause_button_rect = l.pause_button;
    // Every other screen's layout follows the new size.
    _layout_back_button();
    _layout_powerup_slots();
    _layout_start_menu_buttons();
    _layout_settings_menu();
    // An open grid follows a resize; otherwise it is laid out when it opens.
    if (!level_select_buttons.empty()) _layout_level_select();
    _layout_level_intro_dialog();
    _layout_trial_end_dialog();
    _layout_powerup_help_dialog();
    _layout_powerup_confirm_dialog();
    _layout_level_failed_dialog();
    _layout_level_complete_panel();
    // A drag in progress keeps its ball inside the new pull limits.
    if (drag_active) drag_position = _clamped_pull_position(drag_raw_position);
}

void Main::_layout_back_button() {
    const double s = layout_scale;
    back_button_rect = {12.0 * s, 84.0 * s, 160.0 * s, 46.0 * s};
}

Vec2 Main::_launcher_button_center(const std::string& color_name) const {
    const int i = primary_color_index(color_name);
    // An unknown colour ends here with a zero point, because launcher_socket_center indexes its
    // socket table without a check.
    if (i < 0) return {};
    return launcher_socket_center(fc_scale, fc_bottom_rect.y, i);
}

Rect Main::_cap_screen_rect(int color_index) const {
    const Rect& src = FC_CAP_SRCS[std::size_t(std::clamp(color_index, 0, 2))];
    const double fc = fc_scale;
    // Source pixels become screen pixels relative to the bottom slice. At fc 0.5 the first cap
    // lands at x (270 - 40) * 0.5 = 115, 37 below the slice's top, and is 33 wide.
    return {(src.x - FC_SRC_X) * fc, fc_bottom_rect.y + (src.y - FC_BOTTOM_SRC_Y) * fc, src.w * fc, src.h * fc};
}

void Main::_flash_wall_tube(const std::string& side, double y) {
    // Picks the third of the wall that was hit: in an arena 900 high, 650 below its top gives 650
    // / 300, so 2. The exact bottom would give 3, hence the clamp, and the inner max keeps a flat
    // arena from dividing by zero.
    const int k = std::clamp(int((y - arena.y) / std::max(arena.h / 3.0, 1.0)), 0, 2);
    wall_flash_timers[{side, k}] = WALL_FLASH_SECONDS;
}

void Main::_step_wall_flashes(double delta) {
    for (auto it = wall_flash_timers.begin(); it != wall_flash_timers.end();) {
        it->second -= delta;
        it = it->second <= 0.0 ? wall_flash_timers.erase(it) : std::next(it);
    }
}

bool Main::_launcher_ball_pulled(const std::string& color_name) const {
    return drag_active && drag_color == color_name;
}

void Main::_step_cap_flips(double delta) {
    for (auto it = cap_flip_timers.begin(); it != cap_flip_timers.end();) {
        it->second -= delta;
        it = it->second <= 0.0 ? cap_flip_timers.erase(it) : std::next(it);
    }
    // Runs after the timers, so a cap whose flip has just ended starts closing in this same step.
    for (std::string_view color_view : COLOR_ORDER) {
        const std::string color(color_view);
        const double target = (_launcher_ball_pulled(color) || cap_flip_timers.count(color)) ? 1.0 : 0.0;
        double& open = cap_openness[color];
        if (open < target) open = std::min(target, open + delta / CAP_OPEN_SECONDS);
        else if (open > target) open = std::max(target, open - delta / CAP_CLOSE_SECONDS);
    }
}

void Main::_flip_cap(const std::string& color_name) {
    if (!is_primary_color(color_name)) return;
    cap_flip_timers[color_name] = CAP_FLIP_SECONDS;
}

void Main::_register_ui_press(const std::string& id, bool click_sound) {
    ui_press_flash[id] = UI_PRESS_SECONDS;
    if (click_sound) _play_ui_click_sound();
    platform.request_redraw();
}

void Main::_step_ui_press_flash(double delta) {
    for (auto it = ui_press_flash.begin(); it != ui_press_flash.end();) {
        it->second -= delta;
        it = it->second <= 0.0 ? ui_press_flash.erase(it) : std::next(it);
    }
    _step_powerup_press_zoom(delta);
}

Rect Main::_ui_press_rect(const std::string& id, const Rect& rect) const {
    if (!ui_press_flash.count(id)) return rect;
    // Shrinks to 92% about the centre, as 4% goes from each side: 100 by 50 at the origin becomes
    // 92 by 46 at (4, 2).
    return {rect.x + rect.w * 0.04, rect.y + rect.h * 0.04, rect.w * 0.92, rect.h * 0.92};
}

}  // namespace kw
