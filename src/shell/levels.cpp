// SPDX-License-Identifier: MIT
// The level catalogue, the level start and the spawning of targets.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "shell/main.h"

namespace kw {

namespace {
// Sets up a level from its number: tables and thresholds decide the shot limit, the rules in force
// and the targets. _start_level is the common path, also for _start_next_level: it settles the
// number, refreshes the layout, clears what the last run left and then spawns. That order matters,
// since target positions are fractions of the arena and the rule queries read current_level. The
// spawners differ in colours and positions, but all of them end in _spawn_target_ball, which adds
// one moving ball to the shared list.
int clamp_level(int level) { return std::clamp(level, 1, LEVEL_COUNT); }
}  // namespace

int Main::_base_shot_limit_for_level(int level) {
    // Levels count from 1 and the table from 0. A number outside the range takes the first or last
    // level's limit instead of reading past the table.
    return LEVEL_SHOT_LIMITS[std::size_t(clamp_level(level) - 1)] + SHOT_LIMIT_BONUS;
}

int Main::_shots_remaining() const { return std::max(0, shot_limit - shots_used); }

bool Main::_level_has_wall_recolor() const { return current_level >= 6; }
bool Main::_level_has_target_hp() const { return current_level >= 11; }
bool Main::_level_has_black_holes() const {
    // Holes appear from the first threshold on, apart from two gaps: each runs from the start of
    // merging or mixing up to, but not including, that feature's own black hole threshold.
    return current_level >= BLACK_HOLE_LEVEL_START &&
           (current_level < TARGET_MERGE_LEVEL_START || current_level >= TARGET_MERGE_BLACK_HOLE_LEVEL_START) &&
           (current_level < COLOR_MIX_LEVEL_START || current_level >= COLOR_MIX_BLACK_HOLE_LEVEL_START);
}
bool Main::_level_has_target_merging() const { return current_level >= TARGET_MERGE_LEVEL_START; }
bool Main::_level_has_color_mixing() const { return current_level >= COLOR_MIX_LEVEL_START; }

int Main::_remaining_target_count() const {
    // The list can hold balls that are not targets, so its size would not do as the count.
    return int(std::count_if(balls.begin(), balls.end(), [](const GameBall& b) { return b.is_target; }));
}

void Main::_start_level() {
    // 1, 2: leave the menu; a quit from here resumes at this level's start.
    if (menu_active) {  // a level played again keeps its pictures
        platform.canvas().screen_changed();
        _rest_images(menu_only_images());
    }
    platform.canvas().rest_images(level_later_images());
    menu_active = false;
    // Clamped before it is saved, so that the stored progress and the lookups below both use a
    // level that exists.
    current_level = clamp_level(current_level);
    _save_progress(current_level);
    _play_bgm(_level_bgm_stream(current_level));
    _update_layout();
    balls.clear();
    particles.clear();
    frame_events.clear();
    _clear_floating_texts();
    drag_active = false;
    drag_color.clear();
    drag_mix_locked = false;
    tutorial_step = 0;
    level_complete = false;
    level_complete_pending = false;
    level_complete_delay_timer = 0.0;
    _fade_out_victory_music();
    level_failed = false;
    game_paused = false;
    _clear_powerup_confirm();
    _clear_trial_end_dialog();
    shots_used = 0;
    // Set afresh from the table, so nothing added to the limit during the previous run carries
    // over.
    shot_limit = _base_shot_limit_for_level(current_level);
    extra_shot_purchases = 0;
    // 13: an unfired special is lost; the furball and aimer charges carry over.
    armed_special_kind.clear();
    powerup_scroll_offset = 0.0;
    _clear_powerup_touch();
    // The layout above still had the old level's scroll in it.
    _layout_powerup_slots();
    target_freeze_timer = 0.0;
    pending_color_bombs.clear();
    _stop_level_loops();
    black_hole_enabled = _level_has_black_holes();
    black_hole_active = false;
    black_hole_timer = 0.0;
    black_hole_respawn_cooldown = 0.0;
    level_perfect_hits = 0;
    last_level_reward = 0;
    last_level_base_reward = 0;
    last_level_perfect_bonus = 0;
    last_level_remaining_shots = 0;
    last_level_shot_bonus = 0;
    last_level_coin_start = coin_count;
    _clear_level_complete_panel();
    invalid_prompt_timer = 0.0;
    // Resets the flags but keeps the colour keys in the map.
    for (auto& [color, fired] : shots_fired) fired = false;
    tutorial_colors_fired.clear();
    _spawn_level_targets();
    // 23: after the targets, since the hole keeps clear of them.
    if (black_hole_enabled) _spawn_black_hole();
    _start_level_intro_if_needed();
    _clear_powerup_help();
    _update_prompt();
    _warm_up_effects();
}

// The last level is followed by level 1.
int Main::_next_level_number() const { return current_level >= LEVEL_COUNT ? 1 : current_level + 1; }

void Main::_start_next_level() {
    current_level = _next_level_number();
    _save_progress(current_level);
    _start_level();
}

void Main::_spawn_level_targets() {
    const int n = LEVEL_TARGET_COUNTS[std::size_t(clamp_level(current_level) - 1)];
    if (current_level == 1) {
        _spawn_tutorial_targets();
    } else if (_level_has_color_mixing()) {
        _spawn_color_mix_targets(n);
    } else {
        std::vector<std::string> colors;
        // Deals the three colours in turn, so their counts differ by at most one: seven targets
        // give 3, 2 and 2.
        for (int i = 0; i < n; ++i) colors.emplace_back(COLOR_ORDER[std::size_t(i % 3)]);
        _spawn_grid_targets(n, 0.12, 0.48, 12.0, 10.0, colors);
    }
}

void Main::_spawn_grid_targets(int count, double top_frac, double span_frac, double jitter_x,
                               double jitter_y, const std::vector<std::string>& colors) {
    const int columns = count <= 9 ? 3 : 4;
    // Rounds up so that a part-filled last row still counts: 10 targets in 4 columns give 13 / 4,
    // so 3 rows.
    const int rows = (count + columns - 1) / columns;
    const double left = arena.x, top = arena.y, width = arena.w, height = arena.h;
    const double margin = 0.16 * width;
    const double top_line = top + top_frac * height;
    const double span = span_frac * height;
    for (int i = 0; i < count; ++i) {
        const int c = i % columns;
        const int r = i / columns;
        // The jitter draws happen in x-then-y order for every target so that a
        // seeded run always lays out the same level.
        const double jx = _randf_range(-jitter_x, jitter_x);
        const double jy = _randf_range(-jitter_y, jitter_y);
        // Adding 0.5 aims at the middle of a cell. With an arena 540 wide and 3 columns, the
        // margin is 86.4 and the centres lie at 147.6, 270 and 392.4 before jitter.
        const double x = left + margin + (width - 2.0 * margin) * (c + 0.5) / columns + jx;
        const double y = top_line + span * (r + 0.5) / rows + jy;
        // The index is not checked, so callers must pass at least count colours.
        _spawn_target_ball(colors[std::size_t(i)], {x, y}, i);
    }
}

void Main::_spawn_color_mix_targets(int count) {
    std::vector<std::string> colors = _color_mix_target_sequence_for_level(current_level);
    // Makes the list exactly count long, cutting a longer one and filling a shorter one with
    // orange. A level without a sequence therefore gets orange targets only.
    colors.resize(std::size_t(count), "orange");
    _spawn_grid_targets(count, 0.11, 0.5, 10.0, 8.0, colors);
}

std::vector<std::string> Main::_color_mix_target_sequence_for_level(int level) {
    switch (level) {
        case 26: return {"orange", "green", "purple", "orange", "green", "purple"};
        case 27: return {"orange", "green", "purple", "orange", "green", "purple", "orange", "green"};
        case 28: return {"orange", "orange", "green", "green", "purple", "purple", "orange", "green", "purple", "orange"};
        case 29: return {"orange", "green", "purple", "orange", "green", "purple", "orange", "green", "purple", "orange"};
        case 30: return {"orange", "orange", "green", "green", "purple", "purple", "orange", "green", "purple", "orange", "green", "purple"};
        default: return {};
    }
}

void Main::_spawn_tutorial_targets() {
    const double left = arena.x, top = arena.y, width = arena.w, height = arena.h;
    // Fixed fractions of the arena without jitter, so the three starting places stay the same on
    // each run; speed and direction are still drawn at random.
    _spawn_target_ball("red", {left + 0.22 * width, top + 0.30 * height}, 0);
    _spawn_target_ball("yellow", {left + 0.50 * width, top + 0.45 * height}, 1);
    _spawn_target_ball("blue", {left + 0.76 * width, top + 0.18 * height}, 2);
}

void Main::_spawn_target_ball(const std::string& color_name, Vec2 position, int index) {
    // Speed step, angle and side are drawn in this order after the target's jitter. Moving or
    // adding a draw changes what a seeded run produces.
    const int k = _randi_range(1, 3);
    const double speed = BASE_SPEED * TARGET_SPEED_MULTIPLIER * k;
    const double a = _randf_range(0.0, 45.0) * std::numbers::pi / 180.0;
    const double side = _randi_range(0, 1) == 0 ? -1.0 : 1.0;
    // The angle is measured from the vertical, so the y part stays positive and targets set off
    // downwards. At 30 degrees with side -1 the direction is about (-0.5, 0.87).
    const Vec2 velocity = Vec2{side * std::sin(a), std::cos(a)} * speed;
    GameBall ball(position, velocity, speed, TARGET_RADIUS, color_name, true);
    // The maximum and the starting value are set apart: a target may start with 1 hit point under
    // a higher maximum.
    ball.max_hp = _level_has_target_hp() ? TARGET_HP_MAX : 1;
    ball.hp = _initial_target_hp(index);
    balls.push_back(std::move(ball));
}

int Main::_initial_target_hp(int index) const {
    if (!_level_has_target_hp()) return 1;
    // Tested before the switch, so from this level on it overrides the cases below.
    if (current_level >= BLACK_HOLE_LEVEL_START) return 1;
    switch (current_level) {
        // The remainder spreads the tougher targets evenly: here indexes 0, 4 and 8 start with 2
        // hit points, and a smaller divisor below makes them more frequent.
        case 13: return index % 4 == 0 ? 2 : 1;
        case 14: return index % 3 == 0 ? 2 : 1;
        case 15: return index % 2 == 0 ? 2 : 1;
        default: return 1;
    }
}

}  // namespace kw
