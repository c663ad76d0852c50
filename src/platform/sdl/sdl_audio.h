// Sound on the machine's audio device.
//
// SDL2_mixer opens the device (44,100 Hz, stereo, 32-bit float, 512-frame
// buffers: 11.6 ms, so a pop is heard in the frame it happens) and decodes
// each OGG and MP3 file into memory once; our own mixer (AudioMixer) sums
// the players in SDL_mixer's post-mix hook. SDL_mixer's channels are not
// used: their volume has 128 steps where the players need exact decibels,
// and their effects vanish whenever a channel stops, which would make the
// per-player gain a race to re-register.
#pragma once

#include <SDL_mixer.h>

#include <map>
#include <memory>
#include <string>

#include "platform/audio_mixer.h"

namespace kw {

// The device's audio, or, when there is no device (a server without sound,
// SDL_AUDIODRIVER=none), a silent stand-in that keeps the players' state so
// the game runs exactly as it would with sound.
std::unique_ptr<Audio> open_sdl_audio();

class SdlAudio : public AudioMixer {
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

    // Decoded length in frames of a file (0 when it did not decode).
    long long decoded_frames(const std::string& asset_path);

private:
    struct Sound {
        Mix_Chunk* chunk = nullptr;
        DecodedSound decoded;
    };
    static void post_mix(void* self, Uint8* stream, int length);
    const DecodedSound* load(const std::string& asset_path);

    std::string data_dir_;
    bool open_ = false;
    std::string error_;
    // Decoded files by asset path; a failed decode is kept as an empty sound
    // so that it is tried once. Only the game thread touches this map.
    std::map<std::string, std::unique_ptr<Sound>> sounds_;
};

}  // namespace kw
