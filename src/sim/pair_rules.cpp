// SPDX-License-Identifier: MIT
#include "sim/pair_rules.h"

#include <algorithm>

#include "launcher/launcher_constants.h"
#include "sim/colors.h"
#include "sim/sim_constants.h"

namespace kw {

namespace {
// Works out what a contact does to the ball records alone, without touching the ball list or
// recording events. For a bounce, separate_pair comes first and yields the normal from a to b and
// the closing speed; bounce_pair then uses both and expects that speed to be positive. Restitution
// changes only the speed field, so the caller has to rescale velocity afterwards.
constexpr double COLLISION_INTENSITY_SPEED = LAUNCH_MAX_SPEED * 1.25;  // 1354.6875
double cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }
}  // namespace

bool ball_speed_decays(const GameBall& ball) {
    return !ball.is_target && ball.special_kind.empty() && !ball.is_furball;
}

void apply_restitution(GameBall& ball) {
    ball.speed *= PLAYER_BALL_BOUNCE_RESTITUTION;
    // Multiplying alone would only creep towards 0; the cut-off gives the expiry a definite stop.
    if (ball.speed <= PLAYER_BALL_MIN_ALIVE_SPEED) ball.speed = 0.0;
}

double pair_collision_intensity(Vec2 velocity_a, Vec2 velocity_b) {
    // A relative speed of about 677 gives 0.5.
    return std::clamp((velocity_a - velocity_b).length() / COLLISION_INTENSITY_SPEED, 0.32, 1.0);
}

int player_ball_contact_limit(const GameBall& ball) {
    // -1 stands for no contact limit.
    if (ball.is_furball || ball.special_kind == SPECIAL_CRYSTAL || ball.special_kind == SPECIAL_MISSILE) return -1;
    if (ball.special_kind.empty() && is_mixed_color(ball.color_name)) return MIXED_LAUNCHER_COLLISIONS;
    return MAX_LAUNCHER_COLLISIONS;
}

void register_player_ball_contact(GameBall& ball) {
    ball.collision_count += 1;
    // A crystal loses an impact silently here; at 0 it shatters at expiry.
    if (ball.special_kind == SPECIAL_CRYSTAL) ball.special_hp -= 1;
}

bool can_pop_pair(const GameBall& a, const GameBall& b) {
    if (a.is_target == b.is_target) return false;
    const GameBall& player = a.is_target ? b : a;
    const GameBall& target = a.is_target ? a : b;
    if (player.special_kind == SPECIAL_MISSILE) return player.color_name == target.color_name;
    if (player.special_kind == SPECIAL_CRYSTAL) return true;
    if (player.special_kind == SPECIAL_ANTIMATTER) return false;
    return player.color_name == target.color_name;
}

PairContact separate_pair(GameBall& a, GameBall& b, Vec2 offset, double distance, double radius_sum) {
    // Nearly coincident centres give no usable direction, so a fixed one avoids dividing by almost
    // 0.
    const Vec2 n = distance < 0.001 ? Vec2{1.0, 0.0} : offset / distance;
    const double overlap = std::max(radius_sum - distance, 0.0);
    // Each ball takes half: at distance 30 with a radius sum of 40, both move 5.
    a.position -= n * (overlap / 2.0);
    b.position += n * (overlap / 2.0);
    return {n, a.velocity.dot(n) - b.velocity.dot(n)};
}

void bounce_pair(GameBall& a, GameBall& b, const PairContact& contact) {
    const Vec2 n = contact.normal;
    const double p = contact.closing_speed;
    if (!a.is_target) register_player_ball_contact(a);
    if (!b.is_target) register_player_ball_contact(b);
    if (ball_speed_decays(a)) apply_restitution(a);
    if (ball_speed_decays(b)) apply_restitution(b);
    // Two targets swap their speeds along the normal: 100 and -50 close at 150 and become -50 and
    // 100. A player ball is mirrored instead, and only if it is heading into the other.
    if (a.is_target) a.velocity = a.velocity - n * p;
    else if (a.velocity.dot(n) > 0.0) a.velocity = a.velocity - n * (2.0 * a.velocity.dot(n));
    if (b.is_target) b.velocity = b.velocity + n * p;
    else if (b.velocity.dot(n) < 0.0) b.velocity = b.velocity - n * (2.0 * b.velocity.dot(n));
    const double t = cross(a.velocity - b.velocity, n);
    a.spin_velocity = -t / std::max(a.radius, 1.0) * 0.35;
    b.spin_velocity = t / std::max(b.radius, 1.0) * 0.35;
}

void bounce_off_target(GameBall& player, const GameBall& target) {
    const Vec2 offset = player.position - target.position;
    const Vec2 n = offset.length_squared() < 0.001 ? Vec2{0.0, -1.0} : offset.normalized();
    // Only the player ball moves. The extra 2 leaves a gap, so the pair no longer counts as
    // touching.
    player.position = target.position + n * (player.radius + target.radius + 2.0);
    player.velocity = player.velocity - n * (2.0 * player.velocity.dot(n));
}

}  // namespace kw
