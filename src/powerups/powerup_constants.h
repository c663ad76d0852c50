// SPDX-License-Identifier: MIT
// Prices, timings and ids of the power-ups.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "shell/levels.h"

namespace kw {

// Power-up ids: the slots of the bar, the keys of their state and texts.
inline constexpr char POWERUP_AIMER[] = "aimer";
inline constexpr char POWERUP_FREEZE[] = "freeze";
inline constexpr char POWERUP_BOMB_RED[] = "bomb_red";
inline constexpr char POWERUP_BOMB_YELLOW[] = "bomb_yellow";
inline constexpr char POWERUP_BOMB_BLUE[] = "bomb_blue";
inline constexpr char POWERUP_CRYSTAL[] = "crystal";
inline constexpr char POWERUP_ANTIMATTER[] = "antimatter";
inline constexpr char POWERUP_MISSILE[] = "missile";
inline constexpr char POWERUP_FURBALL[] = "furball";
// The help page the three bombs share.
inline constexpr char HELP_BOMB[] = "bomb";

// Prices in coins.
inline constexpr int AIMER_COST = 50;
inline constexpr int FREEZE_COST = 90;
inline constexpr int COLOR_BOMB_COST = 120;
inline constexpr int CRYSTAL_BALL_COST = 400;
inline constexpr int ANTIMATTER_BALL_COST = 140;
inline constexpr int MISSILE_COST = 220;
inline constexpr int PINK_FURBALL_COST = 1200;

// The bombs exist for the three launcher colours only.
inline constexpr std::array<std::string_view, 3> POWERUP_BOMB_COLOR_ORDER = {"red", "yellow", "blue"};

// One physical press can arrive twice (a touch and the mouse press made from
// it); a second tap on the same slot this soon and this close is that echo.
inline constexpr double POWERUP_DUPLICATE_PRESS_WINDOW_SECONDS = 0.18;
inline constexpr double POWERUP_DUPLICATE_PRESS_DISTANCE = 22.0;

inline constexpr double POWERUP_RIPPLE_SECONDS = 0.5;
inline constexpr double FREEZE_DURATION = 5.0;
inline constexpr double COLOR_BOMB_DELAY = 0.7;

// A bomb bought and waiting for its fuse.
struct PendingColorBomb {
    std::string color_name;
    double time_left = COLOR_BOMB_DELAY;
};

}  // namespace kw
