// SPDX-License-Identifier: MIT
// The simulation step: motion, speed rules, walls, repaint and charge.
#include <algorithm>
#include <cmath>

#include "shell/main.h"
#include "sim/pair_rules.h"

namespace kw {

// Advances the arena by delta seconds: each free ball is slowed, moved and resolved against the
// walls, and only then do the black hole, the colour caps, the pair pass and the expiry see the
// new positions. A ball's speed field is the authority and velocity mainly supplies the direction;
// _keep_ball_speed brings the two together again after the walls. Wall contacts also raise the
// counters that the expiry reads at the end of the same step, and wall colours repaint or charge
// targets.
bool Main::_ball_speed_decays(const GameBall& ball) { return ball_speed_decays(ball); }

// Keeps the direction and takes the length from speed. A speed of 0 gives zero velocity in both
// branches, so a stopped shot rests until the expiry takes it.
void Main::_keep_ball_speed(GameBall& ball) {
    if (ball.velocity.length_squared() < 0.001) {
        // A ball stopped dead leaves upward in a random direction near vertical.
        ball.velocity = Vec2{0.0, -1.0}.rotated(_randf_range(-0.7, 0.7)) * ball.speed;
    } else {
        ball.velocity = ball.velocity.normalized() * ball.speed;
    }
}

void Main::_step_wall_recolor_cooldown(GameBall& ball, double delta) {
    ball.wall_recolor_cooldown = std::max(0.0, ball.wall_recolor_cooldown - delta);
}

void Main::_step_balls(double delta) {
    // The spike cycle runs also while targets are frozen.
    _step_merged_target_spikes(delta);
    // Tube flashes, caps and the missile's flight loop are the frame's
    // business (shell/main.cpp), stepped just before this.
    // Each ball in list order.
    for (GameBall& ball : balls) {
        // Balls being swallowed are moved by _step_swallowed_balls below, not by their velocity.
        if (ball.swallow_timer >= 0.0) continue;
        // Ahead of the freeze test, so the cooldown runs down for frozen targets too.
        _step_wall_recolor_cooldown(ball, delta);
        // Missiles steer even while targets are frozen.
        if (!ball.is_target && ball.special_kind == SPECIAL_MISSILE) {
            _step_missile_tracking(ball, delta);
            _record(event::MissileFlying{ball.position, ball.velocity, ball.radius});
        }
        // A frozen target keeps its velocity for later and still takes part in the pair pass.
        if (ball.is_target && target_freeze_timer > 0.0) continue;
        if (ball.burst_settle_speed > 0.0) {
            // The factor is held at 0 or above, so a long delta cannot reverse the ball; the
            // settle speed is the lower bound.
            const double slowed = ball.speed * std::max(0.0, 1.0 - FULL_CHARGE_BURST_DECAY * delta);
            ball.speed = std::max(ball.burst_settle_speed, slowed);
            ball.velocity = ball.velocity.normalized() * ball.speed;
            _record(event::BurstFlying{ball.position, ball.velocity, ball.radius, ball.color_name});
            // Within 0.5 of the settle speed the burst ends, and ordinary drag takes over from the
            // next step.
            if (ball.speed <= ball.burst_settle_speed + 0.5) ball.burst_settle_speed = -1.0;
        } else if (_ball_speed_decays(ball)) {
            const double drag = std::max(0.0, 1.0 - PLAYER_BALL_DRAG_PER_SECOND * delta);
            // Speed and velocity shrink by the same factor and so stay in agreement.
            ball.speed *= drag;
            ball.velocity *= drag;
        }
        ball.position += ball.velocity * delta;
        ball.spin_angle += ball.spin_velocity * delta;
        // At a delta of 0.02 the spin keeps 0.99 of its value.
        ball.spin_velocity *= std::max(0.0, 1.0 - 0.5 * delta);
        _resolve_wall_collision(ball);
    }
    // Balls already falling in spiral on; then new contacts are caught.
    _step_swallowed_balls(delta);
    _resolve_black_hole_collisions();
    // Then the colour caps, the pair pass and the expiry of spent shots.
    _enforce_launcher_color_caps();
    _resolve_ball_collisions();
    // Last, so a shot that used up its contacts on a wall in this step can still pop a target in
    // the pair pass.
    _expire_spent_launcher_balls();
}

void Main::_resolve_wall_collision(GameBall& ball) {
    const double left = arena.x + wall_tube_inset;
    const double right = arena.x + arena.w - wall_tube_inset;
    const double top = arena.y;
    const double floor = arena.y + arena.h;
    const double r = ball.radius;
    const double y_before = ball.position.y;
    const double speed_before = ball.velocity.length();

    // One flag for both axes: a corner hit turns both velocity components but counts as a single
    // contact.
    bool contact = false;
    bool floor_contact = false;
    Vec2 normal;
    std::string wall_color;

    // At most one side wall, left first.
    if (ball.position.x - r < left) {
        ball.position.x = left + r;
        // The absolute value, not a sign flip: a ball already heading inward keeps its direction
        // instead of being turned back into the wall.
        ball.velocity.x = std::abs(ball.velocity.x);
        normal = {1.0, 0.0};
        contact = true;
        wall_color = _wall_color_for_side_y(LEFT_WALL_COLORS, y_before);
        _record(event::SideWallTouched{"left", y_before});
    } else if (ball.position.x + r > right) {
        ball.position.x = right - r;
        ball.velocity.x = -std::abs(ball.velocity.x);
        normal = {-1.0, 0.0};
        contact = true;
        wall_color = _wall_color_for_side_y(RIGHT_WALL_COLORS, y_before);
        _record(event::SideWallTouched{"right", y_before});
    }
    // Top or floor; at a corner their normal wins.
    if (ball.position.y - r < top) {
        ball.position.y = top + r;
        ball.velocity.y = std::abs(ball.velocity.y);
        normal = {0.0, 1.0};
        contact = true;
    } else if (ball.position.y + r > floor) {
        ball.position.y = floor - r;
        ball.velocity.y = -std::abs(ball.velocity.y);
        normal = {0.0, -1.0};
        contact = true;
        floor_contact = true;
    }
    // Repaint or charge.
    if (!wall_color.empty()) _recolor_ball_from_wall(ball, wall_color);
    if (contact) {
        // Spin from the contact.
        const Vec2 v = ball.velocity;
        // The speed along the wall. On the floor, normal (0, -1), a velocity of (100, -50) gives
        // -100, and a radius of 20 then yields a spin of 4.25.
        const double cross = v.x * normal.y - v.y * normal.x;
        ball.spin_velocity = -cross / std::max(r, 1.0) * 0.85;
        // Player balls count the contact and lose speed.
        if (!ball.is_target) {
            ball.collision_count += 1;
            if (_ball_speed_decays(ball)) {
                ball.speed *= PLAYER_BALL_BOUNCE_RESTITUTION;
                // The zero reaches velocity through _keep_ball_speed below, and the expiry removes
                // the shot in this same step.
                if (ball.speed <= PLAYER_BALL_MIN_ALIVE_SPEED) ball.speed = 0.0;
            }
            // The floor counts as a contact and costs speed, but makes no bounce event and takes
            // no crystal hit point.
            if (!floor_contact) {
                _record(event::ShotBouncedOffWall{std::clamp(speed_before / LAUNCH_MAX_SPEED, 0.35, 1.0)});
                if (ball.special_kind == SPECIAL_CRYSTAL) {
                    ball.special_hp -= 1;
                    _record(event::CrystalImpact{ball.position, ball.special_hp});
                }
            }
        }
    }
    _keep_ball_speed(ball);
}

// Splits the wall height evenly among the colours: with a height of 900, a y 650 below the top
// falls in segment 2, the lowest. The clamp keeps a ball slightly past the top or floor in the end
// segments. An empty result means no wall colour.
std::string Main::_wall_color_for_side_y(const std::array<std::string_view, 3>& colors, double y) const {
    if (!_level_has_wall_recolor()) return {};
    const double segment = arena.h / double(colors.size());
    if (!(segment > 0.0)) return {};
    const int index = std::clamp(int(std::floor((y - arena.y) / segment)), 0, int(colors.size()) - 1);
    return std::string(colors[std::size_t(index)]);
}

// The cooldown holds off charging as well as repainting, but only a repaint starts it.
void Main::_recolor_ball_from_wall(GameBall& ball, const std::string& color_name) {
    if (!ball.is_target || color_name.empty()) return;
    if (is_mixed_color(ball.color_name)) return;
    if (ball.wall_recolor_cooldown > 0.0) return;
    if (_level_has_target_hp() && ball.color_name == color_name) {
        _charge_target_from_wall(ball, color_name);
        return;
    }
    if (ball.color_name == color_name) return;
    ball.color_name = color_name;
    ball.wall_recolor_cooldown = WALL_RECOLOR_COOLDOWN;
    _record(event::TargetRepainted{ball.position, color_name});
}

void Main::_charge_target_from_wall(GameBall& ball, const std::string& color_name) {
    // The charge count is never lowered here, so damage taken later does not earn further charges
    // beyond the maximum.
    if (ball.hp >= ball.max_hp || ball.wall_charge_count >= TARGET_WALL_CHARGE_MAX) return;
    ball.hp = std::min(ball.hp + 1, ball.max_hp);
    ball.wall_charge_count += 1;
    _record(event::TargetCharged{ball.position, color_name});
}

void Main::_clamp_ball_inside_arena(GameBall& ball) const {
    const double r = ball.radius;
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp
    // requires: a radius of 60 in a width of 100 pins x at 60 from the left edge.
    ball.position.x = std::clamp(ball.position.x, arena.x + r, std::max(arena.x + r, arena.x + arena.w - r));
    ball.position.y = std::clamp(ball.position.y, arena.y + r, std::max(arena.y + r, arena.y + arena.h - r));
}

}  // namespace kw
