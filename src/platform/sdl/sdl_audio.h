// SPDX-License-Identifier: MIT
// Sound on the machine's audio device.
//
// SDL2_mixer opens the device (44,100 Hz, stereo, 32-bit float, 512-frame
// buffers: 11.6 ms, so a pop is heard in the frame it happens) and decodes
// the files; our own mixer (AudioMixer) sums the players in SDL_mixer's
// post-mix hook. SDL_mixer's channels are not used: their volume has 128
// steps where the players need exact decibels, and their effects vanish
// whenever a channel stops, which would make the per-player gain a race to
// re-register.
//
// Short files (effects, voices, loops, the fanfare) are decoded once, to
// 16-bit, by a worker thread that starts with the game, so that neither
// start-up nor a first pop waits for a decoder (the game asks for the voices
// of the language in use only). Long files (the music) are never decoded
// whole: the one player that plays them streams from the file through
// SDL_mixer's music, mixed ahead of ours; music only ever changes gain in
// settings steps, so its 128 volume steps are enough.
//
// SDL's dummy driver is a device no one hears: its thread asks for sound in
// real time all the same, and streamed music would be decoded for nothing
// (a tenth of an idle menu's time). There the music is not handed to
// SDL_mixer at all; its player keeps its state by the clock, as the
// silent stand-in does, and the effects are mixed as ever, so queues drain
// and one-shots end as on a real device.
#pragma once

#include <SDL_mixer.h>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio_mixer.h"

// SDL built without threads (the browser build) decodes each file when it
// is first played instead.
#if !defined(__EMSCRIPTEN__) || defined(__EMSCRIPTEN_PTHREADS__)
#define KWIRLO_AUDIO_DECODE_THREAD 1
#else
#define KWIRLO_AUDIO_DECODE_THREAD 0
#endif

namespace kw {

// The device's audio, or, when there is no device (a server without sound,
// SDL_AUDIODRIVER=none), a silent stand-in that keeps the players' state so
// the game runs exactly as it would with sound.
std::unique_ptr<Audio> open_sdl_audio();

class SdlAudio : public AudioMixer {
public:
    static constexpr int DEVICE_BUFFER_FRAMES = 512;
    // Files larger than this are streamed rather than decoded. The browser's
    // copies are encoded at lower rates (tools/web/web_assets.py keeps every
    // file on its side of the line).
#ifdef __EMSCRIPTEN__
    static constexpr std::uintmax_t STREAM_FILE_BYTES = 128 * 1024;
#else
    static constexpr std::uintmax_t STREAM_FILE_BYTES = 256 * 1024;
#endif

    // Opens the device; ok() tells whether it worked. `data_dir` resolves
    // asset paths.
    explicit SdlAudio(std::string data_dir);
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    bool ok() const { return open_; }
    const std::string& error() const { return error_; }

    // Decoded length in frames of a file (0 when it did not decode). Decodes
    // a long file too, which playing never does.
    long long decoded_frames(const std::string& asset_path);
    // Bytes of decoded sound held in memory.
    std::size_t decoded_bytes() const;
    // Whether this player's stream plays from its file.
    bool streams(PlayerId player) const { return player == music_owner_ && !music_path_.empty(); }

    void preload(const std::string& asset_path) override;
    void set_stream(PlayerId player, const std::string& asset_path, bool loop) override;
    std::string stream(PlayerId player) const override;
    void set_gain_db(PlayerId player, double gain_db) override;
    double gain_db(PlayerId player) const override;
    void play(PlayerId player) override;
    void stop(PlayerId player) override;
    void set_paused(PlayerId player, bool paused) override;
    bool is_paused(PlayerId player) const override;
    bool is_playing(PlayerId player) const override;

private:
    struct Sound {
        std::vector<std::int16_t> pcm;
        DecodedSound decoded;
        bool done = false;
    };
    static void post_mix(void* self, Uint8* stream, int length);
    const DecodedSound* load(const std::string& asset_path);
    std::string full_path(const std::string& asset_path) const;
    bool is_long(const std::string& asset_path) const;
    void decode_into(Sound& sound, const std::string& asset_path);
    void release_music();
#if KWIRLO_AUDIO_DECODE_THREAD
    void decode_queued();
#endif

    std::string data_dir_;
    bool open_ = false;
    bool owns_subsystem_ = false;  // SDL's audio was started here, and is stopped here
    std::string error_;

    // Decoded files by asset path; a failed decode is kept as an empty sound
    // so that it is tried once. The game thread and the decoding worker
    // share it under `sounds_mutex_`; a sound is only read once done.
    std::map<std::string, std::unique_ptr<Sound>> sounds_;
    mutable std::mutex sounds_mutex_;
    std::condition_variable sound_done_;
    std::deque<std::string> to_decode_;
    std::string decoding_;  // what the worker holds right now
    bool quit_ = false;
#if KWIRLO_AUDIO_DECODE_THREAD
    std::thread worker_;
#endif

    // The streamed player: the first one given a long file keeps the role.
    PlayerId music_owner_ = 0;
    std::string music_path_;
    Mix_Music* music_ = nullptr;
    bool music_loop_ = false;
    bool music_paused_ = false;
    // On a device no one hears: whether the music plays, how long it has
    // played (seconds, up to when it last started or was paused) and since
    // when it plays on.
    bool unheard_ = false;
    bool music_on_ = false;
    double music_played_ = 0.0;
    Uint64 music_since_ = 0;
    double unheard_music_seconds() const;
    double music_gain_db_ = 0.0;
};

}  // namespace kw
