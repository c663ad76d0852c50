// SPDX-License-Identifier: MIT
// One ball in the arena, target or player ball.
#pragma once

#include <string>

#include "platform/types.h"

namespace kw {

// What a player ball may carry besides its colour (its special_kind; "" for
// none). The crystal and antimatter balls also take these as colour names.
inline constexpr char SPECIAL_CRYSTAL[] = "crystal";
inline constexpr char SPECIAL_ANTIMATTER[] = "antimatter";
inline constexpr char SPECIAL_MISSILE[] = "missile";

struct GameBall {
    Vec2 position;
    Vec2 velocity;
    double speed = 0.0;      // the speed the ball keeps; velocity is rescaled to it
    double radius = 0.0;     // collision radius; shrinks while swallowed
    std::string color_name;  // a colour name, or "crystal" / "antimatter"
    bool is_target = false;

    int collision_count = 0;  // player balls: contacts since launch
    int hp = 1;
    int max_hp = 1;
    int wall_charge_count = 0;  // hit points the walls have given back, for life
    double wall_recolor_cooldown = 0.0;

    std::string special_kind;  // "", "crystal", "antimatter", "missile"
    int special_hp = 1;

    bool merged_target = false;
    std::string spike_state;  // "out", "retract", "cooldown" on merged targets
    double spike_timer = 0.0;
    int spike_count = 0;

    bool is_furball = false;
    double furball_life = -1.0;  // negative: fuse not lit

    double burst_settle_speed = -1.0;  // > 0 while a full-charge burst slows down
    double spin_angle = 0.0;
    double spin_velocity = 0.0;
    double swallow_timer = -1.0;  // negative: free
    double swallow_base_radius = 0.0;

    GameBall() = default;
    GameBall(Vec2 position_, Vec2 velocity_, double speed_, double radius_, std::string color,
             bool target)
        : position(position_), velocity(velocity_), speed(speed_), radius(radius_),
          color_name(std::move(color)), is_target(target) {}
};

}  // namespace kw
