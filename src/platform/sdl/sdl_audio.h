// Sound on the machine's audio device.
//
// SDL2_mixer opens the device (44,100 Hz, stereo, 32-bit float, 512-frame
// buffers: 11.6 ms, so a pop is heard in the frame it happens) and decodes
// the OGG and MP3 files into memory once. The mixing of the players is our
// own, done in SDL_mixer's post-mix hook: each file player is a position in
// its decoded samples, with its gain as an exact float factor (SDL_mixer's
// channel volume has only 128 steps) that glides across one buffer when it
// changes, so a fade has no zipper; loops wrap sample-exactly with no gap;
// pause keeps the position; the two generator queues are rings drained in
// the same pass. One mutex guards all of it: the game thread holds it for a
// few assignments, the audio thread for one buffer's mix.
#pragma once

#include <SDL_mixer.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/audio.h"

namespace kw {

// The device's audio, or, when there is no device (a server without sound,
// SDL_AUDIODRIVER=none), a silent stand-in that keeps the players' state so
// the game runs exactly as it would with sound.
std::unique_ptr<Audio> open_sdl_audio();

class SdlAudio : public Audio {
public:
    static constexpr int DEVICE_BUFFER_FRAMES = 512;

    // Opens the device; ok() tells whether it worked. `data_dir` resolves
    // asset paths.
    explicit SdlAudio(std::string data_dir);
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    bool ok() const { return open_; }
    const std::string& error() const { return error_; }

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

    // Decoded length in frames of a file (0 when it did not decode).
    long long decoded_frames(const std::string& asset_path);

private:
    // Decoded samples: interleaved stereo floats at the device rate.
    struct Sound {
        Mix_Chunk* chunk = nullptr;
        const float* samples = nullptr;
        long long frames = 0;
    };
    struct Player {
        bool generator = false;
        std::string path;
        bool loop = false;
        const Sound* sound = nullptr;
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

    static void post_mix(void* self, Uint8* stream, int length);
    void mix(float* out, int frames);
    const Sound* load(const std::string& asset_path);
    Player* find(PlayerId id);
    const Player* find(PlayerId id) const;

    std::string data_dir_;
    bool open_ = false;
    std::string error_;
    // Decoded files, by asset path; a failed decode is kept as an empty
    // sound so that it is tried once. Only the game thread touches this map.
    std::map<std::string, std::unique_ptr<Sound>> sounds_;
    mutable std::mutex mutex_;  // guards players_ against the audio thread
    std::map<PlayerId, Player> players_;
    PlayerId next_id_ = 1;
};

}  // namespace kw
