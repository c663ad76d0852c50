// SPDX-License-Identifier: MIT
// Timing and geometry of the level-complete panel.
#pragma once

namespace kw {

// Seconds of panel time at which each figure starts counting, and for how long.
inline constexpr double COMPLETE_PERFECT_COUNT_DELAY = 0.18;
inline constexpr double COMPLETE_PERFECT_COUNT_SECONDS = 0.7;
inline constexpr double COMPLETE_SHOT_COUNT_DELAY = 0.42;
inline constexpr double COMPLETE_SHOT_COUNT_SECONDS = 0.7;
inline constexpr double COMPLETE_COIN_COUNT_DELAY = 0.72;
inline constexpr double COMPLETE_COIN_COUNT_SECONDS = 1.25;

inline constexpr const char* COMPLETE_PANEL_TEXTURE = "assets/ui/panel_info.png";
inline constexpr double COMPLETE_PANEL_WIDTH = 430.0;
inline constexpr double COMPLETE_PANEL_ASPECT = 1448.0 / 1086.0;  // height / width of the picture
// The dark inner field of the picture, as fractions of its width and height.
inline constexpr double COMPLETE_INNER_X0 = 0.245;
inline constexpr double COMPLETE_INNER_X1 = 0.755;
inline constexpr double COMPLETE_INNER_Y0 = 0.215;
inline constexpr double COMPLETE_INNER_Y1 = 0.84;
// The picture has a ring of clear glass about its centre, through which the
// coins circling behind it show; all of it lies within this radius, as a
// fraction of the picture's width. A dialog drawn on this picture over the
// panel backs the glass with a disc of this radius, so the panel's text
// beneath never shows through among the dialog's own.
inline constexpr double COMPLETE_GLASS_BACKING_RADIUS = 0.315;

}  // namespace kw
