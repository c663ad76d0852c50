// SPDX-License-Identifier: MIT
// Speeds, radii and wall rules of the ball simulation.
#pragma once

#include <array>
#include <string_view>

#include "shell/levels.h"

namespace kw {

inline constexpr double LAUNCH_RADIUS = 20.0;
inline constexpr double PLAYER_BALL_DRAG_PER_SECOND = 0.05;
inline constexpr double FULL_CHARGE_BURST_DECAY = 4.0;
inline constexpr double FULL_CHARGE_BURST_MULTIPLIER = 1.5;
inline constexpr double PLAYER_BALL_BOUNCE_RESTITUTION = 0.93;
inline constexpr double PLAYER_BALL_MIN_ALIVE_SPEED = BASE_SPEED * 0.4;  // 102 px/s
inline constexpr double LAUNCH_MAX_SPEED = BASE_SPEED * 4.25;            // 1083.75 px/s
inline constexpr std::array<std::string_view, 3> LEFT_WALL_COLORS = {"red", "yellow", "blue"};
inline constexpr std::array<std::string_view, 3> RIGHT_WALL_COLORS = {"blue", "yellow", "red"};
inline constexpr double WALL_RECOLOR_COOLDOWN = 10.0;
inline constexpr int TARGET_WALL_CHARGE_MAX = 2;
inline constexpr double WALL_TUBE_WIDTH = TARGET_RADIUS * 2.0;  // 36 px, never scaled

inline constexpr double MIXED_BALL_RADIUS_SCALE = 1.12;
inline constexpr double MIXED_SPECIAL_BALL_RADIUS_SCALE = 1.06;  // a mixed ball carrying a special
inline constexpr double PINK_FURBALL_RADIUS_SCALE = 1.5;
inline constexpr double CRYSTAL_BALL_RADIUS_SCALE = 1.5;
inline constexpr double ANTIMATTER_BALL_RADIUS_SCALE = 1.06;
inline constexpr double MISSILE_BALL_RADIUS_SCALE = 1.06;
inline constexpr int CRYSTAL_BALL_HP = 15;
// Homing missile: it accelerates from its start speed up to its top speed.
inline constexpr double MISSILE_ACCEL = BASE_SPEED * 2.2;                 // 561 px/s^2
inline constexpr double MISSILE_MAX_SPEED = BASE_SPEED * 2.6 * 1.5;       // 994.5 px/s

// Black hole.
inline constexpr double BLACK_HOLE_RADIUS = TARGET_RADIUS * 3.0;  // 54 px of contact reach
inline constexpr double BLACK_HOLE_REFRESH_SECONDS = 10.0;
inline constexpr double BLACK_HOLE_ANTIMATTER_RESPAWN_DELAY = 20.0;
inline constexpr int BLACK_HOLE_SPAWN_ATTEMPTS = 32;
inline constexpr double BLACK_HOLE_SPAWN_CLEARANCE = 14.0;
inline constexpr double BLACK_HOLE_BOTTOM_LAUNCH_CLEARANCE = 48.0;
inline constexpr double BLACK_HOLE_SWALLOW_PHASE_1 = 0.18;
inline constexpr double BLACK_HOLE_SWALLOW_SECONDS = 0.4;
inline constexpr double MISSILE_MIN_SPEED = BASE_SPEED * 2.6;             // 663 px/s
inline constexpr double MISSILE_START_SPEED = MISSILE_MIN_SPEED * 0.3;    // 198.9 px/s
inline constexpr double MISSILE_BLAST_RADIUS = 144.0;  // targets this near the hit lose a hit point
inline constexpr double PINK_FURBALL_LIFETIME = 6.0;

// Merged targets and spikes.
inline constexpr double MERGED_TARGET_RADIUS_MULTIPLIER = 2.0;  // 36 px once merged
inline constexpr double MERGED_TARGET_MIN_SPEED = BASE_SPEED * TARGET_SPEED_MULTIPLIER * 0.75;  // 124.3125 px/s
inline constexpr double MERGED_TARGET_MAX_SPEED = BASE_SPEED * TARGET_SPEED_MULTIPLIER * 1.35;  // 223.7625 px/s
inline constexpr int SPIKE_COUNT_MAX = 6;
inline constexpr double SPIKE_OUT_SECONDS = 6.0;
inline constexpr double SPIKE_RETRACT_SECONDS = 0.3;  // also the time to grow at the start of "out"
inline constexpr double SPIKE_COOLDOWN_SECONDS = 10.0;

}  // namespace kw
