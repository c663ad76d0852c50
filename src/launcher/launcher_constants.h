// SPDX-License-Identifier: MIT
// The slingshot's numbers and the rules around a shot.
#pragma once

#include "shell/levels.h"

namespace kw {

inline constexpr double LAUNCH_MIN_SPEED = BASE_SPEED * 1.25;  // 318.75 px/s
inline constexpr double FULL_CHARGE_SPEED_BONUS = 1.2;
inline constexpr double MIN_LAUNCH_PULL_RATIO = 0.18;
inline constexpr double MAX_LAUNCH_ANGLE_DEGREES = 60.0;
inline constexpr double MAX_PULL_RADIUS_MULTIPLIER = 2.55;
inline constexpr double FULL_CHARGE_TENSION = 0.999;
inline constexpr double KEYBOARD_LAUNCH_TENSION = 0.55;
inline constexpr double SPAWN_FLOOR_GAP = 4.0;  // the ball spawns its radius + 4 px above the floor

inline constexpr int MAX_LAUNCHER_COLLISIONS = 10;
inline constexpr int MIXED_LAUNCHER_COLLISIONS = MAX_LAUNCHER_COLLISIONS * 2;
inline constexpr int AIMER_CHARGE_COUNT = 3;

inline constexpr double LEVEL_COMPLETE_DELAY_SECONDS = 1.0;
inline constexpr int COIN_BASE_REWARD = 20;
inline constexpr int COIN_LEVEL_STEP = 5;
inline constexpr double PERFECT_BONUS_RATE = 0.18;
inline constexpr double PERFECT_BONUS_CAP_RATE = 1.5;
inline constexpr double REMAINING_SHOT_BONUS_RATE = 0.08;
inline constexpr double REMAINING_SHOT_BONUS_CAP_RATE = 0.6;
inline constexpr int EXTRA_SHOTS_PER_BUY = 3;
inline constexpr int EXTRA_SHOT_BASE_COST = 45;
inline constexpr int EXTRA_SHOT_LEVEL_COST = 4;
inline constexpr int EXTRA_SHOT_REPEAT_COST = 35;

inline constexpr double PROMPT_PULSE_SECONDS = 0.8;

// Drag-to-mix.
inline constexpr double MIX_DRAG_OVERLAP_DISTANCE_RATIO = 0.86;  // of button_radius, to a partner's centre
inline constexpr double MIX_RETARGET_TENSION_LIMIT = 0.08;       // a partner changes only below this tension

}  // namespace kw
