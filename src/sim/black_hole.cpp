// SPDX-License-Identifier: MIT
// The black hole: where it sits, when it jumps, what it swallows, and how an
// antimatter ball or a furball gets rid of it for a while. It has no pull at
// a distance; only contact counts, and targets never notice it.
#include <algorithm>
#include <cmath>

#include "shell/main.h"

namespace kw {

void Main::_step_black_hole(double delta) {
    if (!_level_has_black_holes() || !black_hole_enabled) return;
    // While suppressed the relocation clock stands still too.
    if (black_hole_respawn_cooldown > 0.0) {
        black_hole_respawn_cooldown = std::max(0.0, black_hole_respawn_cooldown - delta);
        if (black_hole_respawn_cooldown > 0.0) return;
    }
    black_hole_timer -= delta;
    if (!black_hole_active || black_hole_timer <= 0.0) _spawn_black_hole();
}

void Main::_spawn_black_hole() {
    black_hole_active = true;
    black_hole_timer = BLACK_HOLE_REFRESH_SECONDS;
    black_hole_position = _random_black_hole_position();
}

Rect Main::_black_hole_spawn_bounds() const {
    const double inset = BLACK_HOLE_RADIUS + TARGET_RADIUS;
    const double min_x = arena.x + inset;
    const double min_y = arena.y + inset;
    double max_x = arena.x + arena.w - inset;
    double max_y = arena.y + arena.h - inset;
    // Keep the hole well above the line where shots appear, or a shot could
    // be swallowed the moment it leaves the launcher.
    const double launch_line = arena.y + arena.h - LAUNCH_RADIUS - 4.0;
    max_y = std::min(max_y, launch_line - (BLACK_HOLE_RADIUS + LAUNCH_RADIUS + BLACK_HOLE_BOTTOM_LAUNCH_CLEARANCE));
    // A small arena collapses the area to a line or a point, never inverts it.
    max_x = std::max(max_x, min_x);
    max_y = std::max(max_y, min_y);
    return {min_x, min_y, max_x - min_x, max_y - min_y};
}

Vec2 Main::_random_position_in_rect(const Rect& rect) {
    const double x = _randf_range(rect.x, rect.x + rect.w);
    const double y = _randf_range(rect.y, rect.y + rect.h);
    return {x, y};
}

double Main::_black_hole_spawn_gap(Vec2 point) const {
    double gap = 1'000'000.0;
    for (const GameBall& ball : balls)
        gap = std::min(gap, (ball.position - point).length() - BLACK_HOLE_RADIUS - ball.radius);
    return gap;
}

Vec2 Main::_random_black_hole_position() {
    const Rect bounds = _black_hole_spawn_bounds();
    // The first draw is only a fallback: it is never taken at once.
    Vec2 best = _random_position_in_rect(bounds);
    double best_gap = _black_hole_spawn_gap(best);
    for (int attempt = 0; attempt < BLACK_HOLE_SPAWN_ATTEMPTS; ++attempt) {
        const Vec2 candidate = _random_position_in_rect(bounds);
        const double gap = _black_hole_spawn_gap(candidate);
        if (gap >= BLACK_HOLE_SPAWN_CLEARANCE) return candidate;
        if (gap > best_gap) {
            best = candidate;
            best_gap = gap;
        }
    }
    return best;
}

void Main::_step_swallowed_balls(double delta) {
    bool any_done = false;
    for (GameBall& ball : balls) {
        if (ball.swallow_timer < 0.0) continue;
        ball.swallow_timer += delta;
        const double t = ball.swallow_timer;
        // The spiral follows the hole where it is now, so a ball caught just
        // before a jump falls into the new place, and one caught just before
        // the hole died ends where the hole was.
        const Vec2 offset =
            (ball.position - black_hole_position).rotated(9.0 * delta) * std::max(0.0, 1.0 - 8.0 * delta);
        ball.position = black_hole_position + offset;
        ball.spin_angle += 14.0 * delta;
        double scale = 0.2;
        if (t < BLACK_HOLE_SWALLOW_PHASE_1) {
            scale = 1.0 - 0.4 * (t / BLACK_HOLE_SWALLOW_PHASE_1);
        } else if (t < BLACK_HOLE_SWALLOW_SECONDS) {
            scale = 0.6 - 0.4 * ((t - BLACK_HOLE_SWALLOW_PHASE_1) / (BLACK_HOLE_SWALLOW_SECONDS -
                                                                    BLACK_HOLE_SWALLOW_PHASE_1));
        }
        ball.radius = ball.swallow_base_radius * scale;
        if (t >= BLACK_HOLE_SWALLOW_SECONDS) any_done = true;
    }
    if (!any_done) return;
    std::vector<GameBall> survivors;
    survivors.reserve(balls.size());
    for (GameBall& ball : balls) {
        if (ball.swallow_timer >= BLACK_HOLE_SWALLOW_SECONDS) {
            _record(event::BallSwallowed{black_hole_position});
        } else {
            survivors.push_back(std::move(ball));
        }
    }
    balls = std::move(survivors);
}

void Main::_resolve_black_hole_collisions() {
    if (!black_hole_active) return;
    int consumed = -1;
    for (int i = 0; i < int(balls.size()); ++i) {
        GameBall& ball = balls[std::size_t(i)];
        if (ball.is_target || ball.swallow_timer >= 0.0) continue;
        if ((ball.position - black_hole_position).length() > ball.radius + BLACK_HOLE_RADIUS) continue;
        if (ball.is_furball) {
            ball.collision_count += 1;
            _destroy_black_hole(ball.position);
            break;
        }
        if (ball.special_kind == SPECIAL_ANTIMATTER) {
            consumed = i;
            _destroy_black_hole(ball.position);
            break;
        }
        ball.swallow_timer = 0.0;
        ball.swallow_base_radius = ball.radius;
        _record(event::BallCaught{});
    }
    if (consumed >= 0) balls.erase(balls.begin() + consumed);
}

void Main::_destroy_black_hole(Vec2 impact_point) {
    black_hole_active = false;
    black_hole_timer = BLACK_HOLE_REFRESH_SECONDS;
    black_hole_respawn_cooldown = BLACK_HOLE_ANTIMATTER_RESPAWN_DELAY;
    _record(event::BlackHoleDestroyed{impact_point});
}

}  // namespace kw
