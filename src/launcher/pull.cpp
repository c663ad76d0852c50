// SPDX-License-Identifier: MIT
#include "launcher/pull.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "launcher/launcher_constants.h"
#include "sim/sim_constants.h"

namespace kw {

namespace {
// Takes a drag from pointer to launch in stateless steps: the pointer is held in a box below the
// button, and its offset from the centre gives a tension, a direction and a speed. The box and the
// direction share this tangent, so both follow one angle limit.
const double TAN_MAX_LAUNCH_ANGLE = std::tan(MAX_LAUNCH_ANGLE_DEGREES * std::numbers::pi / 180.0);
}

double max_pull_for_button_radius(double button_radius) { return button_radius * MAX_PULL_RADIUS_MULTIPLIER; }

Vec2 clamped_pull_position(Vec2 position, Vec2 center, double max_pull, double viewport_width) {
    // Side room is measured at full depth, so a shallow pull may still lie outside the angle;
    // launch_direction_for_pull limits that itself.
    const double q = max_pull * TAN_MAX_LAUNCH_ANGLE;
    const double lo_x = std::max(LAUNCH_RADIUS, center.x - q);
    const double hi_x = std::min(viewport_width - LAUNCH_RADIUS, center.x + q);
    // On a viewport narrower than a ball the range collapses; stay at its low end.
    const double x = std::clamp(position.x, lo_x, std::max(lo_x, hi_x));
    const double y = std::clamp(position.y, center.y, center.y + max_pull);
    return {x, y};
}

double pull_tension(Vec2 position, Vec2 center, double max_pull) {
    if (max_pull <= 0.0) return 0.0;
    return std::clamp(std::max(0.0, position.y - center.y) / max_pull, 0.0, 1.0);
}

Vec2 launch_direction_for_pull(Vec2 pull) {
    const double v = std::max(0.0, pull.y);
    // Also keeps a zero vector from being normalized.
    if (v <= 0.001) return {0.0, -1.0};
    const double h_max = v * TAN_MAX_LAUNCH_ANGLE;
    // The sign flips: pull.x of 5 gives h of -5 while h_max is at least 5.
    const double h = std::clamp(-pull.x, -h_max, h_max);
    return Vec2{h, -v}.normalized();
}

double launch_speed_for_tension(double tension) {
    const double t = std::clamp(tension, 0.0, 1.0);
    double speed = LAUNCH_MIN_SPEED + (LAUNCH_MAX_SPEED - LAUNCH_MIN_SPEED) * t;
    if (t >= FULL_CHARGE_TENSION) speed *= FULL_CHARGE_SPEED_BONUS;
    return speed;
}

}  // namespace kw
