// SPDX-License-Identifier: MIT
// The pair pass: popping, damage, perfect hits and bounces; then the expiry
// of spent player balls.
#include <algorithm>
#include <cmath>

#include "shell/main.h"
#include "sim/pair_rules.h"

namespace kw {

// Walks the ball list pair by pair and hands each touching pair to the first case that claims it,
// with a plain bounce as the last resort. Balls that die are noted by index in a shared set
// instead of being erased, so indices and references hold until the list is rebuilt after the
// loops. The expiry is a separate pass that reads the contact counts, speeds and crystal hit
// points left by walls and pairs, so it has to follow the pair pass.
double Main::_ball_collision_intensity(const GameBall& a, const GameBall& b) {
    return pair_collision_intensity(a.velocity, b.velocity);
}

void Main::_apply_restitution(GameBall& ball) { apply_restitution(ball); }

void Main::_resolve_ball_collisions() {
    std::set<int> removed;
    const int n = int(balls.size());
    for (int i = 0; i < n; ++i) {
        for (int j = i + 1; j < n; ++j) {
            // Ball i may have died against an earlier j, which ends its row; a dead j only skips
            // this one pair.
            if (removed.count(i)) break;
            if (removed.count(j)) continue;
            GameBall& a = balls[std::size_t(i)];
            GameBall& b = balls[std::size_t(j)];
            if (a.swallow_timer >= 0.0 || b.swallow_timer >= 0.0) continue;
            const Vec2 d = b.position - a.position;
            const double distance = d.length();
            const double radius_sum = a.radius + b.radius;
            if (distance > radius_sum) continue;
            // The order decides the outcome: spikes come before the pop test, so a shot of the
            // target's own colour still breaks on active spikes instead of popping it.
            if (_try_merge_pair(i, j, removed)) continue;
            if (_try_furball_pair(i, j, removed)) continue;
            if (_try_spike_pair(i, j, removed)) continue;
            if (_can_pop_pair(a, b)) {
                _record(event::BallsCollided{_ball_collision_intensity(a, b)});
                _resolve_launcher_target_hit(a, b, i, j, (a.position + b.position) * 0.5, removed);
                continue;
            }
            // A missile of the target's own colour has already been taken by the pop test above.
            if (_is_missile_pass_through(a, b)) continue;
            _bounce_different_colors(a, b, d, distance, radius_sum);
        }
    }
    // With nothing removed, the list stays as it is and the win check is not run.
    if (removed.empty()) return;
    std::vector<GameBall> survivors;
    survivors.reserve(balls.size() - removed.size());
    for (int i = 0; i < n; ++i)
        if (!removed.count(i)) survivors.push_back(std::move(balls[std::size_t(i)]));
    balls = std::move(survivors);
    _enforce_launcher_color_caps();
    _check_level_complete();
}

bool Main::_can_pop_pair(const GameBall& a, const GameBall& b) const { return can_pop_pair(a, b); }

// Must run before the hit raises collision_count. Wall contacts count too: a shot that touched a
// wall first arrives with 1 and earns nothing.
void Main::_maybe_spawn_perfect(const GameBall& launcher, const GameBall& target, Vec2 contact) {
    if (launcher.collision_count != 0) return;
    level_perfect_hits += 1;
    _record(event::PerfectHit{contact, target.color_name});
}

// Expects exactly one of the two to be a target, which _can_pop_pair has ensured; the roles are
// read from a alone.
void Main::_resolve_launcher_target_hit(GameBall& a, GameBall& b, int index_a, int index_b, Vec2 contact,
                                        std::set<int>& removed) {
    const bool a_is_launcher = !a.is_target;
    GameBall& launcher = a_is_launcher ? a : b;
    GameBall& target = a_is_launcher ? b : a;
    const int launcher_index = a_is_launcher ? index_a : index_b;
    const int target_index = a_is_launcher ? index_b : index_a;

    // First, so that a first-contact hit that only damages is perfect too.
    _maybe_spawn_perfect(launcher, target, contact);

    if (launcher.special_kind == SPECIAL_MISSILE) {
        _missile_impact(launcher, target, launcher_index, target_index, contact, removed);
        return;
    }
    if (launcher.special_kind == SPECIAL_CRYSTAL) {
        launcher.collision_count += 1;
        if (_level_has_target_hp()) _damage_target_ball(target, contact);
        else target.hp = 0;
        if (target.hp <= 0) {
            removed.insert(target_index);
            _record(event::BallPopped{contact, target.color_name});
        }
        _crystal_absorb_impact(launcher, launcher_index, removed);
        // Absorbing the impact may have put the crystal in the removed set; only a surviving one
        // is pushed clear.
        if (!removed.count(launcher_index)) _separate_surviving_launcher_from_target(launcher, target);
        return;
    }
    // With hp 2 the target drops to 1 and the shot bounces off; with hp 1 it drops to 0 and both
    // go.
    if (_level_has_target_hp()) {
        _damage_target_ball(target, contact);
        if (target.hp <= 0) {
            removed.insert(launcher_index);
            removed.insert(target_index);
            _record(event::BallPopped{contact, target.color_name});
        } else {
            launcher.collision_count += 1;
            // Before the separation, which ends by rescaling velocity to the reduced speed.
            _apply_restitution(launcher);
            _separate_surviving_launcher_from_target(launcher, target);
        }
        return;
    }
    removed.insert(launcher_index);
    removed.insert(target_index);
    _record(event::BallPopped{contact, target.color_name});
}

void Main::_damage_target_ball(GameBall& target, Vec2 point) {
    target.hp = std::max(target.hp - 1, 0);
    _record(event::TargetDamaged{point});
}

void Main::_separate_surviving_launcher_from_target(GameBall& launcher, const GameBall& target) {
    bounce_off_target(launcher, target);
    _keep_ball_speed(launcher);
}

void Main::_bounce_different_colors(GameBall& a, GameBall& b, Vec2 offset, double distance, double radius_sum) {
    const PairContact contact = separate_pair(a, b, offset, distance, radius_sum);
    // Balls already moving apart are still pushed out of overlap, but get no sound, contact count
    // or velocity change.
    if (contact.closing_speed <= 0.0) return;
    _record(event::BallsCollided{_ball_collision_intensity(a, b)});
    bounce_pair(a, b, contact);
    _keep_ball_speed(a);
    _keep_ball_speed(b);
}

int Main::_launcher_collision_limit(const GameBall& ball) { return player_ball_contact_limit(ball); }

void Main::_expire_spent_launcher_balls() {
    std::vector<GameBall> spent;
    std::vector<GameBall> survivors;
    survivors.reserve(balls.size());
    for (GameBall& ball : balls) {
        bool is_spent = false;
        // A ball the black hole has caught is out of play: it vanishes at the
        // end of its swallow, never as a spent shot.
        if (!ball.is_target && ball.swallow_timer < 0.0) {
            const int limit = _launcher_collision_limit(ball);
            // A negative limit means no limit on contacts.
            if (limit >= 0 && ball.collision_count >= limit) is_spent = true;
            if (ball.special_kind == SPECIAL_CRYSTAL && ball.special_hp <= 0) is_spent = true;
            if (_ball_speed_decays(ball) && ball.speed <= 0.01) is_spent = true;
            if (ball.special_kind == SPECIAL_MISSILE && _target_count_for_color(ball.color_name) == 0) is_spent = true;
        }
        (is_spent ? spent : survivors).push_back(ball);
    }
    if (!spent.empty()) {
        // The list is replaced before the effects are recorded; the loop reads the copies in
        // spent.
        balls = std::move(survivors);
        for (const GameBall& ball : spent) {
            _record(event::ShotExpired{ball.position, ball.color_name, ball.radius, ball.special_kind == SPECIAL_CRYSTAL});
            _unlock_tutorial_retry(ball.color_name);
        }
    }
    _check_level_failed();
}

}  // namespace kw
