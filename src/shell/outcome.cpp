// SPDX-License-Identifier: MIT
// Winning, losing, the coin reward and the failed dialog's action.
#include <fmt/printf.h>

#include <algorithm>
#include <cmath>

#include "shell/main.h"
#include "shell/rewards.h"

namespace kw {

namespace {
// Halves away from zero, as every rounded figure of the game.
int round_half_away(double x) { return int(std::round(x)); }
}  // namespace

// Only shot balls count, and one spiralling into the black hole still does until it leaves the
// list, so the level can't be lost before it is gone.
bool Main::_has_active_launcher_balls() const {
    return std::any_of(balls.begin(), balls.end(), [](const GameBall& b) { return !b.is_target; });
}

// Starts the countdown to the win and pays nothing yet. The pending flag makes later calls return
// early, so the delay is set once and not restarted.
void Main::_check_level_complete() {
    if (level_complete || level_complete_pending) return;
    if (_remaining_target_count() > 0) return;
    if (_furball_alive()) return;
    level_complete_pending = true;
    level_complete_delay_timer = LEVEL_COMPLETE_DELAY_SECONDS;
    platform.canvas().decode_before_drawn(level_later_images());  // the complete panel's, when the delay is over
    // The next level's intro, if it has one, shows on its first frame.
    dialog_panel_for_next_level = _level_intro_for_level(_next_level_number()).has_value();
    if (dialog_panel_for_next_level) _decode_dialog_panel_soon();
}

// Rebuilds the list instead of erasing while looping; each dropped ball bursts where it stood.
void Main::_clear_remaining_launcher_balls() {
    std::vector<GameBall> kept;
    for (const GameBall& b : balls) {
        if (b.is_target) kept.push_back(b);
        else _create_explosion(b.position, b.color_name);
    }
    balls = std::move(kept);
}

void Main::_finalize_level_complete() {
    level_complete_pending = false;
    // A second pass would pay the coins again.
    if (level_complete) return;
    _clear_remaining_launcher_balls();
    level_complete = true;
    _clear_drag();
    // Must come before the save below, which copies coin_count at the moment it is called.
    _award_level_coins();
    _start_level_complete_panel();
    _start_victory_music();
    // Saving the next level's number means quitting on the complete panel doesn't lose the win.
    _save_progress(_next_level_number());
    prompt_text.clear();
}

int level_base_coin_reward(int level) { return COIN_BASE_REWARD + level * COIN_LEVEL_STEP; }

// Both the bonus and its cap are rounded before they are compared. The product in the example pays
// 85, where an exact 85.5 would round up to 86, so regrouping the factors can change a payout.
int level_perfect_coin_bonus(int base, int perfect_hits) {
    // Left to right in double precision: 95 * 0.18 * 5 is just below 85.5.
    return std::min(round_half_away(base * PERFECT_BONUS_RATE * perfect_hits),
                    round_half_away(base * PERFECT_BONUS_CAP_RATE));
}

// The cap limits only the upper side: a negative shot count would give a negative bonus, so
// level_reward clamps it first.
int level_remaining_shot_bonus(int base, int remaining_shots) {
    return std::min(round_half_away(base * REMAINING_SHOT_BONUS_RATE * remaining_shots),
                    round_half_away(base * REMAINING_SHOT_BONUS_CAP_RATE));
}

LevelReward level_reward(int level, int perfect_hits, int remaining_shots) {
    LevelReward r;
    r.base = level_base_coin_reward(level);
    r.perfect_bonus = level_perfect_coin_bonus(r.base, perfect_hits);
    r.remaining_shots = std::max(0, remaining_shots);
    r.shot_bonus = level_remaining_shot_bonus(r.base, r.remaining_shots);
    r.total = r.base + r.perfect_bonus + r.shot_bonus;
    return r;
}

// Linear in both arguments: each purchase raises the next price by EXTRA_SHOT_REPEAT_COST,
// whatever the level.
int extra_shot_cost(int level, int purchases_so_far) {
    return EXTRA_SHOT_BASE_COST + level * EXTRA_SHOT_LEVEL_COST + purchases_so_far * EXTRA_SHOT_REPEAT_COST;
}

void Main::_award_level_coins() {
    const LevelReward r = level_reward(current_level, level_perfect_hits, _shots_remaining());
    last_level_base_reward = r.base;
    last_level_perfect_bonus = r.perfect_bonus;
    last_level_remaining_shots = r.remaining_shots;
    last_level_shot_bonus = r.shot_bonus;
    last_level_reward = r.total;
    // Taken before the reward is added, so it holds the balance from before the win.
    last_level_coin_start = coin_count;
    coin_count = std::max(coin_count + r.total, 0);
}

void Main::_check_level_failed() {
    if (level_complete || level_failed) return;
    // Clearing the last target with the last shot is a win, even while the completion delay still
    // runs.
    if (_remaining_target_count() == 0) return;
    if (shots_used < shot_limit) return;
    // A ball still moving may yet hit the remaining targets.
    if (_has_active_launcher_balls()) return;
    level_failed = true;
    _clear_drag();
    _layout_level_failed_dialog();
    // Recorded once per loss, since level_failed stops the next call; the reaction to it plays the
    // warning sound.
    _record(event::LevelLost{});
}

int Main::_extra_shot_cost() const { return extra_shot_cost(current_level, extra_shot_purchases); }

// Exactly the price is enough to buy. With fewer coins the same press starts the level over and
// takes none.
void Main::_handle_failed_level_press() {
    // Fixed before the purchase count goes up, which would raise the price.
    const int cost = _extra_shot_cost();
    if (coin_count >= cost) {
        coin_count -= cost;
        shot_limit += EXTRA_SHOTS_PER_BUY;
        extra_shot_purchases += 1;
        // Play resumes with the balls as they are, and running out of shots again can fail the
        // level again.
        level_failed = false;
        level_failed_dialog_rect = {};
        level_failed_ok_rect = {};
        // Stores the reduced coin count at once, still under the current level.
        _save_progress(current_level);
        _pulse_prompt(fmt::sprintf(_t("+%d shots bought."), EXTRA_SHOTS_PER_BUY));
    } else {
        _start_level();
    }
}

}  // namespace kw
