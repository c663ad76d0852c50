// SPDX-License-Identifier: MIT
// What a bought power-up does: the freeze, the colour bombs with their fuse,
// the launch of an armed special in place of the pulled ball, and the
// furball slot's status line.
#include <fmt/printf.h>

#include <algorithm>
#include <cmath>

#include "shell/main.h"

namespace kw {

void Main::_use_freeze() {
    // A second freeze restarts the clock; stacking them would let coins buy
    // an arena that never moves again.
    target_freeze_timer = FREEZE_DURATION;
    _record(event::FreezeStarted{});
    _save_progress(current_level);  // the coins just paid
    _pulse_prompt(_t("Targets frozen for 5s."));
}

void Main::_step_pending_bombs(double delta) {
    if (pending_color_bombs.empty()) return;
    std::vector<std::string> due;
    std::vector<PendingColorBomb> waiting;
    for (PendingColorBomb& bomb : pending_color_bombs) {
        bomb.time_left -= delta;
        if (bomb.time_left <= 0.0) due.push_back(bomb.color_name);
        else waiting.push_back(bomb);
    }
    pending_color_bombs = std::move(waiting);
    for (const std::string& color : due) _use_color_bomb(color);
}

void Main::_use_color_bomb(const std::string& color_name) {
    const int count = _target_count_for_color(color_name);
    if (count == 0) {
        // The targets went during the fuse; the bomb was paid for all the same.
        _pulse_prompt(fmt::sprintf(_t("No %s targets."), _color_word(color_name)));
        return;
    }
    std::vector<GameBall> kept;
    kept.reserve(balls.size());
    for (const GameBall& ball : balls) {
        if (ball.is_target && ball.color_name == color_name) _record(event::BallPopped{ball.position, ball.color_name});
        else kept.push_back(ball);
    }
    balls = std::move(kept);
    _save_progress(current_level);
    // Fewer targets of the colour allow fewer of its balls in flight.
    _enforce_launcher_color_caps();
    _check_level_complete();
    _pulse_prompt(fmt::sprintf(_t("%s bomb destroyed %d."), _color_word(color_name), count));
}

void Main::_launch_armed_special(const std::string& color_name, double tension, Vec2 direction) {
    if (armed_special_kind.empty()) return;
    // A refused launch keeps the special armed and costs no shot.
    if (_launch_refused_by_board()) return;
    if (armed_special_kind == SPECIAL_MISSILE && _target_count_for_color(color_name) == 0) {
        _pulse_prompt(fmt::sprintf(_t("No %s target for missile."), _color_word(color_name)));
        return;
    }
    // The full-pull speed bonus applies; the burst and muzzle flash of a
    // plain ball do not.
    const double speed = _launch_speed_for_tension(tension);
    _record_shot();
    _spawn_special_ball(color_name, armed_special_kind, speed, direction);
    armed_special_kind.clear();
    _save_progress(current_level);
}

void Main::_spawn_special_ball(const std::string& origin_color, const std::string& kind, double speed,
                               Vec2 direction) {
    const Vec2 unit = direction.normalized();
    const Vec2 spawn{_button_center(origin_color).x, arena.y + arena.h - LAUNCH_RADIUS - SPAWN_FLOOR_GAP};
    GameBall ball;
    ball.position = spawn;
    ball.is_target = false;
    ball.special_kind = kind;
    ball.special_hp = 1;
    if (kind == SPECIAL_CRYSTAL) {
        ball.color_name = "crystal";
        ball.radius = LAUNCH_RADIUS * CRYSTAL_BALL_RADIUS_SCALE;
        ball.special_hp = CRYSTAL_BALL_HP;
        ball.speed = speed;
    } else if (kind == SPECIAL_ANTIMATTER) {
        ball.color_name = "antimatter";
        ball.radius = LAUNCH_RADIUS * ANTIMATTER_BALL_RADIUS_SCALE;
        ball.speed = speed;
    } else {
        // The missile keeps the colour it was pulled from: that is the colour it hunts.
        ball.color_name = origin_color;
        ball.radius = LAUNCH_RADIUS * MISSILE_BALL_RADIUS_SCALE;
        ball.speed = MISSILE_START_SPEED;
    }
    ball.velocity = unit * ball.speed;
    balls.push_back(ball);
    _record(event::LauncherFired{origin_color});
}

std::string Main::_furball_status_text() const {
    bool any = false;
    double longest = 0.0;
    for (const GameBall& ball : balls) {
        if (!ball.is_furball) continue;
        any = true;
        // Before its first target hit the fuse is not lit and has all of it left.
        const double left = ball.furball_life < 0.0 ? PINK_FURBALL_LIFETIME : ball.furball_life;
        longest = std::max(longest, left);
    }
    if (any) return fmt::sprintf("%ds", int(std::ceil(longest)));
    if (furball_shot_armed) return "x1";
    return {};
}

}  // namespace kw
