// SPDX-License-Identifier: MIT
// Start-up, the per-frame update, input routing, the draw pass and the
// return to the start menu.
#include "shell/main.h"

#include <fmt/format.h>
#include <fmt/printf.h>

#include <algorithm>
#include <cmath>

#include "audio/audio_constants.h"

namespace kw {

namespace {
// Timers count down by the elapsed time and stop at 0.
double count_down(double timer, double delta) { return std::max(0.0, timer - delta); }
}  // namespace

Main::Main(Platform& platform_) : platform(platform_) {
    _follow_language_font();
}

Main::~Main() {
    // Quitting writes the last state before the process ends.
    flush_progress();
}

double Main::_randf_range(double lo, double hi) {
    if (hi <= lo) return lo;
    // Closed range: the upper end must be reachable too.
    std::uniform_real_distribution<double> dist(lo, std::nextafter(hi, hi + 1.0));
    return std::min(dist(rng), hi);
}

int Main::_randi_range(int lo, int hi) {
    if (hi <= lo) return lo;
    std::uniform_int_distribution<int> dist(lo, hi);
    return dist(rng);
}

void Main::startup() {
    // Seed the generator from an unpredictable source.
    std::random_device device;
    std::seed_seq seq{device(), device(), device(), device()};
    rng.seed(seq);
    // The ten audio players.
    _setup_audio();
    // Progress (with the window as it was left), then the layout, then the start menu.
    _load_progress();
    _preload_praise_voices();
    _apply_startup_fullscreen();
    _update_layout();
    _make_glow_texture();
    _show_start_menu();
    // Per-frame updates are enabled by the platform from here on.
}

void Main::_show_start_menu() {
    menu_active = true;
    settings_active = false;
    level_select_active = false;
    level_complete = false;
    level_complete_pending = false;
    level_failed = false;
    game_paused = false;
    _clear_powerup_confirm();
    balls.clear();
    particles.clear();
    frame_events.clear();
    _clear_floating_texts();
    _clear_level_complete_panel();
    _clear_drag();
    black_hole_active = false;
    black_hole_enabled = false;
    armed_special_kind.clear();
    aimer_armed = aimer_charges > 0;
    _stop_meow_loop();
    _stop_missile_flight_audio();
    _clear_level_intro();
    _clear_trial_end_dialog();
    _clear_powerup_help();
    _layout_start_menu_buttons();
    _layout_settings_menu();
    _play_bgm(MENU_BGM_STREAM);
    platform.canvas().screen_changed();
    _rest_images(level_only_images());
}

double Main::_now_seconds() const { return double(platform.ticks_ms()) / 1000.0; }

bool Main::_is_primary_press(const InputEvent& event) {
    if (event.emulated) return false;
    if (event.kind == EventKind::TouchPress) return true;
    return event.kind == EventKind::MousePress && event.button == MOUSE_BUTTON_LEFT;
}

Vec2 Main::_primary_press_position(const InputEvent& event) {
    switch (event.kind) {
        case EventKind::TouchPress:
        case EventKind::TouchRelease:
        case EventKind::TouchDrag:
        case EventKind::MousePress:
        case EventKind::MouseRelease:
        case EventKind::MouseMotion:
            return event.position;
        default:
            return {};
    }
}

std::string Main::_keyboard_color(const InputEvent& event) {
    if (event.kind != EventKind::Key) return {};
    // Judged by the key's label in the active layout, so an AZERTY or
    // Dvorak player presses the key that reads R, Y or B.
    const std::string& label = event.key_label;
    if (label == "R" || label == "r") return "red";
    if (label == "Y" || label == "y") return "yellow";
    if (label == "B" || label == "b") return "blue";
    return {};
}

std::pair<std::string, std::string> Main::_keyboard_mix_pair(const InputEvent& event) {
    if (event.kind != EventKind::Key) return {};
    // The pair in the order the mix is taught (red + yellow, yellow + blue,
    // red + blue): the second button is the partner the ball leaves from.
    const std::string& label = event.key_label;
    if (label == "O" || label == "o") return {"red", "yellow"};
    if (label == "G" || label == "g") return {"yellow", "blue"};
    if (label == "P" || label == "p") return {"red", "blue"};
    return {};
}

void Main::_launch_keyboard_mix(const std::string& first_color, const std::string& partner_color) {
    // A keyboard player can't slide between buttons, so the key stands for
    // the whole gesture: the mix locked at the partner, then a release at the
    // keyboard's power straight up. Where no mix can lock, it does nothing
    // and costs nothing, as the slide would.
    if (!_level_has_color_mixing()) return;
    _launch_drag_mixed_color(partner_color, _mixed_color_for_pair(first_color, partner_color),
                             KEYBOARD_LAUNCH_TENSION, {0.0, -1.0});
}

void Main::_frame_gap_diagnostic() {
    const std::int64_t now = platform.ticks_usec();
    if (jank_prev_frame_usec >= 0 && !menu_active && platform.is_debug_build()) {
        const double gap_ms = double(now - jank_prev_frame_usec) / 1000.0;
        if (gap_ms > 150.0) {
            platform.console_print(fmt::sprintf(
                "JANK gap=%.0fms proc=%.1fms draw=%.1fms level=%d shots=%d balls=%d particles=%d texts=%d",
                gap_ms, double(jank_process_usec) / 1000.0, double(jank_draw_usec) / 1000.0,
                current_level, shots_used, int(balls.size()), int(particles.size()),
                int(floating_texts.size())));
        }
    }
    jank_prev_frame_usec = now;
    jank_frame_start_usec = now;
}

void Main::update(double delta) {
    _show_progress_loss_prompt();
    _update_frame(delta);
    _react_to_events();
    // What this frame, or the input before it, saved goes to the writer now.
    _commit_progress();
}

void Main::_update_frame(double delta) {
    // Frame-gap diagnostic, then remember the frame start.
    _frame_gap_diagnostic();
    // Press flashes.
    _step_ui_press_flash(delta);
    // The back button's short delay before leaving the level.
    if (back_menu_delay_timer > 0.0) {
        back_menu_delay_timer = count_down(back_menu_delay_timer, delta);
        if (back_menu_delay_timer <= 0.0 && !menu_active) _return_to_start_menu();
    }
    // The start menu only animates.
    if (menu_active) {
        menu_anim_time += delta;
        _pace_menu_redraw(delta);
        return;
    }
    // The effects clock runs in every in-level frame, paused or not, and
    // so does the warm-up's faint text.
    effects_anim_time += delta;
    _step_warm_up_text(delta);
    _rest_dialog_panel_between_dialogs();
    // Victory fade-out.
    _step_victory_fade(delta);
    // The delay before a win takes effect runs paused and in dialogs too.
    if (level_complete_pending) {
        level_complete_delay_timer = count_down(level_complete_delay_timer, delta);
        if (level_complete_delay_timer <= 0.0) _finalize_level_complete();
    }
    // Prompt pulse and sound gates.
    invalid_prompt_timer = count_down(invalid_prompt_timer, delta);
    for (auto it = powerup_ripple.begin(); it != powerup_ripple.end();) {
        it->second = count_down(it->second, delta);
        it = it->second <= 0.0 ? powerup_ripple.erase(it) : std::next(it);
    }
    collision_sound_timer = count_down(collision_sound_timer, delta);
    wall_sound_timer = count_down(wall_sound_timer, delta);
    // Level complete: effects and the panel still move.
    if (level_complete) {
        _step_particles(delta);
        _step_floating_texts(delta);
        _step_level_complete_panel(delta);
        _update_prompt();
        platform.request_redraw();
        return;
    }
    // Dialogs hold everything still.
    if (powerup_help_active || powerup_confirm_active || level_intro_active) {
        _update_prompt();
        platform.request_redraw();
        return;
    }
    // Failed: effects still move.
    if (level_failed) {
        _step_particles(delta);
        _step_floating_texts(delta);
        _update_prompt();
        platform.request_redraw();
        return;
    }
    // Paused.
    if (game_paused) {
        _pause_meow_loop();
        _stop_charging_audio();
        _update_prompt();
        platform.request_redraw();
        return;
    }
    // The meow carries on where the pause left it.
    _resume_meow_loop();
    // Freeze.
    target_freeze_timer = count_down(target_freeze_timer, delta);
    // Furball fuses. Each step that records events is followed by the
    // reactions to them, so that effects draw their random numbers between
    // the steps' own draws, as they always have.
    _step_furball_lifetimes(delta);
    _react_to_events();
    // Colour bombs on their fuse.
    _step_pending_bombs(delta);
    _react_to_events();
    // Charging loop.
    _update_charging_audio();
    // Black hole timing.
    _step_black_hole(delta);
    // Balls, with the effect timers and the flight loop that run with
    // the simulation, so that a pause holds them too.
    _step_wall_flashes(delta);
    _step_cap_flips(delta);
    _update_missile_flight_audio();
    _step_balls(delta);
    _react_to_events();
    // Particles and floating texts.
    _step_particles(delta);
    _step_floating_texts(delta);
    // The prompt follows every frame's changes; the platform draws each frame.
    _update_prompt();
    platform.request_redraw();
}

bool Main::_handle_back_button_press(Vec2 position) {
    if (!back_button_rect.contains(position)) return false;
    if (back_menu_delay_timer > 0.0) return true;
    _register_ui_press("back");
    back_menu_delay_timer = BACK_MENU_DELAY_SECONDS;
    // The start menu shows when the delay is over: its pictures come back
    // decoded meanwhile.
    _decode_menu_pictures_soon();
    return true;
}

void Main::_return_to_start_menu() {
    _clear_drag();
    if (level_complete) current_level = current_level >= LEVEL_COUNT ? 1 : current_level + 1;
    _save_progress(current_level);
    _show_start_menu();
    platform.request_redraw();
}

void Main::_press_pause_button() {
    _register_ui_press("pause");
    game_paused = !game_paused;
    if (game_paused) _clear_drag();
    platform.request_redraw();
}

void Main::_pace_menu_redraw(double delta) {
    menu_since_drawn += delta;
    // A press flash is quick: every frame of it is drawn.
    if (!ui_press_flash.empty() || menu_since_drawn >= MENU_DRAW_INTERVAL) {
        menu_since_drawn = 0.0;
        platform.request_redraw();
    }
}

void Main::handle_input(const InputEvent& event) {
    const bool on_menu = menu_active;
    _route_input(event);
    _react_to_events();
    // The menu draws every other frame on its own; what a press or a key
    // changes there is drawn in this very frame. The pointer moving over it
    // changes nothing.
    if (on_menu && event.kind != EventKind::MouseMotion && event.kind != EventKind::TouchDrag)
        platform.request_redraw();
}

void Main::_route_menu_press(Vec2 pos) {
    // A newer press replaces one that waits for files.
    press_waiting_for_files.reset();
    if (settings_active) _handle_settings_press(pos);
    else if (level_select_active) _handle_level_select_press(pos);
    else _handle_start_menu_press(pos);
}

void Main::late_files_coming() { late_files_pending = true; }

void Main::late_files_arrived() {
    late_files_pending = false;
    if (!press_waiting_for_files || !menu_active) return;
    const Vec2 pos = *press_waiting_for_files;
    _route_menu_press(pos);
    _react_to_events();
    platform.request_redraw();
}

bool Main::_wait_for_late_files(Vec2 position) {
    if (!late_files_pending) return false;
    press_waiting_for_files = position;
    platform.request_redraw();
    return true;
}

void Main::_route_input(const InputEvent& event) {
    // Fullscreen and Escape act on whatever shows, before any holder.
    if (_handle_window_key(event)) return;
    const bool primary = _is_primary_press(event);
    const Vec2 pos = _primary_press_position(event);
    // Start menu and its screens take every event.
    if (menu_active) {
        if (primary) _route_menu_press(pos);
        return;
    }
    if (_handle_dialog_key(event)) return;
    // Power-up dialogs take every event.
    if (powerup_confirm_active) {
        if (primary) _handle_powerup_confirm_press(pos);
        return;
    }
    if (powerup_help_active) {
        if (primary) _handle_powerup_help_press(pos);
        return;
    }
    // The back button.
    if (primary && _handle_back_button_press(pos)) return;
    // Level intro takes every event.
    if (level_intro_active) {
        if (primary) _handle_level_intro_press(pos);
        return;
    }
    // Failed: only the dialog's button acts.
    if (level_failed) {
        if (primary) {
            if (!level_failed_ok_rect.laid_out()) _layout_level_failed_dialog();
            if (level_failed_ok_rect.contains(pos)) {
                _register_ui_press("failed_ok");
                _handle_failed_level_press();
            }
        }
        return;
    }
    // Demo-complete takes every event.
    if (trial_end_active) {
        if (primary) _handle_trial_end_press(pos);
        return;
    }
    // Level complete: any press moves on.
    if (level_complete) {
        if (primary) {
            _play_ui_click_sound();
            if (current_level >= LEVEL_COUNT) _show_trial_end_dialog();
            else _start_next_level();
        }
        return;
    }
    // Pause button.
    if (primary && pause_button_rect.contains(pos)) {
        _press_pause_button();
        return;
    }
    // Paused: nothing else reacts.
    if (game_paused) return;
    // A press the platform echoed from another kind of input is the same
    // finger or button again: the bar and the launcher act on the original
    // only, so every physical press is one action (and one sound).
    if (event.emulated) return;
    // The power-up bar.
    if (_handle_powerup_input(event)) return;
    // The launcher. Touches are not told apart by finger.
    switch (event.kind) {
        case EventKind::TouchPress:
            _begin_drag(event.position);
            break;
        case EventKind::TouchRelease:
            _release_drag(event.position);
            break;
        case EventKind::TouchDrag:
            _update_drag(event.position);
            break;
        case EventKind::MousePress:
            if (event.button == MOUSE_BUTTON_LEFT) _begin_drag(event.position);
            break;
        case EventKind::MouseRelease:
            if (event.button == MOUSE_BUTTON_LEFT) _release_drag(event.position);
            break;
        case EventKind::MouseMotion:
            if (drag_active && platform.left_button_held()) _update_drag(event.position);
            break;
        case EventKind::Key: {
            if (event.repeat) break;
            const std::string color = _keyboard_color(event);
            if (!color.empty()) _launch_color(color, KEYBOARD_LAUNCH_TENSION, {0.0, -1.0});
            const auto [first, partner] = _keyboard_mix_pair(event);
            if (!partner.empty()) _launch_keyboard_mix(first, partner);
            break;
        }
    }
}

void Main::draw() {
    // Whatever set the language since the last frame, its text is set in its face.
    _follow_language_font();
    const std::int64_t draw_start = platform.ticks_usec();
    if (jank_frame_start_usec >= 0) jank_process_usec = draw_start - jank_frame_start_usec;
    if (menu_active) {
        _draw_start_menu();
        return;
    }
    _draw_level_backdrop();
    _draw_black_hole();
    _draw_balls();
    _draw_missile_locks();
    _draw_particles();
    _draw_launcher();
    _draw_powerup_bar();
    _draw_launcher_bands();
    _draw_prompt_tag();
    _draw_pause_overlay();
    _draw_pause_button();
    _draw_level_complete_panel();
    _draw_trial_end_dialog();
    _draw_level_intro_dialog();
    _draw_powerup_help_dialog();
    _draw_powerup_confirm_dialog();
    _draw_level_failed_dialog();
    jank_draw_usec = platform.ticks_usec() - draw_start;
}

void Main::resized() {
    // A level's picture under the tubes is painted again at the new size.
    if (!menu_active) platform.canvas().decode_soon(under_the_tubes_images());
    _update_layout();
    platform.request_redraw();
}

}  // namespace kw
