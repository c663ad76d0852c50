// SPDX-License-Identifier: MIT
#include "dump_state.h"

namespace kw {

namespace {

// nlohmann prints doubles round-trip exactly.
nlohmann::json vec(Vec2 v) { return nlohmann::json::array({v.x, v.y}); }
// Corner first, then size, so the right edge is the first number plus the third. nlohmann prints a
// number that is infinite or NaN as null.
nlohmann::json rect(const Rect& r) { return nlohmann::json::array({r.x, r.y, r.w, r.h}); }
// Whole numbers as such (a viewport of 540 x 1170), others as they are (a
// window of a rare shape gives a viewport 1012.5 tall).
nlohmann::json size_number(double v) {
    // The cast drops the fraction and the comparison shows whether there was one: 1170.0 comes
    // back equal and prints as 1170, while 1012.5 becomes 1012, differs and stays a double. The
    // value must fit an int, since the cast is undefined beyond that range.
    return v == double(int(v)) ? nlohmann::json(int(v)) : nlohmann::json(v);
}

}  // namespace

// The game is taken by non-const reference because a dump changes it: the sound log is emptied
// near the end. The rest is copied into the returned object, which stays valid when the game moves
// on.
nlohmann::json dump_state(Main& g, Platform& platform) {
    nlohmann::json j;
    j["level"] = g.current_level;
    j["highest_level"] = g.highest_level;
    j["coins"] = g.coin_count;
    j["shots_used"] = g.shots_used;
    j["shot_limit"] = g.shot_limit;
    j["perfect_hits"] = g.level_perfect_hits;
    j["menu"] = g.menu_active;
    j["level_select"] = g.level_select_active;
    j["settings"] = g.settings_active;
    j["paused"] = g.game_paused;
    j["intro"] = g.level_intro_active;
    j["complete"] = g.level_complete;
    j["complete_pending"] = g.level_complete_pending;
    j["failed"] = g.level_failed;
    j["trial_end"] = g.trial_end_active;
    // The id is given only while its dialog is open, so an id left over from a closed one is not
    // reported; an empty string means no such dialog.
    j["help"] = g.powerup_help_active ? g.powerup_help_id : std::string();
    j["confirm"] = g.powerup_confirm_active ? g.powerup_confirm_id : std::string();
    j["dialog_lines"] = g._open_dialog_lines();
    j["armed_special"] = g.armed_special_kind;
    j["furball_armed"] = g.furball_shot_armed;
    j["aimer_armed"] = g.aimer_armed;
    j["aimer_charges"] = g.aimer_charges;
    j["freeze"] = g.target_freeze_timer;
    j["language"] = g.settings_language;
    j["volume"] = g.settings_volume;
    j["prompt"] = g.prompt_text;
    j["menu_notice"] = g.menu_active ? g._menu_notice() : std::string();
    j["prompt_at_launcher"] = g.prompt_at_launcher;
    const Vec2 vp = platform.viewport_size();
    j["viewport"] = nlohmann::json::array({size_number(vp.x), size_number(vp.y)});
    // How that viewport is shown: on what window, at what scale, where
    // (window pixels), and every button a press would hit now (viewport
    // coordinates), so that a driver can find what to press.
    const Presentation& shown = platform.presentation();
    j["window"] = nlohmann::json::array({size_number(shown.window.x), size_number(shown.window.y)});
    j["pixel_scale"] = shown.pixel_scale;
    j["content"] = rect(shown.content);
    j["fullscreen"] = platform.fullscreen();
    nlohmann::json buttons = nlohmann::json::array();
    // A braced list of pairs that each start with a string becomes a JSON object in nlohmann, so
    // each button is an object with "id" and "rect". The nested lists below rely on the same rule.
    for (const ScreenButton& b : g._ui_buttons()) buttons.push_back({{"id", b.id}, {"rect", rect(b.rect)}});
    j["ui_buttons"] = buttons;
    j["scale"] = g.layout_scale;
    j["arena"] = rect(g.arena);
    j["wall_inset"] = g.wall_tube_inset;
    j["button_radius"] = g.button_radius;
    // Asked of the game at dump time, one call for each colour, so the centres fit the layout as
    // it is now.
    j["buttons"] = {{"red", vec(g._launcher_button_center("red"))},
                    {"yellow", vec(g._launcher_button_center("yellow"))},
                    {"blue", vec(g._launcher_button_center("blue"))}};
    j["back_button"] = rect(g.back_button_rect);
    j["pause_button"] = rect(g.pause_button_rect);
    // Made an object from the start, so that with no slots it prints as {} and not null. Slots are
    // keyed by id: if two shared one, the later would replace the earlier.
    nlohmann::json slots = nlohmann::json::object();
    for (const PowerupSlot& slot : g.powerup_slots) slots[slot.id] = rect(slot.rect);
    nlohmann::json zoom = nlohmann::json::object();
    for (const auto& [id, z] : g.powerup_press_zoom) zoom[id] = z;
    // This "window" is the bar's own rectangle, unlike the top-level "window", which is a size in
    // window pixels.
    j["powerup_bar"] = {{"window", rect(g.powerup_bar_rect)},
                        {"scroll", g.powerup_scroll_offset},
                        {"scroll_max", g.powerup_scroll_max},
                        {"touch", g.powerup_touch_active},
                        {"candidate", g.powerup_touch_candidate_id},
                        {"scrolling", g.powerup_touch_dragging},
                        {"slots", slots},
                        {"zoom", zoom}};
    // The other fields are written whether or not a drag is active, so read "active" before
    // relying on them. The black hole below is reported the same way.
    j["drag"] = {{"active", g.drag_active},
                 {"color", g.drag_color},
                 {"position", vec(g.drag_position)},
                 {"mix_locked", g.drag_mix_locked},
                 {"mix_color", g.drag_mix_result_color}};
    j["black_hole"] = {{"enabled", g.black_hole_enabled},
                       {"active", g.black_hole_active},
                       {"position", vec(g.black_hole_position)},
                       {"timer", g.black_hole_timer},
                       {"cooldown", g.black_hole_respawn_cooldown}};
    // An explicit array, so that no balls gives [] and not null. Entries keep the order of
    // g.balls.
    nlohmann::json balls = nlohmann::json::array();
    for (const GameBall& b : g.balls) {
        // "speed" is the ball's own field and is not worked out from "velocity", so a dump shows
        // it if the two disagree. "swallowing" is true from a timer of exactly 0.0 upwards; only a
        // negative timer means the ball is not being swallowed.
        balls.push_back({{"color", b.color_name},
                         {"target", b.is_target},
                         {"position", vec(b.position)},
                         {"velocity", vec(b.velocity)},
                         {"speed", b.speed},
                         {"radius", b.radius},
                         {"hp", b.hp},
                         {"max_hp", b.max_hp},
                         {"collisions", b.collision_count},
                         {"special", b.special_kind},
                         {"special_hp", b.special_hp},
                         {"merged", b.merged_target},
                         {"spike_state", b.spike_state},
                         {"spike_count", b.spike_count},
                         {"furball", b.is_furball},
                         {"furball_life", b.furball_life},
                         {"swallowing", b.swallow_timer >= 0.0}});
    }
    j["balls"] = balls;
    // Only the number of particles is given, not their states.
    j["particles"] = g.particles.size();
    nlohmann::json texts = nlohmann::json::array();
    for (const FloatingText& t : g.floating_texts) texts.push_back(t.element.text);
    j["texts"] = texts;
    // The log must be copied before it is cleared, or the list would always be empty. A second
    // dump with no sound asked for in between gives [] here.
    j["sounds"] = g.sound_log;
    g.sound_log.clear();
    // The track name counts only while its player is really playing; a name still set after the
    // music stopped is reported as an empty string.
    j["music"] = platform.audio().is_playing(g.music_player) ? g.current_bgm : std::string();
    return j;
}

}  // namespace kw
