// SPDX-License-Identifier: MIT
// The special balls' own rules: the crystal's impacts, the missile's homing,
// pass-through and blast, and the furball that wipes out whatever target it
// touches and bursts a few seconds later. The antimatter ball needs nothing
// here: it bounces like any ball and only matters to the black hole.
#include <algorithm>
#include <string>

#include "shell/main.h"

namespace kw {

// ---- Crystal ball -------------------------------------------------------

void Main::_crystal_absorb_impact(GameBall& crystal, int index, std::set<int>& removed) {
    crystal.special_hp -= 1;
    _record(event::CrystalImpact{crystal.position, crystal.special_hp});
    if (crystal.special_hp > 0) return;
    removed.insert(index);
    _record(event::CrystalShattered{crystal.position, crystal.radius});
}

// ---- Missile --------------------------------------------------------------

const GameBall* Main::_missile_target_for(const GameBall& missile) const {
    const GameBall* best = nullptr;
    double best_d2 = 0.0;
    for (const GameBall& ball : balls) {
        if (!ball.is_target || ball.color_name != missile.color_name) continue;
        const double d2 = (ball.position - missile.position).length_squared();
        // Strictly nearer wins, so a tie goes to the target earlier in the list.
        if (!best || d2 < best_d2) {
            best = &ball;
            best_d2 = d2;
        }
    }
    return best;
}

void Main::_step_missile_tracking(GameBall& missile, double delta) {
    const GameBall* target = _missile_target_for(missile);
    if (!target) return;  // it expires at the end of this step
    const Vec2 offset = target->position - missile.position;
    if (offset.length_squared() < 0.001) return;
    // It turns fully toward its target every step: no turning radius, only
    // the speed builds up.
    missile.speed = std::min(missile.speed + MISSILE_ACCEL * delta, MISSILE_MAX_SPEED);
    missile.velocity = offset.normalized() * missile.speed;
}

bool Main::_is_missile_pass_through(const GameBall& a, const GameBall& b) const {
    auto passes = [](const GameBall& missile, const GameBall& other) {
        return !missile.is_target && missile.special_kind == SPECIAL_MISSILE &&
               !(other.is_target && other.color_name == missile.color_name);
    };
    return passes(a, b) || passes(b, a);
}

void Main::_missile_impact(GameBall&, GameBall& target, int index_missile, int index_target, Vec2,
                           std::set<int>& removed) {
    // The blast is centred on the target, not on where the two touched.
    const Vec2 centre = target.position;
    removed.insert(index_missile);
    removed.insert(index_target);
    _record(event::MissileBlast{centre, target.color_name});
    for (int k = 0; k < int(balls.size()); ++k) {
        if (removed.count(k)) continue;
        GameBall& other = balls[std::size_t(k)];
        if (!other.is_target) continue;
        if ((other.position - centre).length() > MISSILE_BLAST_RADIUS + other.radius) continue;
        _damage_target_ball(other, other.position);
        if (other.hp <= 0) {
            removed.insert(k);
            _record(event::BallPopped{other.position, other.color_name});
        }
    }
}

// ---- Furball --------------------------------------------------------------

bool Main::_furball_alive() const {
    return std::any_of(balls.begin(), balls.end(), [](const GameBall& b) { return !b.is_target && b.is_furball; });
}

bool Main::_furball_hits_target(const GameBall& a, const GameBall& b) const {
    return (a.is_target && !b.is_target && b.is_furball) || (b.is_target && !a.is_target && a.is_furball);
}

void Main::_resolve_furball_hit(GameBall& a, GameBall& b, int index_a, int index_b, std::set<int>& removed) {
    GameBall& furball = a.is_target ? b : a;
    const GameBall& target = a.is_target ? a : b;
    const int target_index = a.is_target ? index_a : index_b;
    // The fuse starts at the first target it meets.
    if (furball.furball_life < 0.0) furball.furball_life = PINK_FURBALL_LIFETIME;
    furball.collision_count += 1;
    removed.insert(target_index);
    _record(event::BallPopped{target.position, target.color_name});
}

bool Main::_try_furball_pair(int i, int j, std::set<int>& removed) {
    GameBall& a = balls[std::size_t(i)];
    GameBall& b = balls[std::size_t(j)];
    if (!_furball_hits_target(a, b)) return false;
    _resolve_furball_hit(a, b, i, j, removed);
    return true;
}

void Main::_step_furball_lifetimes(double delta) {
    std::vector<bool> bursts(balls.size(), false);
    bool any_burst = false;
    for (std::size_t i = 0; i < balls.size(); ++i) {
        GameBall& ball = balls[i];
        if (ball.is_target || !ball.is_furball || ball.furball_life < 0.0) continue;
        ball.furball_life -= delta;
        if (ball.furball_life <= 0.0) bursts[i] = any_burst = true;
    }
    if (!any_burst) return;
    std::vector<GameBall> survivors;
    survivors.reserve(balls.size());
    for (std::size_t i = 0; i < balls.size(); ++i) {
        if (bursts[i]) _record(event::FurballBurst{balls[i].position, balls[i].radius});
        else survivors.push_back(std::move(balls[i]));
    }
    balls = std::move(survivors);
    if (!_furball_alive()) _record(event::FurballsGone{});
    _check_level_complete();
    _check_level_failed();
}

}  // namespace kw
