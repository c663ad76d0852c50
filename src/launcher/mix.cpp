// SPDX-License-Identifier: MIT
// Drag-to-mix (levels 26 and up): a press on one launcher button slid
// sideways onto another locks the two colours into a mix; the band then
// hangs from the second button, and a pull and release launches the mixed
// ball from its column, carrying an armed special if there is one.
#include <fmt/printf.h>

#include <cmath>

#include "shell/main.h"

namespace kw {

// ---- The gesture ------------------------------------------------------------

bool Main::_drag_gesture_is_horizontal() const {
    const std::string& anchor = drag_mix_locked ? drag_mix_first_color : drag_color;
    if (anchor.empty()) return false;
    const Vec2 d = drag_raw_position - _button_center(anchor);
    return std::abs(d.x) >= std::abs(d.y);
}

std::string Main::_drag_mix_target_at(Vec2 position) const {
    if (!drag_active || !_level_has_color_mixing() || drag_color.empty()) return {};
    const double reach = button_radius * MIX_DRAG_OVERLAP_DISTANCE_RATIO;
    for (std::string_view c : COLOR_ORDER) {
        const std::string color(c);
        if (color == drag_color) continue;
        if (position.distance_to(_button_center(color)) <= reach) return color;
    }
    return {};
}

void Main::_refresh_drag_mix_target() {
    if (!drag_mix_locked) {
        if (!_drag_gesture_is_horizontal()) return;
        const std::string partner = _drag_mix_target_at(drag_raw_position);
        if (partner.empty()) return;
        const std::string mix = _mixed_color_for_pair(drag_color, partner);
        if (mix.empty()) return;
        drag_mix_first_color = drag_color;
        drag_mix_result_color = mix;
        drag_color = partner;
        drag_mix_locked = true;
        drag_position = _clamped_pull_position_for_color(drag_raw_position, partner);
        return;
    }
    // Once the band is pulled, the partner is fixed.
    if (_launch_tension() >= MIX_RETARGET_TENSION_LIMIT) return;
    const std::string partner = _drag_mix_target_at(drag_raw_position);  // never the current one
    if (partner.empty()) return;
    // Back onto the first button mixes nothing: the lock and its colour stay.
    const std::string mix = _mixed_color_for_pair(drag_mix_first_color, partner);
    if (mix.empty()) return;
    drag_color = partner;
    drag_mix_result_color = mix;
    drag_position = _clamped_pull_position_for_color(drag_raw_position, partner);
}

// ---- The launch -------------------------------------------------------------

bool Main::_is_mixed_launch_special(const std::string& kind) {
    return kind == SPECIAL_MISSILE || kind == SPECIAL_CRYSTAL || kind == SPECIAL_ANTIMATTER;
}

bool Main::_validate_mixed_launch(const std::string& m) {
    if (_launch_refused_by_board()) return false;
    if (!armed_special_kind.empty()) {
        // A special lifts the cap; a missile still needs something to home on.
        if (armed_special_kind == SPECIAL_MISSILE && _target_count_for_color(m) == 0) {
            _pulse_prompt(fmt::sprintf(_t("No %s target for missile."), _color_word(m)));
            return false;
        }
        return true;
    }
    if (_launcher_commitment_count_for_color(m) >= _allowed_launcher_count_for_color(m)) {
        _pulse_prompt(fmt::sprintf(_t("%s shots match target count."), _color_word(m)));
        return false;
    }
    return true;
}

void Main::_launch_drag_mixed_color(const std::string& partner_color, const std::string& mixed_color,
                                    double tension, Vec2 direction) {
    if (mixed_color.empty()) return;
    if (!_validate_mixed_launch(mixed_color)) return;
    const std::string special = _is_mixed_launch_special(armed_special_kind) ? armed_special_kind : std::string();
    // No full-charge burst for a mixed ball, though a full pull keeps the speed bonus.
    const double speed = special == SPECIAL_MISSILE ? MISSILE_START_SPEED : _launch_speed_for_tension(tension);
    _record_shot();
    _spawn_direct_mixed_launcher_ball(partner_color, mixed_color, special, speed, direction);
    if (!special.empty()) {
        armed_special_kind.clear();
        _save_progress(current_level);
    }
    // An armed furball is neither used nor disturbed: it waits for a plain launch.
}

void Main::_spawn_direct_mixed_launcher_ball(const std::string& partner_color, const std::string& mixed_color,
                                             const std::string& special_kind, double speed, Vec2 direction) {
    const Vec2 spawn{_button_center(partner_color).x, arena.y + arena.h - LAUNCH_RADIUS - SPAWN_FLOOR_GAP};
    const double radius = LAUNCH_RADIUS * (special_kind.empty() ? MIXED_BALL_RADIUS_SCALE : MIXED_SPECIAL_BALL_RADIUS_SCALE);
    // The mixed colour stays the colour name, also under a crystal or antimatter special.
    GameBall ball(spawn, direction.normalized() * speed, speed, radius, mixed_color, false);
    ball.special_kind = special_kind;
    ball.special_hp = 1;
    if (special_kind == SPECIAL_CRYSTAL) {
        ball.special_hp = CRYSTAL_BALL_HP;
        ball.radius = LAUNCH_RADIUS * CRYSTAL_BALL_RADIUS_SCALE;
    }
    balls.push_back(ball);
    _record(event::LauncherFired{partner_color});
    _record(event::MixedShot{spawn, mixed_color});
}

}  // namespace kw
