// SPDX-License-Identifier: MIT
// Geometry of the power-up bar, in design pixels (× the layout scale).
#pragma once

#include <array>
#include <string_view>

#include "powerups/powerup_constants.h"

namespace kw {

inline constexpr double POWERUP_SLOT_GAP = 8.0;
inline constexpr double POWERUP_BAR_SIDE_MARGIN = 10.0;
inline constexpr double POWERUP_BAR_MAX_WIDTH = 520.0;
// Fingers are wide: the touch area reaches this far beyond the window.
inline constexpr double POWERUP_BAR_TOUCH_MARGIN = 8.0;
inline constexpr double POWERUP_SCROLL_DRAG_THRESHOLD = 9.0;

// A held slot grows to this and back: up in 0.06 s, down in 0.09 s.
inline constexpr double POWERUP_PRESS_ZOOM = 1.2;
inline constexpr double POWERUP_ZOOM_UP_SECONDS = 0.06;
inline constexpr double POWERUP_ZOOM_DOWN_SECONDS = 0.09;
inline constexpr double POWERUP_ZOOM_EPSILON = 1.001;

// Slots whose active state shows the flames.
inline constexpr std::array<std::string_view, 5> CHARGING_POWERUP_IDS = {
    POWERUP_AIMER, POWERUP_CRYSTAL, POWERUP_ANTIMATTER, POWERUP_MISSILE, POWERUP_FURBALL};

}  // namespace kw
