// SPDX-License-Identifier: MIT
// Streams, gains and timings of the game's sound.
#pragma once

#include <array>
#include <string_view>
#include <utility>

namespace kw {

// Frames per second of both generator queues.
inline constexpr int AUDIO_MIX_RATE = 44100;
inline constexpr double AUDIO_BUFFER_SECONDS = 0.28;            // 12,348 frames
inline constexpr double COLLISION_AUDIO_BUFFER_SECONDS = 0.12;  // 5,292 frames

// Player gains relative to the master gain of the settings.
inline constexpr double MUSIC_BASE_DB_OFFSET = -8.0;
inline constexpr double COLLISION_DB_OFFSET = -9.0;
inline constexpr double FREEZE_DB_OFFSET = -3.0;
inline constexpr double CHARGING_DB_OFFSET = -2.0;
inline constexpr double MISSILE_FLIGHT_DB_OFFSET = -6.0;
// Silence as the settings know it (volume 0).
inline constexpr double SILENT_DB = -80.0;

inline constexpr const char* MENU_BGM_STREAM = "assets/audio/menu_bgm.ogg";
inline constexpr std::array<const char*, 1> LEVEL_BGM_PLAYLIST = {"assets/audio/level_bgm_1.ogg"};
inline constexpr const char* VICTORY_MUSIC_STREAM = "assets/audio/victory.ogg";
inline constexpr double VICTORY_FADE_SECONDS = 0.35;

inline constexpr const char* SFX_FREEZE_STREAM = "assets/audio/sfx/sfx_freeze.ogg";
inline constexpr const char* MEOW_LOOP_STREAM = "assets/audio/sfx/sfx_meow_loop.mp3";
inline constexpr const char* CHARGING_LOOP_STREAM = "assets/audio/sfx/sfx_charging.mp3";
inline constexpr const char* SFX_MISSILE_FLIGHT_STREAM = "assets/audio/sfx/sfx_missile_flight.ogg";
inline constexpr const char* SFX_DEMO_COMPLETE_STREAM = "assets/audio/sfx/sfx_demo_complete.mp3";
inline constexpr const char* SFX_ANTIMATTER_STREAM = "assets/audio/sfx/sfx_antimatter.ogg";
inline constexpr const char* SFX_GLASS_SHATTER_STREAM = "assets/audio/sfx/sfx_glass_shatter.ogg";
inline constexpr const char* SFX_FURBALL_POP_STREAM = "assets/audio/sfx/sfx_furball_pop.mp3";
inline constexpr const char* SFX_MISSILE_EXPLOSION_STREAM = "assets/audio/sfx/sfx_missile_explosion.ogg";

// The spoken praise, by the exact text the rising praise word shows.
inline constexpr std::array<std::pair<std::string_view, const char*>, 12> PRAISE_VOICE_STREAMS = {{
    {"Bulls' Eye", "assets/audio/praise/en_bullseye.ogg"},
    {"Nice Shot", "assets/audio/praise/en_niceshot.ogg"},
    {"Incredible", "assets/audio/praise/en_incredible.ogg"},
    {"Touchez", "assets/audio/praise/en_touchez.ogg"},
    {"Perfect", "assets/audio/praise/en_perfect.ogg"},
    {"夯", "assets/audio/praise/zh_hang.ogg"},
    {"漂亮", "assets/audio/praise/zh_piaoliang.ogg"},
    {"帅", "assets/audio/praise/zh_shuai.ogg"},
    {"帥", "assets/audio/praise/zh_shuai.ogg"},
    {"牛", "assets/audio/praise/zh_niu.ogg"},
    {"厉害", "assets/audio/praise/zh_lihai.ogg"},
    {"厲害", "assets/audio/praise/zh_lihai.ogg"},
}};

// Lengths of the synthesised effects: seconds × 44,100, truncated.
inline constexpr int UI_CLICK_FRAMES = 1984;         // 0.045 s
inline constexpr int WALL_BOUNCE_FRAMES = 7056;      // 0.16 s
inline constexpr int SWALLOW_FRAMES = 18522;         // 0.42 s
inline constexpr int WARNING_FRAMES = 22932;         // 0.52 s
inline constexpr int POWERUP_PRESS_FRAMES = 5292;    // 0.12 s
inline constexpr int EXPLOSION_FRAMES = 7056;        // 0.16 s
inline constexpr int COIN_CHIME_FRAMES = 2425;       // 0.055 s
inline constexpr int COLLISION_SOUND_FRAMES = 3263;  // 0.074 s
// Below this much room a gated effect stays silent rather than squeak.
inline constexpr int EFFECT_MIN_FRAMES = 256;
inline constexpr int COIN_CHIME_MIN_FRAMES = 64;

inline constexpr double COLLISION_SOUND_DURATION = 0.074;
inline constexpr double COLLISION_SOUND_MIN_INTERVAL = 0.045;
inline constexpr double WALL_SOUND_MIN_INTERVAL = 0.06;
inline constexpr double COIN_CHIME_DURATION = 0.055;
inline constexpr double COIN_CHIME_MIN_INTERVAL = 0.045;

static_assert(int(0.045 * AUDIO_MIX_RATE) == UI_CLICK_FRAMES);
static_assert(int(0.16 * AUDIO_MIX_RATE) == WALL_BOUNCE_FRAMES);
static_assert(int(0.42 * AUDIO_MIX_RATE) == SWALLOW_FRAMES);
static_assert(int(0.52 * AUDIO_MIX_RATE) == WARNING_FRAMES);
static_assert(int(0.12 * AUDIO_MIX_RATE) == POWERUP_PRESS_FRAMES);
static_assert(int(COIN_CHIME_DURATION * AUDIO_MIX_RATE) == COIN_CHIME_FRAMES);
static_assert(int(COLLISION_SOUND_DURATION * AUDIO_MIX_RATE) == COLLISION_SOUND_FRAMES);

}  // namespace kw
