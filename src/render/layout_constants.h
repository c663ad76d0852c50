// SPDX-License-Identifier: MIT
// Geometry of the design space and of the frame console image.
#pragma once

#include <array>

#include "platform/types.h"

namespace kw {

inline constexpr double DESIGN_WIDTH = 540.0;
inline constexpr double DESIGN_HEIGHT = 960.0;
inline constexpr double ARENA_TOP_CLEARANCE = 267.0;
inline constexpr double LAUNCHER_BOTTOM_PULL_SPACE = 128.0;
inline constexpr double POWERUP_BAR_LAUNCHER_GAP = 10.0;
inline constexpr double POWERUP_SLOT_SIZE = 124.0;
inline constexpr double POWERUP_BAR_BOTTOM_MARGIN = 8.0;
inline constexpr double LAUNCHER_PANEL_WIDTH = 400.0;
inline constexpr double LAUNCHER_PANEL_HEIGHT = 94.0;
inline constexpr double ARENA_MIN_HEIGHT = 320.0;

inline constexpr const char* FRAME_CONSOLE_IMAGE = "assets/ui/frame_console.png";
// Source pixels of FRAME_CONSOLE_IMAGE.
inline constexpr double FC_SRC_X = 40.0;
inline constexpr double FC_SRC_W = 918.0;
inline constexpr double FC_TOP_SRC_H = 260.0;
inline constexpr double FC_TOP_BAND_SOLID_SRC_Y = 130.0;
inline constexpr double FC_MID_SRC_Y = 260.0;
inline constexpr double FC_MID_SRC_H = 890.0;
inline constexpr double FC_BOTTOM_SRC_Y = 1150.0;
inline constexpr double FC_BOTTOM_SRC_H = 420.0;
inline constexpr double FC_ARENA_TOP_INNER = 162.0;
inline constexpr double FC_ARENA_BOTTOM_INNER = 1226.0;
inline constexpr double FC_SIDE_INNER = 81.0;
inline constexpr std::array<double, 3> FC_SOCKET_XS = {262.0, 458.0, 653.0};
inline constexpr double FC_SOCKET_Y = 1435.0;
inline constexpr double FC_CONSOLE_BODY_BOTTOM = 1540.0;
// Closed pipe caps, red, yellow, blue, in raw source coordinates.
inline constexpr std::array<Rect, 3> FC_CAP_SRCS = {Rect{270, 1224, 66, 35}, Rect{463, 1224, 72, 35},
                                                    Rect{657, 1225, 68, 34}};

inline constexpr double CAP_FLIP_SECONDS = 0.5;
inline constexpr double CAP_OPEN_SECONDS = 0.14;
inline constexpr double CAP_CLOSE_SECONDS = 0.2;
inline constexpr double WALL_FLASH_SECONDS = 0.3;
inline constexpr double UI_PRESS_SECONDS = 0.14;
inline constexpr double BACK_MENU_DELAY_SECONDS = 0.13;
// Nothing on the start menu moves fast (a background breathing over 48 s,
// twinkling stars, a bobbing logo, a glint crossing a button in 1.4 s):
// drawn 30 times a second it looks as smooth as at 60 for half the work.
// A frame is drawn once this much menu time has gone by since the last, so
// that at 60 Hz every second frame is drawn however the frame times jitter.
inline constexpr double MENU_DRAW_INTERVAL = 1.0 / 30.0 - 0.5 / 60.0;

}  // namespace kw
