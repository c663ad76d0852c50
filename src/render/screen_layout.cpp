// SPDX-License-Identifier: MIT
#include "render/screen_layout.h"

#include <algorithm>

#include "render/layout_constants.h"
#include "sim/sim_constants.h"

namespace kw {

double powerup_bar_reserved_bottom_space(double s) {
    return POWERUP_BAR_LAUNCHER_GAP * s + POWERUP_SLOT_SIZE * s + POWERUP_BAR_BOTTOM_MARGIN * s;
}

ScreenLayout screen_layout(Vec2 viewport) {
    const double W = viewport.x, H = viewport.y;
    const double s = std::min(W / DESIGN_WIDTH, H / DESIGN_HEIGHT);
    const double fc = W / FC_SRC_W;
    ScreenLayout l;
    l.scale = s;
    l.fc_scale = fc;

    // The launcher panel sits above the bottom reserve, which the power-up
    // bar always makes larger than the pull space.
    const double panel_h = LAUNCHER_PANEL_HEIGHT * s;
    const double reserve = std::max(LAUNCHER_BOTTOM_PULL_SPACE * s, powerup_bar_reserved_bottom_space(s));
    const double panel_y = H - panel_h - reserve;
    // The frame's slices: the bottom one follows the panel, the top one the
    // clearance under the HUD, and the middle one stretches between them.
    const double fc_bottom_y = (panel_y + panel_h) - (FC_CONSOLE_BODY_BOTTOM - FC_BOTTOM_SRC_Y) * fc;
    l.fc_bottom = {0.0, fc_bottom_y, W, FC_BOTTOM_SRC_H * fc};
    const double top_y = ARENA_TOP_CLEARANCE * s;
    l.fc_top = {0.0, top_y, W, FC_TOP_SRC_H * fc};
    const double mid_y = top_y + FC_TOP_SRC_H * fc;
    l.fc_mid = {0.0, mid_y, W, std::max(fc_bottom_y - mid_y, 0.0)};
    // The arena: at least 320 s tall, else down to the frame's inner floor.
    const double arena_y = top_y + FC_ARENA_TOP_INNER * fc;
    const double inner_floor = fc_bottom_y + (FC_ARENA_BOTTOM_INNER - FC_BOTTOM_SRC_Y) * fc;
    const double arena_h = std::max(ARENA_MIN_HEIGHT * s, inner_floor - arena_y);
    l.wall_tube_inset = FC_SIDE_INNER * fc + WALL_TUBE_WIDTH;
    l.arena = {0.0, arena_y, W, arena_h};
    l.launcher_panel = {(W - LAUNCHER_PANEL_WIDTH * s) / 2.0, panel_y, LAUNCHER_PANEL_WIDTH * s, panel_h};
    l.button_radius = 36.0 * s;
    // The pause button sits between the stats plaque and the frame's band.
    const double plaque_bottom = (176.0 + 99.0) * s;
    const double band_top = top_y + FC_TOP_BAND_SOLID_SRC_Y * fc;
    const double pause_center = (plaque_bottom + band_top) / 2.0;
    l.pause_button = {(W - 60.0 * s) / 2.0, pause_center - 30.0 * s, 60.0 * s, 60.0 * s};
    return l;
}

Vec2 launcher_socket_center(double fc_scale, double fc_bottom_y, int color_index) {
    const double fc = fc_scale;
    return {FC_SOCKET_XS[std::size_t(color_index)] * fc, fc_bottom_y + (FC_SOCKET_Y - FC_BOTTOM_SRC_Y) * fc};
}

}  // namespace kw
