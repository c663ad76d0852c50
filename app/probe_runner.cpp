#include "probe_runner.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <vector>

#include "platform/wav_writer.h"

namespace kw {

namespace {

std::string make_temp_dir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kwirlo-probe-XXXXXX").string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!mkdtemp(buffer.data())) return {};
    return std::string(buffer.data());
}

std::vector<std::string> split_words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

bool parse_double(const std::string& s, double& out) {
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return end && *end == '\0' && !s.empty() && std::isfinite(out);
}

bool parse_int(const std::string& s, long long& out) {
    char* end = nullptr;
    out = std::strtoll(s.c_str(), &end, 10);
    return end && *end == '\0' && !s.empty();
}

// Keeps at least four decimals: nlohmann prints doubles round-trip exactly.
nlohmann::json vec(Vec2 v) { return nlohmann::json::array({v.x, v.y}); }
nlohmann::json rect(const Rect& r) { return nlohmann::json::array({r.x, r.y, r.w, r.h}); }

}  // namespace

ProbeRunner::ProbeRunner(const ProbeOptions& options) {
    data_dir_ = options.data_dir;
    if (data_dir_.empty()) {
        data_dir_ = make_temp_dir();
        owns_data_dir_ = true;
    }
    platform_ = std::make_unique<HeadlessPlatform>(options.width, options.height, data_dir_);
    game_ = std::make_unique<Main>(*platform_);
    // Every sound from start-up on is listed by the next dump.
    game_->sound_log_enabled = true;
    game_->startup();
    // The game seeds itself unpredictably; the probe's runs must repeat.
    game_->rng.seed(options.seed);
}

ProbeRunner::~ProbeRunner() {
    game_.reset();
    platform_.reset();
    if (owns_data_dir_ && !data_dir_.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(data_dir_, ec);
    }
}

// Exactly what the window does after an update: clear, the draw pass, the
// text layer on top.
void ProbeRunner::draw_frame() { platform_->draw_frame(*game_); }

void ProbeRunner::frame(double dt) {
    platform_->advance_clock(dt);
    game_->update(dt);
    draw_frame();
}

bool ProbeRunner::run_line(const std::string& raw_line, std::ostream& out, std::string& error) {
    std::string line = raw_line;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::vector<std::string> w = split_words(line);
    if (w.empty() || w[0][0] == '#') return true;
    const std::string& cmd = w[0];
    auto need = [&](std::size_t lo, std::size_t hi) {
        if (w.size() < lo + 1 || w.size() > hi + 1) {
            error = "wrong number of arguments for '" + cmd + "'";
            return false;
        }
        return true;
    };
    auto num = [&](std::size_t i, double& v) {
        if (!parse_double(w[i], v)) {
            error = "bad number '" + w[i] + "' for '" + cmd + "'";
            return false;
        }
        return true;
    };
    auto whole = [&](std::size_t i, long long& v) {
        if (!parse_int(w[i], v)) {
            error = "bad whole number '" + w[i] + "' for '" + cmd + "'";
            return false;
        }
        return true;
    };

    if (cmd == "size") {
        long long width = 0, height = 0;
        if (!need(2, 2) || !whole(1, width) || !whole(2, height)) return false;
        if (width < 1 || height < 1 || width > 8192 || height > 8192) {
            error = "size out of range";
            return false;
        }
        platform_->resize(int(width), int(height));
        game_->resized();
        return true;
    }
    if (cmd == "frame") {
        double dt = 0;
        long long n = 1;
        if (!need(1, 2) || !num(1, dt)) return false;
        if (w.size() == 3 && !whole(2, n)) return false;
        if (dt < 0 || n < 0) {
            error = "frame needs a non-negative time and count";
            return false;
        }
        for (long long i = 0; i < n; ++i) frame(dt);
        return true;
    }
    static const std::vector<std::pair<std::string, EventKind>> pointer_commands = {
        {"press", EventKind::MousePress},          {"move", EventKind::MouseMotion},
        {"release", EventKind::MouseRelease},      {"touch_press", EventKind::TouchPress},
        {"touch_drag", EventKind::TouchDrag},      {"touch_release", EventKind::TouchRelease},
    };
    for (const auto& [name, kind] : pointer_commands) {
        if (cmd != name) continue;
        double x = 0, y = 0;
        if (!need(2, 3) || !num(1, x) || !num(2, y)) return false;
        InputEvent event;
        event.kind = kind;
        event.position = {x, y};
        event.button = MOUSE_BUTTON_LEFT;
        if (w.size() == 4) {
            if (w[3] != "emulated") {
                error = "unknown word '" + w[3] + "' (only 'emulated')";
                return false;
            }
            event.emulated = true;
        }
        if (kind == EventKind::MousePress) platform_->set_left_button_held(true);
        if (kind == EventKind::MouseRelease) platform_->set_left_button_held(false);
        game_->handle_input(event);
        return true;
    }
    if (cmd == "key") {
        if (!need(1, 2)) return false;
        InputEvent event;
        event.kind = EventKind::Key;
        event.key_label = w[1];
        if (w.size() == 3) {
            if (w[2] != "repeat") {
                error = "unknown word '" + w[2] + "' (only 'repeat')";
                return false;
            }
            event.repeat = true;
        }
        game_->handle_input(event);
        return true;
    }
    if (cmd == "level") {
        long long n = 0;
        if (!need(1, 1) || !whole(1, n)) return false;
        if (n < 1 || n > LEVEL_COUNT) {
            error = "level must be 1 to 30";
            return false;
        }
        // What picking the level in the level select does.
        game_->current_level = int(n);
        game_->_save_progress(game_->current_level);
        game_->_start_level();
        return true;
    }
    if (cmd == "coins") {
        long long n = 0;
        if (!need(1, 1) || !whole(1, n)) return false;
        if (n < 0 || n > 2000000000LL) {
            error = "coins out of range";
            return false;
        }
        game_->coin_count = int(n);
        return true;
    }
    if (cmd == "ball") {
        if (!need(6, 7)) return false;
        const std::string& kind = w[1];
        const std::string& color = w[2];
        double x = 0, y = 0, vx = 0, vy = 0;
        if (!num(3, x) || !num(4, y) || !num(5, vx) || !num(6, vy)) return false;
        long long hp = -1;
        if (w.size() == 8 && !whole(7, hp)) return false;
        if (color_value(color) == Color{1, 1, 1, 1} && color != "crystal" && color != "antimatter") {
            error = "unknown colour '" + color + "'";
            return false;
        }
        const Vec2 velocity{vx, vy};
        GameBall ball;
        if (kind == "target") {
            ball = GameBall({x, y}, velocity, velocity.length(), TARGET_RADIUS, color, true);
            ball.max_hp = game_->_level_has_target_hp() ? TARGET_HP_MAX : 1;
            ball.hp = hp >= 0 ? int(hp) : ball.max_hp;
        } else if (kind == "plain") {
            ball = GameBall({x, y}, velocity, velocity.length(), LAUNCH_RADIUS, color, false);
            if (hp >= 0) ball.hp = int(hp);
        } else if (kind == "mixed") {
            ball = GameBall({x, y}, velocity, velocity.length(), LAUNCH_RADIUS * MIXED_BALL_RADIUS_SCALE, color,
                            false);
        } else if (kind == "furball") {
            ball = GameBall({x, y}, velocity, velocity.length(), LAUNCH_RADIUS * PINK_FURBALL_RADIUS_SCALE, color,
                            false);
            ball.is_furball = true;
        } else if (kind == "crystal") {
            // The number is the impacts left.
            ball = GameBall({x, y}, velocity, velocity.length(), LAUNCH_RADIUS * CRYSTAL_BALL_RADIUS_SCALE, color,
                            false);
            ball.special_kind = "crystal";
            ball.special_hp = hp >= 0 ? int(hp) : CRYSTAL_BALL_HP;
        } else if (kind == "antimatter") {
            ball = GameBall({x, y}, velocity, velocity.length(), LAUNCH_RADIUS * ANTIMATTER_BALL_RADIUS_SCALE, color,
                            false);
            ball.special_kind = "antimatter";
        } else if (kind == "missile") {
            ball = GameBall({x, y}, velocity, velocity.length(), LAUNCH_RADIUS * MISSILE_BALL_RADIUS_SCALE, color,
                            false);
            ball.special_kind = "missile";
        } else {
            error = "unknown ball kind '" + kind + "'";
            return false;
        }
        game_->balls.push_back(ball);
        return true;
    }
    if (cmd == "aimer") {
        // What loading the progress file leaves behind: armed whenever charges remain.
        long long n = 0;
        if (!need(1, 1) || !whole(1, n)) return false;
        if (n < 0 || n > AIMER_CHARGE_COUNT) {
            error = "aimer charges must be 0 to 3";
            return false;
        }
        game_->aimer_charges = int(n);
        game_->aimer_armed = n > 0;
        return true;
    }
    if (cmd == "powerup") {
        // Exactly what a tap on that slot of the bar does, at its centre.
        if (!need(1, 1)) return false;
        const std::string& id = w[1];
        static const std::vector<std::string> ids = {"aimer",   "freeze",     "bomb_red", "bomb_yellow", "bomb_blue",
                                                     "crystal", "antimatter", "missile",  "furball"};
        if (std::find(ids.begin(), ids.end(), id) == ids.end()) {
            error = "unknown power-up '" + id + "'";
            return false;
        }
        Vec2 at;
        for (const PowerupSlot& slot : game_->powerup_slots)
            if (slot.id == id) at = slot.rect.center();
        game_->_handle_powerup_tap(id, at);
        return true;
    }
    if (cmd == "language") {
        // Exactly what pressing that language's button in the settings does.
        if (!need(1, 1)) return false;
        if (w[1] != "en" && w[1] != "zh" && w[1] != "zh_hant") {
            error = "language must be en, zh or zh_hant";
            return false;
        }
        game_->_choose_language(w[1]);
        return true;
    }
    if (cmd == "clear") {
        if (!need(0, 0)) return false;
        game_->balls.clear();
        return true;
    }
    if (cmd == "seed") {
        long long n = 0;
        if (!need(1, 1) || !whole(1, n)) return false;
        game_->rng.seed((unsigned long long)n);
        return true;
    }
    if (cmd == "dump") {
        if (!need(0, 0)) return false;
        out << dump().dump() << "\n";
        out.flush();
        return true;
    }
    if (cmd == "sound") {
        // Asks for one synthesised effect by its name, as the game would:
        // "sound explosion orange", "sound coin_chime 9", "sound collision 0.5".
        if (!need(1, 2)) return false;
        const std::string& name = w[1];
        const std::string arg = w.size() == 3 ? w[2] : std::string();
        double value = 1.0;
        if (!arg.empty() && name != "explosion" && !num(2, value)) return false;
        if (name == "ui_click") game_->_play_ui_click_sound();
        else if (name == "wall_bounce") game_->_play_wall_bounce_sound(value);
        else if (name == "swallow") game_->_play_swallow_sound();
        else if (name == "warning") game_->_play_warning_sound();
        else if (name == "powerup_press") game_->_play_powerup_press_sound();
        else if (name == "explosion") game_->_play_explosion_sound(arg.empty() ? "red" : arg);
        else if (name == "coin_chime") game_->_play_coin_chime(int(std::lround(value)));
        else if (name == "collision") game_->_play_collision_sound(value);
        else {
            error = "unknown sound '" + name + "'";
            return false;
        }
        return true;
    }
    if (cmd == "wav" || cmd == "wav_collision") {
        if (!need(1, 1)) return false;
        // What went into the queue since the last such command, as heard.
        const PlayerId queue = cmd == "wav" ? game_->audio_player : game_->collision_audio_player;
        if (!write_wav_stereo16(w[1], platform_->headless_audio().take_capture(queue))) {
            error = "could not write '" + w[1] + "'";
            return false;
        }
        return true;
    }
    if (cmd == "shot") {
        if (!need(1, 1)) return false;
        draw_frame();
        if (!platform_->write_png(w[1])) {
            error = "could not write '" + w[1] + "'";
            return false;
        }
        return true;
    }
    error = "unknown command '" + cmd + "'";
    return false;
}

int ProbeRunner::run_script(std::istream& in, std::ostream& out, std::ostream& err) {
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        std::string error;
        if (!run_line(line, out, error)) {
            err << "kwirlo-probe: line " << number << ": " << error << ": " << line << "\n";
            return 2;
        }
    }
    return 0;
}

nlohmann::json ProbeRunner::dump() {
    Main& g = *game_;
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
    j["help"] = g.powerup_help_active ? g.powerup_help_id : std::string();
    j["confirm"] = g.powerup_confirm_active ? g.powerup_confirm_id : std::string();
    j["armed_special"] = g.armed_special_kind;
    j["furball_armed"] = g.furball_shot_armed;
    j["aimer_armed"] = g.aimer_armed;
    j["aimer_charges"] = g.aimer_charges;
    j["freeze"] = g.target_freeze_timer;
    j["language"] = g.settings_language;
    j["volume"] = g.settings_volume;
    j["prompt"] = g.prompt_text;
    j["prompt_at_launcher"] = g.prompt_at_launcher;
    const Vec2 vp = platform_->viewport_size();
    j["viewport"] = nlohmann::json::array({int(vp.x), int(vp.y)});
    j["scale"] = g.layout_scale;
    j["arena"] = rect(g.arena);
    j["wall_inset"] = g.wall_tube_inset;
    j["button_radius"] = g.button_radius;
    j["buttons"] = {{"red", vec(g._launcher_button_center("red"))},
                    {"yellow", vec(g._launcher_button_center("yellow"))},
                    {"blue", vec(g._launcher_button_center("blue"))}};
    j["back_button"] = rect(g.back_button_rect);
    j["pause_button"] = rect(g.pause_button_rect);
    nlohmann::json slots = nlohmann::json::object();
    for (const PowerupSlot& slot : g.powerup_slots) slots[slot.id] = rect(slot.rect);
    nlohmann::json zoom = nlohmann::json::object();
    for (const auto& [id, z] : g.powerup_press_zoom) zoom[id] = z;
    j["powerup_bar"] = {{"window", rect(g.powerup_bar_rect)},
                        {"scroll", g.powerup_scroll_offset},
                        {"scroll_max", g.powerup_scroll_max},
                        {"touch", g.powerup_touch_active},
                        {"candidate", g.powerup_touch_candidate_id},
                        {"scrolling", g.powerup_touch_dragging},
                        {"slots", slots},
                        {"zoom", zoom}};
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
    nlohmann::json balls = nlohmann::json::array();
    for (const GameBall& b : g.balls) {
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
    j["particles"] = g.particles.size();
    nlohmann::json texts = nlohmann::json::array();
    for (const FloatingText& t : g.floating_texts) texts.push_back(t.element.text);
    j["texts"] = texts;
    j["sounds"] = g.sound_log;
    g.sound_log.clear();
    j["music"] = platform_->audio().is_playing(g.music_player) ? g.current_bgm : std::string();
    return j;
}

}  // namespace kw
