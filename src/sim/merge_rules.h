// SPDX-License-Identifier: MIT
// Merged targets and their spikes as calculations over ball records: who may
// merge, what a merge makes of the two, and the spike cycle. Main's merging
// members add the level's bands, the arena clamp and the effects.
#pragma once

#include <functional>

#include "platform/types.h"
#include "sim/game_ball.h"

namespace kw {

// Two unmerged targets of one colour merge on the merging levels; on the
// mixing levels only mixed colours do.
bool targets_can_merge(const GameBall& a, const GameBall& b, bool merging_level, bool mixing_level);

// Makes `survivor` (the earlier of the two in the list) the merged target at
// `contact`: large, full hit points, spikes out, moving at the clamped mean
// speed along the sum of the two velocities. `random_angle` is asked for a
// direction only when the two velocities cancel.
void merge_targets(GameBall& survivor, const GameBall& other, Vec2 contact,
                   const std::function<double()>& random_angle);

// Advances a merged target's spike cycle: out, retract, cooldown, out again
// with every spike back. The overshoot is dropped.
void step_spike_cycle(GameBall& ball, double delta);

// How far the spikes stand out, 0 to 1.
double spike_extension(const GameBall& ball);

// Spikes hurt from the first instant of "out" while any is left.
bool target_spikes_active(const GameBall& ball);

// A player ball meets active spikes (a missile ignores them).
bool spiked_target_blocks(const GameBall& a, const GameBall& b);

}  // namespace kw
