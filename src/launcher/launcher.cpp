// SPDX-License-Identifier: MIT
// The three-button slingshot: hit test, pull, tension, direction, speed and
// the spawning of the player ball.
#include <fmt/printf.h>

#include <algorithm>
#include <cmath>

#include "launcher/pull.h"
#include "shell/main.h"

namespace kw {

// Turns a press, pull and release into a launched ball. _begin_drag fixes the button's colour,
// _update_drag keeps both the raw pointer and the clamped band position, and _release_drag reads
// tension and direction from the clamped one before choosing a mixed, special or plain launch. The
// drag fields are shared with the mixing code, which may move drag_color to a partner button in
// mid-drag. Tension and direction therefore have to be read before _clear_drag wipes that state.
Vec2 Main::_button_center(const std::string& color_name) const {
    // A name that is not a primary colour has no button, so the panel's centre stands in.
    if (primary_color_index(color_name) < 0) return launcher_panel.center();
    return _launcher_button_center(color_name);
}

std::string Main::_button_color_at(Vec2 position) const {
    for (std::string_view c : COLOR_ORDER) {
        const std::string color(c);
        // The rim counts as a hit, and where two buttons overlap the earlier one in COLOR_ORDER
        // wins.
        if (position.distance_to(_button_center(color)) <= button_radius) return color;
    }
    return {};
}

bool Main::_can_begin_color_drag(const std::string& color_name) {
    // On mixing levels a primary may always be picked up, to be dragged onto
    // a partner button; the rules are checked when it is released.
    if (_level_has_color_mixing() && is_primary_color(color_name)) return true;
    // A refusal can show its prompt at the press, before any pull starts.
    return _validate_launch_color(color_name);
}

void Main::_begin_drag(Vec2 position) {
    const std::string color = _button_color_at(position);
    if (color.empty()) return;
    if (!_can_begin_color_drag(color)) return;
    drag_active = true;
    // Set before the preview position is computed: with an empty drag_color the clamp returns the
    // pointer unchanged.
    drag_color = color;
    drag_raw_position = position;
    drag_position = _drag_preview_position(position);
    _refresh_drag_mix_target();
}

void Main::_update_drag(Vec2 position) {
    if (!drag_active) return;
    drag_raw_position = position;
    drag_position = _drag_preview_position(position);
    // Runs last because locking a mix hangs the band from the partner button and recomputes
    // drag_position from there.
    _refresh_drag_mix_target();
}

void Main::_release_drag(Vec2 position) {
    if (!drag_active) return;
    // Takes in the final pointer position, so the shot matches the point of release rather than
    // the last move.
    _update_drag(position);
    const std::string color = drag_color;
    const bool mix_locked = drag_mix_locked;
    const std::string mix_color = drag_mix_result_color;
    const double tension = _launch_tension();
    const Vec2 direction = _launch_direction();
    _clear_drag();
    // A pull below 0.18 launches nothing and uses no shot; the drag has already been cleared by
    // then.
    if (tension < MIN_LAUNCH_PULL_RATIO) {
        _pulse_prompt(_weak_launch_prompt());
        return;
    }
    // Tested before the armed special because a mixed launch can carry that special itself. Here
    // color is the partner button, which sets the spawn column.
    if (mix_locked) {
        _launch_drag_mixed_color(color, mix_color, tension, direction);
    } else if (!armed_special_kind.empty()) {
        _launch_armed_special(color, tension, direction);
    } else {
        _launch_color(color, tension, direction);
    }
}

void Main::_clear_drag() {
    _record(event::DragEnded{});
    drag_active = false;
    drag_color.clear();
    drag_position = {};
    drag_raw_position = {};
    drag_mix_locked = false;
    drag_mix_first_color.clear();
    drag_mix_result_color.clear();
    _clear_powerup_touch();
}

Vec2 Main::_drag_preview_position(Vec2 position) const { return _clamped_pull_position(position); }

Vec2 Main::_clamped_pull_position(Vec2 position) const {
    return _clamped_pull_position_for_color(position, drag_color);
}

double Main::_max_pull() const { return max_pull_for_button_radius(button_radius); }

Vec2 Main::_clamped_pull_position_for_color(Vec2 position, const std::string& color_name) const {
    if (color_name.empty()) return position;
    return clamped_pull_position(position, _button_center(color_name), _max_pull(), platform.viewport_size().x);
}

// Measured from the clamped position, and zero without an active drag, so a tension read after
// _clear_drag would always count as too weak.
double Main::_pull_tension() const {
    if (!drag_active || drag_color.empty()) return 0.0;
    return pull_tension(drag_position, _button_center(drag_color), _max_pull());
}

double Main::_launch_tension() const { return drag_color.empty() ? 0.0 : _pull_tension(); }

Vec2 Main::_launch_direction() const { return _launch_direction_for_color(drag_color, drag_position); }

// The offset passed on runs from the button's centre to the pulled position; without a colour the
// answer is straight up, as y grows downwards.
Vec2 Main::_launch_direction_for_color(const std::string& color_name, Vec2 position) const {
    if (color_name.empty()) return {0.0, -1.0};
    return launch_direction_for_pull(position - _button_center(color_name));
}

double Main::_launch_speed_for_tension(double tension) { return launch_speed_for_tension(tension); }

void Main::_spawn_launcher_ball(const std::string& color_name, double speed, Vec2 direction, bool full_charge) {
    // Reduced to unit length so that speed alone sets how fast the ball leaves.
    const Vec2 unit = direction.normalized();
    const Vec2 spawn{_button_center(color_name).x, arena.y + arena.h - LAUNCH_RADIUS - SPAWN_FLOOR_GAP};
    GameBall ball(spawn, unit * speed, speed, LAUNCH_RADIUS, color_name, false);
    // The ball starts at the multiplied speed and remembers the plain one in burst_settle_speed.
    // Its velocity must be rebuilt, since the constructor received the unboosted value.
    if (full_charge) {
        ball.burst_settle_speed = speed;
        ball.speed = speed * FULL_CHARGE_BURST_MULTIPLIER;
        ball.velocity = unit * ball.speed;
        _record(event::FullChargeShot{spawn, unit, color_name});
    }
    // The flag is cleared before saving, so the save sees the furball as used. Its changes to the
    // ball come before push_back, which stores a copy, and a full-charge burst set above still
    // applies.
    if (furball_shot_armed) {
        furball_shot_armed = false;
        ball.is_furball = true;
        ball.radius = LAUNCH_RADIUS * PINK_FURBALL_RADIUS_SCALE;
        _record(event::FurballLaunched{});
        balls.push_back(ball);
        // The armed furball is part of the saved state: record it as used.
        _save_progress(current_level);
    } else {
        balls.push_back(ball);
    }
    _record(event::LauncherFired{color_name});
    if (platform.is_debug_build()) {
        platform.console_print(fmt::sprintf("LAUNCH shot=%d usec=%d", shots_used, int(platform.ticks_usec())));
    }
}

std::string Main::_weak_launch_prompt() const { return _t("Pull down farther, then release."); }

std::string Main::_launch_instruction(const std::string& color_name) const {
    return fmt::sprintf(_t("Pull %s down/sideways"), _color_word(color_name));
}

}  // namespace kw
