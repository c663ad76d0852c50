// SPDX-License-Identifier: MIT
// The slingshot's geometry as plain calculations: where a pull may go, how
// hard it is, which way the ball leaves and how fast. Main's pull members
// feed these with the drag and the button positions of the current layout.
#pragma once

#include "platform/types.h"

namespace kw {

// Longest pull of a button of that radius.
double max_pull_for_button_radius(double button_radius);

// The pointer clamped into the pull region of the button at `center`: never
// above it, at most `max_pull` below it, within the side limit of the launch
// angle, and at least a ball radius inside the viewport's sides.
Vec2 clamped_pull_position(Vec2 position, Vec2 center, double max_pull, double viewport_width);

// 0 for no downward pull, 1 at `max_pull` and beyond.
double pull_tension(Vec2 position, Vec2 center, double max_pull);

// Unit direction of flight for a pull offset (pointer minus button centre):
// opposite to the pull, never more than the launch angle off vertical;
// straight up when there is no downward pull.
Vec2 launch_direction_for_pull(Vec2 pull);

// Speed of a plain launch: linear in tension, with the full-charge bonus at
// the top.
double launch_speed_for_tension(double tension);

}  // namespace kw
