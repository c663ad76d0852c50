// SPDX-License-Identifier: MIT
// The fixed level catalogue and the constants every level shares.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace kw {

// Compile-time tables and thresholds for the game's levels, which are numbered from 1, while the
// two tables are indexed from 0; Main goes back to level 1 after LEVEL_COUNT.
inline constexpr int LEVEL_COUNT = 30;
// Level 16 is index 15: 4 targets here, 7 shots below. A missing entry would still compile and
// read as 0.
inline constexpr std::array<int, LEVEL_COUNT> LEVEL_TARGET_COUNTS = {
    3, 5, 7, 9, 12, 3, 5, 7, 9, 12, 3, 5, 7, 9, 12, 4, 6, 8, 10, 12, 6, 9, 9, 12, 12, 6, 8, 10, 10, 12};
// Each limit is above the same level's target count.
inline constexpr std::array<int, LEVEL_COUNT> LEVEL_SHOT_LIMITS = {
    4, 7, 10, 12, 16, 6, 8, 11, 14, 18, 7, 10, 14, 17, 21, 7, 10, 13, 16, 19, 12, 16, 17, 21, 23, 14, 18, 22, 24, 28};
inline constexpr int SHOT_LIMIT_BONUS = 5;

inline constexpr int BLACK_HOLE_LEVEL_START = 16;
inline constexpr int TARGET_MERGE_LEVEL_START = 21;
inline constexpr int TARGET_MERGE_BLACK_HOLE_LEVEL_START = 23;
inline constexpr int COLOR_MIX_LEVEL_START = 26;
inline constexpr int COLOR_MIX_BLACK_HOLE_LEVEL_START = 29;

inline constexpr double BASE_SPEED = 255.0;
inline constexpr double TARGET_SPEED_MULTIPLIER = 0.65;
inline constexpr double TARGET_RADIUS = 18.0;
inline constexpr int TARGET_HP_MAX = 2;

inline constexpr std::array<std::string_view, 3> COLOR_ORDER = {"red", "yellow", "blue"};
// Same order as the O, G and P pairs in _keyboard_mix_pair.
inline constexpr std::array<std::string_view, 3> MIXED_COLOR_ORDER = {"orange", "green", "purple"};

// Levels whose first play opens with a short tutorial dialog.
inline constexpr std::array<int, 6> LEVEL_INTRO_LEVELS = {1, 6, 11, 16, 21, 26};

}  // namespace kw
