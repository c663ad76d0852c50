// SPDX-License-Identifier: MIT
// The ten players, their gains under the master volume, the music, the
// loops that follow the game, the victory fanfare, samples and praise.
#include <algorithm>
#include <cmath>

#include "audio/audio_constants.h"
#include "shell/main.h"

namespace kw {

namespace {

// The streams that are set to loop; everything else plays once.
bool stream_loops(const std::string& stream) {
    if (stream == MENU_BGM_STREAM || stream == MEOW_LOOP_STREAM || stream == CHARGING_LOOP_STREAM ||
        stream == SFX_MISSILE_FLIGHT_STREAM)
        return true;
    for (const char* entry : LEVEL_BGM_PLAYLIST)
        if (stream == entry) return true;
    return false;
}

const char* praise_voice_for(const std::string& text) {
    for (const auto& [praise, voice] : PRAISE_VOICE_STREAMS)
        if (praise == text) return voice;
    return nullptr;
}

}  // namespace

void Main::_log_sound(const std::string& name) {
    if (sound_log_enabled) sound_log.push_back(name);
}

void Main::_start_file_player(PlayerId player) {
    if (player <= 0) return;
    Audio& audio = platform.audio();
    const std::string stream = audio.stream(player);
    audio.play(player);
    if (!stream.empty()) _log_sound(stream);
}

void Main::_setup_audio() {
    Audio& audio = platform.audio();
    // Decode everything now: a first pop or the first level's music must not
    // wait for a decoder in the middle of a frame.
    for (const char* s : {MENU_BGM_STREAM, VICTORY_MUSIC_STREAM, SFX_FREEZE_STREAM, MEOW_LOOP_STREAM,
                          CHARGING_LOOP_STREAM, SFX_MISSILE_FLIGHT_STREAM, SFX_DEMO_COMPLETE_STREAM,
                          SFX_ANTIMATTER_STREAM, SFX_GLASS_SHATTER_STREAM, SFX_FURBALL_POP_STREAM,
                          SFX_MISSILE_EXPLOSION_STREAM})
        audio.preload(s);
    for (const char* s : LEVEL_BGM_PLAYLIST) audio.preload(s);
    // The praise voices wait for the language (_preload_praise_voices).

    // The two queues run from now on and are silent while nothing is pushed.
    audio_player = audio.create_generator(AUDIO_BUFFER_SECONDS);
    audio.play(audio_player);
    collision_audio_player = audio.create_generator(COLLISION_AUDIO_BUFFER_SECONDS);
    audio.set_gain_db(collision_audio_player, COLLISION_DB_OFFSET);
    audio.play(collision_audio_player);
    music_player = audio.create_file_player("", true);
    voice_player = audio.create_file_player("", false);
    sfx_player = audio.create_file_player("", false);
    freeze_sfx_player = audio.create_file_player(SFX_FREEZE_STREAM, stream_loops(SFX_FREEZE_STREAM));
    meow_player = audio.create_file_player(MEOW_LOOP_STREAM, stream_loops(MEOW_LOOP_STREAM));
    charging_player = audio.create_file_player(CHARGING_LOOP_STREAM, stream_loops(CHARGING_LOOP_STREAM));
    missile_flight_player =
        audio.create_file_player(SFX_MISSILE_FLIGHT_STREAM, stream_loops(SFX_MISSILE_FLIGHT_STREAM));
    victory_player = audio.create_file_player(VICTORY_MUSIC_STREAM, stream_loops(VICTORY_MUSIC_STREAM));
}

double Main::_settings_base_db() const {
    const double v = std::clamp(settings_volume, 0.0, 1.0);
    // NaN fails the test too and counts as silence.
    if (!(v > 0.0)) return SILENT_DB;
    return 20.0 * std::log10(v);
}

void Main::_apply_audio_settings() {
    Audio& audio = platform.audio();
    const double base = _settings_base_db();
    const std::pair<PlayerId, double> gains[] = {
        {audio_player, base},
        {collision_audio_player, base + COLLISION_DB_OFFSET},
        {music_player, base + MUSIC_BASE_DB_OFFSET},
        {voice_player, base},
        {sfx_player, base},
        {freeze_sfx_player, base + FREEZE_DB_OFFSET},
        {meow_player, base},
        {charging_player, base + CHARGING_DB_OFFSET},
        {missile_flight_player, base + MISSILE_FLIGHT_DB_OFFSET},
    };
    for (const auto& [player, gain] : gains)
        if (player > 0) audio.set_gain_db(player, gain);
    // A fading fanfare keeps its fade; it ends stopped either way.
    if (victory_player > 0 && victory_fade_timer <= 0.0)
        audio.set_gain_db(victory_player, base + MUSIC_BASE_DB_OFFSET);
}

std::string Main::_level_bgm_stream(int level) {
    const int n = int(LEVEL_BGM_PLAYLIST.size());
    if (n == 0) return {};
    const int index = ((level - 1) % n + n) % n;
    return LEVEL_BGM_PLAYLIST[std::size_t(index)];
}

void Main::_play_bgm(const std::string& stream) {
    if (stream.empty() || music_player <= 0) return;
    Audio& audio = platform.audio();
    // Retrying a level, or coming back to a menu that already plays its
    // theme, lets the music run on.
    if (stream == current_bgm && audio.is_playing(music_player)) return;
    current_bgm = stream;
    audio.set_stream(music_player, stream, stream_loops(stream));
    _start_file_player(music_player);
}

void Main::music_arrived() {
    // The theme of the screen was silent while its file was missing.
    if (current_bgm.empty() || music_player <= 0 || platform.audio().is_playing(music_player)) return;
    const std::string stream = current_bgm;
    _play_bgm(stream);
}

void Main::_play_sfx(const std::string& stream) {
    if (stream.empty() || sfx_player <= 0) return;
    // One sample at a time: a new one cuts the old one off.
    platform.audio().set_stream(sfx_player, stream, stream_loops(stream));
    _start_file_player(sfx_player);
}

void Main::_preload_praise_voices() {
    // Only the language in use speaks: the others' voices are decoded when
    // it is chosen (in the settings panel, long before a praise can come),
    // not held through every session in case.
    for (const std::string& word : _perfect_praise_texts())
        if (const char* voice = praise_voice_for(word)) platform.audio().preload(voice);
}

void Main::_play_praise_voice(const std::string& praise_text) {
    const char* voice = praise_voice_for(praise_text);
    if (!voice || voice_player <= 0) return;
    platform.audio().set_stream(voice_player, voice, false);
    _start_file_player(voice_player);
}

void Main::_start_victory_music() {
    if (victory_player <= 0) return;
    Audio& audio = platform.audio();
    victory_fade_timer = 0.0;
    audio.set_gain_db(victory_player, _settings_base_db() + MUSIC_BASE_DB_OFFSET);
    _start_file_player(victory_player);
    if (music_player > 0) audio.stop(music_player);
    current_bgm.clear();  // no theme until the next screen asks for one
}

void Main::_fade_out_victory_music() {
    if (victory_player > 0 && platform.audio().is_playing(victory_player)) victory_fade_timer = VICTORY_FADE_SECONDS;
}

void Main::_step_victory_fade(double delta) {
    if (victory_fade_timer <= 0.0) return;
    victory_fade_timer = std::max(0.0, victory_fade_timer - delta);
    if (victory_player <= 0) return;
    Audio& audio = platform.audio();
    if (victory_fade_timer <= 0.0) {
        audio.stop(victory_player);
        return;
    }
    audio.set_gain_db(victory_player, _settings_base_db() + MUSIC_BASE_DB_OFFSET +
                                          20.0 * std::log10(victory_fade_timer / VICTORY_FADE_SECONDS));
}

void Main::_play_freeze_sound() { _start_file_player(freeze_sfx_player); }

void Main::_stop_freeze_sound() {
    if (freeze_sfx_player > 0 && platform.audio().is_playing(freeze_sfx_player))
        platform.audio().stop(freeze_sfx_player);
}

void Main::_start_meow_loop() {
    // Play restarts from the beginning and lifts a pause.
    _start_file_player(meow_player);
}

void Main::_stop_meow_loop() {
    if (meow_player > 0 && platform.audio().is_playing(meow_player)) platform.audio().stop(meow_player);
}

void Main::_pause_meow_loop() {
    Audio& audio = platform.audio();
    if (meow_player > 0 && audio.is_playing(meow_player) && !audio.is_paused(meow_player))
        audio.set_paused(meow_player, true);
}

void Main::_resume_meow_loop() {
    if (meow_player > 0 && platform.audio().is_paused(meow_player)) platform.audio().set_paused(meow_player, false);
}

void Main::_update_charging_audio() {
    if (charging_player <= 0) return;
    Audio& audio = platform.audio();
    const bool should_play = drag_active && !drag_color.empty() && _launch_tension() >= 0.999;
    const bool playing = audio.is_playing(charging_player);
    if (should_play && !playing) _start_file_player(charging_player);
    else if (!should_play && playing) audio.stop(charging_player);
}

void Main::_stop_charging_audio() {
    if (charging_player > 0 && platform.audio().is_playing(charging_player)) platform.audio().stop(charging_player);
}

void Main::_update_missile_flight_audio() {
    if (missile_flight_player <= 0) return;
    const bool missile_flying = std::any_of(balls.begin(), balls.end(), [](const GameBall& b) {
        return !b.is_target && b.special_kind == SPECIAL_MISSILE;
    });
    const bool playing = platform.audio().is_playing(missile_flight_player);
    if (missile_flying && !playing) _start_file_player(missile_flight_player);
    else if (!missile_flying && playing) platform.audio().stop(missile_flight_player);
}

void Main::_stop_missile_flight_audio() {
    if (missile_flight_player > 0 && platform.audio().is_playing(missile_flight_player))
        platform.audio().stop(missile_flight_player);
}

void Main::_stop_level_loops() {
    _stop_freeze_sound();
    _stop_missile_flight_audio();
    _stop_meow_loop();
}

void Main::_warm_up_audio() {
    // Start and stop at once under silence, so that the first real praise
    // and the first shatter find their players ready.
    Audio& audio = platform.audio();
    const struct {
        PlayerId player;
        const char* stream;
    } warm[] = {{voice_player, praise_voice_for(_perfect_praise_texts().front())},
                {sfx_player, SFX_GLASS_SHATTER_STREAM}};
    for (const auto& w : warm) {
        if (w.player <= 0 || !w.stream) continue;
        const double gain = audio.gain_db(w.player);
        audio.set_stream(w.player, w.stream, false);
        audio.set_gain_db(w.player, SILENT_DB);
        _start_file_player(w.player);
        audio.stop(w.player);
        audio.set_gain_db(w.player, gain);
    }
}

}  // namespace kw
