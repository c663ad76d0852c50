// SPDX-License-Identifier: MIT
// Merged targets and their spikes (levels 21 and up): two unmerged targets of
// one colour that touch become one large target with full hit points and a
// ring of six spikes. The spikes cycle out, retract and rest; while they are
// out they destroy the player balls that touch the target, each one breaking
// a spike. The pair pass tries a merge first, and the
// spikes after the furball.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "shell/main.h"
#include "sim/merge_rules.h"

namespace kw {

// ---- Merging --------------------------------------------------------------

bool targets_can_merge(const GameBall& a, const GameBall& b, bool merging_level, bool mixing_level) {
    if (!merging_level) return false;
    if (!a.is_target || !b.is_target) return false;
    if (a.merged_target || b.merged_target) return false;
    if (a.color_name != b.color_name) return false;
    // On the mixing levels every target is mixed; only those may merge there.
    if (mixing_level && !is_mixed_color(a.color_name)) return false;
    return true;
}

void merge_targets(GameBall& a, const GameBall& b, Vec2 contact, const std::function<double()>& random_angle) {
    a.position = contact;
    // Size and hit points: full, whatever the two had.
    a.radius = TARGET_RADIUS * MERGED_TARGET_RADIUS_MULTIPLIER;
    a.max_hp = std::max({TARGET_HP_MAX, a.max_hp, b.max_hp});
    a.hp = TARGET_HP_MAX;
    a.wall_charge_count = std::max(a.wall_charge_count, b.wall_charge_count);
    // The spikes come out at once.
    a.merged_target = true;
    a.spike_state = "out";
    a.spike_timer = SPIKE_OUT_SECONDS;
    a.spike_count = SPIKE_COUNT_MAX;
    // The mean speed, along the two velocities' sum; a random way out when
    // they cancel. The target holds this speed from now on.
    const double speed = std::clamp((a.speed + b.speed) / 2.0, MERGED_TARGET_MIN_SPEED, MERGED_TARGET_MAX_SPEED);
    const Vec2 sum = a.velocity + b.velocity;
    const Vec2 direction = sum.length_squared() < 0.001 ? Vec2::from_angle(random_angle()) : sum.normalized();
    a.speed = speed;
    a.velocity = direction * speed;
}

bool Main::_can_merge_target_pair(const GameBall& a, const GameBall& b) const {
    return targets_can_merge(a, b, _level_has_target_merging(), _level_has_color_mixing());
}

void Main::_merge_target_pair(GameBall& a, GameBall& b, int index_b, Vec2 contact, std::set<int>& removed) {
    // a, the earlier in the list, survives at the contact point.
    removed.insert(index_b);
    merge_targets(a, b, contact, [this] { return _randf_range(0.0, 2.0 * std::numbers::pi); });
    // Twice the radius may reach past a wall.
    _clamp_ball_inside_arena(a);
    _record(event::TargetsMerged{contact, a.color_name});
}

bool Main::_try_merge_pair(int i, int j, std::set<int>& removed) {
    GameBall& a = balls[std::size_t(i)];
    GameBall& b = balls[std::size_t(j)];
    if (!_can_merge_target_pair(a, b)) return false;
    _merge_target_pair(a, b, j, (a.position + b.position) * 0.5, removed);
    return true;
}

// ---- The spike cycle --------------------------------------------------------

void step_spike_cycle(GameBall& ball, double delta) {
    ball.spike_timer -= delta;
    if (ball.spike_timer > 0.0) return;
    // The overshoot is dropped: each state starts with its full time.
    if (ball.spike_state == "out") {
        ball.spike_state = "retract";
        ball.spike_timer = SPIKE_RETRACT_SECONDS;
    } else if (ball.spike_state == "retract") {
        ball.spike_state = "cooldown";
        ball.spike_timer = SPIKE_COOLDOWN_SECONDS;
    } else {
        ball.spike_state = "out";
        ball.spike_timer = SPIKE_OUT_SECONDS;
        ball.spike_count = SPIKE_COUNT_MAX;
    }
}

void Main::_step_merged_target_spikes(double delta) {
    for (GameBall& ball : balls)
        if (ball.is_target && ball.merged_target) step_spike_cycle(ball, delta);
}

double spike_extension(const GameBall& ball) {
    // They grow over the first 0.3 s of "out" and shrink over the 0.3 s of "retract".
    if (ball.spike_state == "out")
        return std::clamp((SPIKE_OUT_SECONDS - ball.spike_timer) / SPIKE_RETRACT_SECONDS, 0.0, 1.0);
    if (ball.spike_state == "retract") return std::clamp(ball.spike_timer / SPIKE_RETRACT_SECONDS, 0.0, 1.0);
    return 0.0;
}

bool target_spikes_active(const GameBall& ball) {
    // Active from the first instant of "out", while still growing; never while retracting.
    return ball.is_target && ball.merged_target && ball.spike_state == "out" && ball.spike_count > 0;
}

// ---- Spike hits -------------------------------------------------------------

bool spiked_target_blocks(const GameBall& a, const GameBall& b) {
    if (a.is_target == b.is_target) return false;
    const GameBall& launcher = a.is_target ? b : a;
    const GameBall& target = a.is_target ? a : b;
    // A missile ignores the spikes; a furball never gets here (the furball's
    // case of the pair pass comes first).
    if (launcher.special_kind == SPECIAL_MISSILE) return false;
    return target_spikes_active(target);
}

void Main::_resolve_spike_hit(GameBall& a, GameBall& b, int index_a, int index_b, Vec2 contact,
                              std::set<int>& removed) {
    const bool a_is_launcher = !a.is_target;
    GameBall& launcher = a_is_launcher ? a : b;
    GameBall& target = a_is_launcher ? b : a;
    const int launcher_index = a_is_launcher ? index_a : index_b;
    // One spike breaks; no hit point and no perfect hit.
    target.spike_count = std::max(target.spike_count - 1, 0);
    // No collision sound: the burst brings its own.
    _record(event::BallPopped{contact, launcher.color_name});
    if (launcher.special_kind == SPECIAL_CRYSTAL) {
        // The crystal loses an impact and, if it holds, bounces off.
        launcher.collision_count += 1;
        _crystal_absorb_impact(launcher, launcher_index, removed);
        if (!removed.count(launcher_index)) _separate_surviving_launcher_from_target(launcher, target);
        return;
    }
    // Every other player ball is destroyed on the spikes.
    removed.insert(launcher_index);
}

bool Main::_try_spike_pair(int i, int j, std::set<int>& removed) {
    GameBall& a = balls[std::size_t(i)];
    GameBall& b = balls[std::size_t(j)];
    if (!spiked_target_blocks(a, b)) return false;
    _resolve_spike_hit(a, b, i, j, (a.position + b.position) * 0.5, removed);
    return true;
}

}  // namespace kw
