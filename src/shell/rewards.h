// SPDX-License-Identifier: MIT
// The coins of a won level and the price of extra shots, as calculations
// over plain numbers. Main's outcome members feed them the level's record.
#pragma once

namespace kw {

struct LevelReward {
    int base = 0;
    int perfect_bonus = 0;
    int remaining_shots = 0;  // never negative
    int shot_bonus = 0;
    int total = 0;
};

int level_base_coin_reward(int level);
// Each bonus is a share of the base per perfect hit or unused shot, capped.
int level_perfect_coin_bonus(int base, int perfect_hits);
int level_remaining_shot_bonus(int base, int remaining_shots);
LevelReward level_reward(int level, int perfect_hits, int remaining_shots);

// The price of the next three extra shots: dearer on later levels and with
// every purchase already made on this attempt.
int extra_shot_cost(int level, int purchases_so_far);

}  // namespace kw
