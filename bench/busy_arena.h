// SPDX-License-Identifier: MIT
// The busiest arena the game makes: level 30's twelve targets with ten
// player balls in flight.
#pragma once

#include "probe_runner.h"

namespace kw {

inline void fill_busy_arena(Main& g) {
    g.current_level = 30;
    g._start_level();
    g.level_intro_active = false;
    const char* colors[] = {"orange", "green", "purple"};
    for (int i = 0; i < 10; ++i) {
        // Mixed balls: the only player balls a level-30 cap lets fly together.
        const double x = g.arena.w * (0.22 + 0.056 * i);
        GameBall b({x, g.arena.y + g.arena.h - 40.0}, {40.0 * (i - 5), -700.0}, 0.0,
                   LAUNCH_RADIUS * MIXED_BALL_RADIUS_SCALE, colors[i % 3], false);
        b.speed = b.velocity.length();
        g.balls.push_back(b);
    }
}

}  // namespace kw
