// SPDX-License-Identifier: MIT
#include "probe_commands.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <ostream>

#include "probe_numbers.h"
#include "probe_runner.h"
#include "wav_writer.h"

namespace kw {

// ---- Arguments ------------------------------------------------------------

void ProbeArgs::fail(const std::string& message) const { throw ProbeError(command() + ": " + message); }

double ProbeArgs::real(std::size_t i, double lo, double hi) const {
    std::string error;
    const auto v = parse_probe_number<double>(word(i), lo, hi, error);
    if (!v) fail(error);
    return *v;
}

double ProbeArgs::coordinate(std::size_t i) const { return real(i, -DBL_MAX, DBL_MAX); }

long long ProbeArgs::whole(std::size_t i, long long lo, long long hi) const {
    std::string error;
    const auto v = parse_probe_number<long long>(word(i), lo, hi, error);
    if (!v) fail(error);
    return *v;
}

unsigned long long ProbeArgs::seed(std::size_t i) const {
    std::string error;
    const auto v = parse_probe_number<unsigned long long>(word(i), 0, ~0ULL, error);
    if (!v) fail(error);
    return *v;
}

bool ProbeArgs::flag(std::size_t i, std::string_view flag_word) const {
    if (!has(i)) return false;
    if (word(i) != flag_word) fail("unknown word '" + probe_excerpt(word(i)) + "' (only '" + std::string(flag_word) + "')");
    return true;
}

const std::string& ProbeArgs::one_of(std::size_t i, std::span<const char* const> choices, const char* what) const {
    const std::string& w = word(i);
    if (std::find(choices.begin(), choices.end(), w) == choices.end()) fail(std::string("unknown ") + what + " '" + probe_excerpt(w) + "'");
    return w;
}

namespace {

// Frames per line and seconds per frame: far beyond any real run, and small
// enough that a script can never hang the probe.
constexpr long long MAX_FRAMES_PER_LINE = 100000;
constexpr double MAX_FRAME_SECONDS = 3600.0;
constexpr long long MAX_SIZE = 8192;
constexpr long long MAX_COINS = 2000000000LL;

constexpr const char* POWERUP_IDS[] = {"aimer",   "freeze",     "bomb_red", "bomb_yellow", "bomb_blue",
                                       "crystal", "antimatter", "missile",  "furball"};
constexpr const char* LANGUAGES[] = {"en", "zh", "zh_hant"};

void pointer(ProbeRunner& r, const ProbeArgs& a, EventKind kind) {
    InputEvent event;
    event.kind = kind;
    event.position = {a.coordinate(1), a.coordinate(2)};
    event.button = MOUSE_BUTTON_LEFT;
    event.emulated = a.flag(3, "emulated");
    if (kind == EventKind::MousePress) r.platform().set_left_button_held(true);
    if (kind == EventKind::MouseRelease) r.platform().set_left_button_held(false);
    // A window's pointer is in its pixels and goes through the window's
    // mapping; with the viewport itself as the surface the game gets the
    // point as written, even outside it, as every script always had.
    if (r.window_mode()) {
        if (auto mapped = r.platform().map_input(event)) r.game().handle_input(*mapped);
        return;
    }
    r.game().handle_input(event);
}

template <EventKind kind>
void pointer_command(ProbeRunner& r, const ProbeArgs& a, std::ostream&) {
    pointer(r, a, kind);
}

void cmd_size(ProbeRunner& r, const ProbeArgs& a, std::ostream&) {
    const long long w = a.whole(1, 1, MAX_SIZE), h = a.whole(2, 1, MAX_SIZE);
    r.platform().resize(int(w), int(h));
    r.set_window_mode(false);
    r.game().resized();
}

void cmd_window(ProbeRunner& r, const ProbeArgs& a, std::ostream&) {
    // The window was resized: as in the real one, the game hears of it only
    // when its viewport changed.
    const long long w = a.whole(1, 1, MAX_SIZE), h = a.whole(2, 1, MAX_SIZE);
    const bool was_window = r.window_mode();
    r.set_window_mode(true);
    if (r.platform().resize_window(int(w), int(h)) || !was_window) r.game().resized();
}

constexpr const char* FOCUS_WORDS[] = {"lost", "gained"};

void cmd_focus(ProbeRunner& r, const ProbeArgs& a, std::ostream&) {
    r.game().focus_changed(a.one_of(1, FOCUS_WORDS, "focus change") == "gained");
}

void cmd_frame(ProbeRunner& r, const ProbeArgs& a, std::ostream&) {
    const double dt = a.real(1, 0.0, MAX_FRAME_SECONDS);
    const long long n = a.has(2) ? a.whole(2, 0, MAX_FRAMES_PER_LINE) : 1;
    for (long long i = 0; i < n && !probe_stop_signal(); ++i) r.frame(dt);
}

void cmd_key(ProbeRunner& r, const ProbeArgs& a, std::ostream&) {
    // "key Escape", "key R repeat", "key Return alt" (Alt held with it).
    InputEvent event;
    event.kind = EventKind::Key;
    event.key_label = a.word(1);
    for (std::size_t i = 2; a.has(i); ++i) {
        if (a.word(i) == "repeat") event.repeat = true;
        else if (a.word(i) == "alt") event.alt = true;
        else a.fail("unknown word '" + probe_excerpt(a.word(i)) + "' (only 'repeat' and 'alt')");
    }
    r.game().handle_input(event);
}

void cmd_level(ProbeRunner& r, const ProbeArgs& a, std::ostream&) {
    Main& g = r.game();
    // What picking the level in the level select does.
    g.current_level = int(a.whole(1, 1, LEVEL_COUNT));
    g._save_progress(g.current_level);
    g._start_level();
}

void cmd_coins(ProbeRunner& r, const ProbeArgs& a, std::ostream&) { r.game().coin_count = int(a.whole(1, 0, MAX_COINS)); }

// What a ball's number means, if the script gives one.
enum class BallNumber { Ignored, HitPoints, ImpactsLeft };

struct BallKind {
    const char* name;
    bool target;
    double radius_scale;   // of LAUNCH_RADIUS, for a player ball
    const char* special;   // its special kind, or none
    bool furball;
    BallNumber number;
};

constexpr BallKind BALL_KINDS[] = {
    {"target", true, 1.0, "", false, BallNumber::HitPoints},
    {"plain", false, 1.0, "", false, BallNumber::HitPoints},
    {"mixed", false, MIXED_BALL_RADIUS_SCALE, "", false, BallNumber::Ignored},
    {"furball", false, PINK_FURBALL_RADIUS_SCALE, "", true, BallNumber::Ignored},
    {"crystal", false, CRYSTAL_BALL_RADIUS_SCALE, "crystal", false, BallNumber::ImpactsLeft},
    {"antimatter", false, ANTIMATTER_BALL_RADIUS_SCALE, "antimatter", false, BallNumber::Ignored},
    {"missile", false, MISSILE_BALL_RADIUS_SCALE, "missile", false, BallNumber::Ignored},
};

void cmd_ball(ProbeRunner& r, const ProbeArgs& a, std::ostream&) {
    const std::string& kind_name = a.word(1);
    const std::string& color = a.word(2);
    const Vec2 position{a.coordinate(3), a.coordinate(4)};
    const Vec2 velocity{a.coordinate(5), a.coordinate(6)};
    const long long number = a.has(7) ? a.whole(7, 0, 1000000) : -1;
    const BallKind* kind = nullptr;
    for (const BallKind& k : BALL_KINDS)
        if (kind_name == k.name) kind = &k;
    if (!kind) a.fail("unknown ball kind '" + probe_excerpt(kind_name) + "'");
    if (color_value(color) == Color{1, 1, 1, 1} && color != "crystal" && color != "antimatter")
        a.fail("unknown colour '" + probe_excerpt(color) + "'");
    Main& g = r.game();
    const double radius = kind->target ? TARGET_RADIUS : LAUNCH_RADIUS * kind->radius_scale;
    GameBall ball(position, velocity, velocity.length(), radius, color, kind->target);
    ball.special_kind = kind->special;
    ball.is_furball = kind->furball;
    if (kind->target) {
        ball.max_hp = g._level_has_target_hp() ? TARGET_HP_MAX : 1;
        ball.hp = ball.max_hp;
    }
    if (kind->number == BallNumber::HitPoints && number >= 0) ball.hp = int(number);
    if (kind->number == BallNumber::ImpactsLeft) ball.special_hp = number >= 0 ? int(number) : CRYSTAL_BALL_HP;
    g.balls.push_back(ball);
}

void cmd_aimer(ProbeRunner& r, const ProbeArgs& a, std::ostream&) {
    // What loading the progress file leaves behind: armed whenever charges remain.
    const int n = int(a.whole(1, 0, AIMER_CHARGE_COUNT));
    r.game().aimer_charges = n;
    r.game().aimer_armed = n > 0;
}

void cmd_powerup(ProbeRunner& r, const ProbeArgs& a, std::ostream&) {
    // Exactly what a tap on that slot of the bar does, at its centre.
    const std::string& id = a.one_of(1, POWERUP_IDS, "power-up");
    Vec2 at;
    for (const PowerupSlot& slot : r.game().powerup_slots)
        if (slot.id == id) at = slot.rect.center();
    r.game()._handle_powerup_tap(id, at);
}

void cmd_language(ProbeRunner& r, const ProbeArgs& a, std::ostream&) {
    // Exactly what pressing that language's button in the settings does.
    r.game()._choose_language(a.one_of(1, LANGUAGES, "language"));
}

void cmd_clear(ProbeRunner& r, const ProbeArgs&, std::ostream&) { r.game().balls.clear(); }

void cmd_seed(ProbeRunner& r, const ProbeArgs& a, std::ostream&) { r.game().rng.seed(a.seed(1)); }

void cmd_dump(ProbeRunner& r, const ProbeArgs&, std::ostream& out) {
    out << r.dump().dump() << "\n";
    out.flush();
}

// The synthesised effects by name, each with what its one word means:
// "sound explosion orange", "sound coin_chime 9", "sound collision 0.5".
// Every effect but the first two takes a real number (1 when none is given;
// checked even where the effect has no use for it).
double sound_value(const ProbeArgs& a) { return a.has(2) ? a.coordinate(2) : 1.0; }

struct SoundCommand {
    const char* name;
    void (*play)(Main&, const ProbeArgs&);
};

constexpr SoundCommand SOUNDS[] = {
    {"explosion", [](Main& g, const ProbeArgs& a) { g._play_explosion_sound(a.has(2) ? a.word(2) : "red"); }},
    {"coin_chime", [](Main& g, const ProbeArgs& a) { g._play_coin_chime(a.has(2) ? int(a.whole(2, 0, 1000000)) : 1); }},
    {"ui_click", [](Main& g, const ProbeArgs& a) { (void)sound_value(a); g._play_ui_click_sound(); }},
    {"wall_bounce", [](Main& g, const ProbeArgs& a) { g._play_wall_bounce_sound(sound_value(a)); }},
    {"swallow", [](Main& g, const ProbeArgs& a) { (void)sound_value(a); g._play_swallow_sound(); }},
    {"warning", [](Main& g, const ProbeArgs& a) { (void)sound_value(a); g._play_warning_sound(); }},
    {"powerup_press", [](Main& g, const ProbeArgs& a) { (void)sound_value(a); g._play_powerup_press_sound(); }},
    {"collision", [](Main& g, const ProbeArgs& a) { g._play_collision_sound(sound_value(a)); }},
};

void cmd_sound(ProbeRunner& r, const ProbeArgs& a, std::ostream&) {
    // Asks for one synthesised effect by its name, as the game would.
    for (const SoundCommand& sound : SOUNDS)
        if (a.word(1) == sound.name) return sound.play(r.game(), a);
    a.fail("unknown sound '" + probe_excerpt(a.word(1)) + "'");
}

// What went into the queue since the last such command, as heard.
void write_capture(ProbeRunner& r, const ProbeArgs& a, PlayerId queue) {
    if (!write_wav_stereo16(a.word(1), r.platform().headless_audio().take_capture(queue)))
        a.fail("could not write '" + probe_excerpt(a.word(1)) + "'");
}

void cmd_wav(ProbeRunner& r, const ProbeArgs& a, std::ostream&) { write_capture(r, a, r.game().audio_player); }
void cmd_wav_collision(ProbeRunner& r, const ProbeArgs& a, std::ostream&) {
    write_capture(r, a, r.game().collision_audio_player);
}

void cmd_shot(ProbeRunner& r, const ProbeArgs& a, std::ostream&) {
    r.draw_frame();
    if (!r.platform().write_png(a.word(1))) a.fail("could not write '" + probe_excerpt(a.word(1)) + "'");
}

constexpr ProbeCommand COMMANDS[] = {
    {"size", 2, 2, cmd_size},
    {"window", 2, 2, cmd_window},
    {"focus", 1, 1, cmd_focus},
    {"frame", 1, 2, cmd_frame},
    {"press", 2, 3, pointer_command<EventKind::MousePress>},
    {"move", 2, 3, pointer_command<EventKind::MouseMotion>},
    {"release", 2, 3, pointer_command<EventKind::MouseRelease>},
    {"touch_press", 2, 3, pointer_command<EventKind::TouchPress>},
    {"touch_drag", 2, 3, pointer_command<EventKind::TouchDrag>},
    {"touch_release", 2, 3, pointer_command<EventKind::TouchRelease>},
    {"key", 1, 3, cmd_key},
    {"level", 1, 1, cmd_level},
    {"coins", 1, 1, cmd_coins},
    {"ball", 6, 7, cmd_ball},
    {"aimer", 1, 1, cmd_aimer},
    {"powerup", 1, 1, cmd_powerup},
    {"language", 1, 1, cmd_language},
    {"clear", 0, 0, cmd_clear},
    {"seed", 1, 1, cmd_seed},
    {"dump", 0, 0, cmd_dump},
    {"sound", 1, 2, cmd_sound},
    {"wav", 1, 1, cmd_wav},
    {"wav_collision", 1, 1, cmd_wav_collision},
    {"shot", 1, 1, cmd_shot},
};

}  // namespace

std::span<const ProbeCommand> probe_commands() { return COMMANDS; }

const ProbeCommand* find_probe_command(std::string_view name) {
    for (const ProbeCommand& c : COMMANDS)
        if (name == c.name) return &c;
    return nullptr;
}

}  // namespace kw
