// SPDX-License-Identifier: MIT
// The in-level screen's geometry as a calculation over the viewport: the
// frame console's slices, the arena inside it, the launcher panel and its
// sockets, the pause button. Main copies it into its fields on every resize.
#pragma once

#include "platform/types.h"

namespace kw {

struct ScreenLayout {
    double scale = 1.0;     // s: min(W / 540, H / 960)
    double fc_scale = 1.0;  // the frame console's images scale by W / 918 alone
    Rect fc_top, fc_mid, fc_bottom;
    Rect arena;
    double wall_tube_inset = 0.0;
    Rect launcher_panel;
    double button_radius = 36.0;
    Rect pause_button;
};

ScreenLayout screen_layout(Vec2 viewport);

// Room kept under the launcher for the power-up bar, at scale `s`.
double powerup_bar_reserved_bottom_space(double s);

// Centre of launcher socket 0, 1 or 2 (red, yellow, blue) on the frame's
// bottom slice at `fc_bottom_y`.
Vec2 launcher_socket_center(double fc_scale, double fc_bottom_y, int color_index);

}  // namespace kw
