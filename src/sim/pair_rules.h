// SPDX-License-Identifier: MIT
// What happens between two touching balls, as calculations over the two
// records alone: whether they pop, how they are pushed apart, how they
// bounce, and how a player ball's contacts wear it out. Main's pair pass
// decides which case applies and adds sound, effects and the random way out
// of a ball stopped dead (keeping speed needs the shared generator).
#pragma once

#include "platform/types.h"
#include "sim/game_ball.h"

namespace kw {

// Plain and mixed player balls slow down with drag and lose speed at every
// contact; targets, specials and the furball keep theirs.
bool ball_speed_decays(const GameBall& ball);

// One contact's loss of speed; at or below the alive speed the ball stops.
void apply_restitution(GameBall& ball);

// Loudness of a contact from the two velocities, 0.32 to 1.
double pair_collision_intensity(Vec2 velocity_a, Vec2 velocity_b);

// Contacts a player ball may make before it is spent; -1 for no limit.
int player_ball_contact_limit(const GameBall& ball);

// A contact of a player ball; a crystal loses one impact with it.
void register_player_ball_contact(GameBall& ball);

// A player ball and a target it pops or damages: same colour, a crystal on
// anything, a missile on its own colour, never antimatter.
bool can_pop_pair(const GameBall& a, const GameBall& b);

struct PairContact {
    Vec2 normal;           // unit, from a towards b
    double closing_speed;  // > 0 when the two move into each other
};

// Pushes two overlapping balls apart along the line of their centres, half
// the overlap each; `offset` is b minus a and `distance` its length.
PairContact separate_pair(GameBall& a, GameBall& b, Vec2 offset, double distance, double radius_sum);

// The bounce of two balls that close in: player balls count the contact and
// lose speed, targets exchange the normal part of the velocity, player balls
// mirror theirs, and both spin from the sliding part. Velocities are left at
// their new direction; the caller rescales them to the kept speed.
void bounce_pair(GameBall& a, GameBall& b, const PairContact& contact);

// A player ball that survives hitting a target is set 2 px clear of it and
// mirrored off it; the caller rescales the velocity to the kept speed.
void bounce_off_target(GameBall& player, const GameBall& target);

}  // namespace kw
