// SPDX-License-Identifier: MIT
// The mixing behind the real sound output, apart from any device: players
// of decoded sounds and generator queues, summed into float stereo frames.
//
// Each file player is a position in its decoded samples. Its gain is an
// exact float factor that glides across one mixed buffer when it changes,
// so a per-frame fade has no zipper; a loop wraps on the very next sample,
// with no gap; pause keeps the position. The generator queues are rings
// drained by the same pass. One mutex guards all of it: the game thread
// holds it for a few assignments, the audio thread for one buffer's mix.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/audio.h"

namespace kw {

// Interleaved stereo at 44,100 Hz, as floats or as 16-bit integers (half
// the memory, which is what a decoded file is kept in); no frames for a file
// that did not decode.
struct DecodedSound {
    const float* samples = nullptr;
    long long frames = 0;
    const std::int16_t* samples16 = nullptr;  // used when `samples` is null
};

class AudioMixer : public Audio {
public:
    // Finds (decoding on first use) the sound of an asset path; null or an
    // empty sound when there is none. Called on the game thread only, and
    // never under the mixer's lock; a player asks for its sound when it is
    // first played, so making players costs no decoding.
    using Loader = std::function<const DecodedSound*(const std::string& asset_path)>;
    explicit AudioMixer(Loader loader);

    void preload(const std::string& asset_path) override;
    PlayerId create_file_player(const std::string& asset_path, bool loop) override;
    PlayerId create_generator(double buffer_seconds) override;
    void set_stream(PlayerId player, const std::string& asset_path, bool loop) override;
    std::string stream(PlayerId player) const override;
    void set_gain_db(PlayerId player, double gain_db) override;
    double gain_db(PlayerId player) const override;
    void play(PlayerId player) override;
    void stop(PlayerId player) override;
    void set_paused(PlayerId player, bool paused) override;
    bool is_paused(PlayerId player) const override;
    bool is_playing(PlayerId player) const override;
    int frames_available(PlayerId generator) const override;
    int push_frames(PlayerId generator, const float* interleaved, int frame_count) override;

    // Adds the next `frames` stereo frames of every sounding player onto
    // `out` and clips the sum to [-1, 1]. The audio thread's side.
    void mix(float* out, int frames);

private:
    struct Player {
        bool generator = false;
        std::string path;
        bool loop = false;
        const DecodedSound* sound = nullptr;
        bool resolved = false;  // `sound` looked up for `path`
        double gain_db = 0.0;
        float gain = 1.0f;          // target factor
        float applied_gain = 1.0f;  // factor at the end of the last mixed buffer
        bool playing = false;
        bool paused = false;
        long long position = 0;  // frames into the sound
        // Generator ring of stereo frames.
        std::vector<float> ring;
        int capacity = 0;
        int head = 0;
        int size = 0;
    };
    Player* find(PlayerId id);
    const Player* find(PlayerId id) const;

    Loader loader_;
    mutable std::mutex mutex_;
    std::map<PlayerId, Player> players_;
    PlayerId next_id_ = 1;
};

}  // namespace kw
