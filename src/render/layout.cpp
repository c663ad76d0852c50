// Screen layout: the arena, the frame console's slices, the launcher
// sockets and the pause button, plus the wall flashes, pipe caps and the
// press flash that live on that geometry.
#include <algorithm>
#include <cmath>

#include "shell/main.h"

namespace kw {

double Main::_powerup_bar_reserved_bottom_space() const {
    const double s = layout_scale;
    return POWERUP_BAR_LAUNCHER_GAP * s + POWERUP_SLOT_SIZE * s + POWERUP_BAR_BOTTOM_MARGIN * s;
}

void Main::_update_layout() {
    const Vec2 vp = platform.viewport_size();
    const double W = vp.x, H = vp.y;
    const double s = std::min(W / DESIGN_WIDTH, H / DESIGN_HEIGHT);
    const double fc = W / FC_SRC_W;
    layout_scale = s;

    // 1. The power-up reserve is always larger than the pull space.
    const double panel_h = LAUNCHER_PANEL_HEIGHT * s;
    const double reserve = std::max(LAUNCHER_BOTTOM_PULL_SPACE * s, _powerup_bar_reserved_bottom_space());
    const double panel_y = H - panel_h - reserve;
    // 2-5. The frame's slices.
    fc_scale = fc;
    const double fc_bottom_y = (panel_y + panel_h) - (FC_CONSOLE_BODY_BOTTOM - FC_BOTTOM_SRC_Y) * fc;
    fc_bottom_rect = {0.0, fc_bottom_y, W, FC_BOTTOM_SRC_H * fc};
    const double top_y = ARENA_TOP_CLEARANCE * s;
    fc_top_rect = {0.0, top_y, W, FC_TOP_SRC_H * fc};
    const double mid_y = top_y + FC_TOP_SRC_H * fc;
    fc_mid_rect = {0.0, mid_y, W, std::max(fc_bottom_y - mid_y, 0.0)};
    // 6-9. The arena: at least 320 s tall, else down to the frame's inner floor.
    const double arena_y = top_y + FC_ARENA_TOP_INNER * fc;
    const double inner_floor = fc_bottom_y + (FC_ARENA_BOTTOM_INNER - FC_BOTTOM_SRC_Y) * fc;
    const double arena_h = std::max(ARENA_MIN_HEIGHT * s, inner_floor - arena_y);
    wall_tube_inset = FC_SIDE_INNER * fc + WALL_TUBE_WIDTH;
    arena = {0.0, arena_y, W, arena_h};
    // 10, 11.
    launcher_panel = {(W - LAUNCHER_PANEL_WIDTH * s) / 2.0, panel_y, LAUNCHER_PANEL_WIDTH * s, panel_h};
    button_radius = 36.0 * s;
    // 12. The pause button sits between the stats plaque and the frame's band.
    const double plaque_bottom = (176.0 + 99.0) * s;
    const double band_top = top_y + FC_TOP_BAND_SOLID_SRC_Y * fc;
    const double pause_center = (plaque_bottom + band_top) / 2.0;
    pause_button_rect = {(W - 60.0 * s) / 2.0, pause_center - 30.0 * s, 60.0 * s, 60.0 * s};
    // 13. Other screens' layouts join here as they are built.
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
    // 14. A drag in progress keeps its ball inside the new pull limits.
    if (drag_active) drag_position = _clamped_pull_position(drag_raw_position);
}

void Main::_layout_back_button() {
    const double s = layout_scale;
    back_button_rect = {12.0 * s, 84.0 * s, 160.0 * s, 46.0 * s};
}

Vec2 Main::_launcher_button_center(const std::string& color_name) const {
    const int i = primary_color_index(color_name);
    if (i < 0) return {};
    const double fc = fc_scale;
    return {FC_SOCKET_XS[std::size_t(i)] * fc, fc_bottom_rect.y + (FC_SOCKET_Y - FC_BOTTOM_SRC_Y) * fc};
}

Rect Main::_cap_screen_rect(int color_index) const {
    const Rect& src = FC_CAP_SRCS[std::size_t(std::clamp(color_index, 0, 2))];
    const double fc = fc_scale;
    return {(src.x - FC_SRC_X) * fc, fc_bottom_rect.y + (src.y - FC_BOTTOM_SRC_Y) * fc, src.w * fc, src.h * fc};
}

void Main::_flash_wall_tube(const std::string& side, double y) {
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
    return {rect.x + rect.w * 0.04, rect.y + rect.h * 0.04, rect.w * 0.92, rect.h * 0.92};
}

}  // namespace kw
