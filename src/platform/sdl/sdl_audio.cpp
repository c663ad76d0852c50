#include "platform/sdl/sdl_audio.h"

#include <SDL.h>

#include <cstdio>

#include "platform/platform.h"
#include "platform/sdl/asset_files.h"
#include "platform/sdl/data_dir.h"
#include "platform/sdl/silent_audio.h"

namespace kw {

std::unique_ptr<Audio> open_sdl_audio() {
    auto audio = std::make_unique<SdlAudio>(find_data_dir());
    if (audio->ok()) return audio;
#ifdef KWIRLO_DEBUG_BUILD
    std::fprintf(stderr, "kwirlo: no sound (%s)\n", audio->error().c_str());
#endif
    return std::make_unique<SilentAudio>();
}

SdlAudio::SdlAudio(std::string data_dir)
    : AudioMixer([this](const std::string& path) { return load(path); }), data_dir_(std::move(data_dir)) {
    if (SDL_WasInit(SDL_INIT_AUDIO) == 0 && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error_ = std::string("SDL audio: ") + SDL_GetError();
        return;
    }
    Mix_Init(MIX_INIT_OGG | MIX_INIT_MP3);
    // Exactly this format or none: SDL converts for a device that wants
    // another, so the mix and the decoded files are always float stereo at
    // 44,100 Hz.
    if (Mix_OpenAudioDevice(AUDIO_FRAME_RATE, AUDIO_F32SYS, 2, DEVICE_BUFFER_FRAMES, nullptr, 0) != 0) {
        error_ = std::string("Mix_OpenAudioDevice: ") + Mix_GetError();
        Mix_Quit();
        return;
    }
    int rate = 0, channels = 0;
    Uint16 format = 0;
    if (Mix_QuerySpec(&rate, &format, &channels) == 0 || rate != AUDIO_FRAME_RATE || format != AUDIO_F32SYS ||
        channels != 2) {
        error_ = "the device did not open as 44,100 Hz float stereo";
        Mix_CloseAudio();
        Mix_Quit();
        return;
    }
    // SDL_mixer's own channels stay unused; it hands its silent mix to the
    // hook, which adds ours.
    Mix_AllocateChannels(0);
    open_ = true;
    Mix_SetPostMix(&SdlAudio::post_mix, this);
}

SdlAudio::~SdlAudio() {
    if (!open_) return;
    Mix_SetPostMix(nullptr, nullptr);
    Mix_CloseAudio();
    for (auto& [path, sound] : sounds_)
        if (sound->chunk) Mix_FreeChunk(sound->chunk);
    Mix_Quit();
}

void SdlAudio::post_mix(void* self, Uint8* stream, int length) {
    static_cast<SdlAudio*>(self)->mix(reinterpret_cast<float*>(stream), length / int(2 * sizeof(float)));
}

const DecodedSound* SdlAudio::load(const std::string& asset_path) {
    if (asset_path.empty()) return nullptr;
    auto it = sounds_.find(asset_path);
    if (it != sounds_.end()) return &it->second->decoded;
    auto sound = std::make_unique<Sound>();
    if (open_) {
        const std::string full =
            asset_path.front() == '/' || data_dir_.empty() ? asset_path : data_dir_ + "/" + asset_path;
        // SDL_mixer decodes OGG and MP3 whole into the device's format; MP3
        // goes through mpg123, which trims the encoder's delay and padding,
        // so a loop is exactly as long as it was made.
        if (!is_asset_file(full)) {
            // Not even there: nothing to hand to the decoder.
        } else if (SDL_RWops* file = SDL_RWFromFile(full.c_str(), "rb")) {
            sound->chunk = Mix_LoadWAV_RW(file, 1);
        }
        if (sound->chunk) {
            sound->decoded.samples = reinterpret_cast<const float*>(sound->chunk->abuf);
            sound->decoded.frames = (long long)(sound->chunk->alen / (2 * sizeof(float)));
        } else {
#ifdef KWIRLO_DEBUG_BUILD
            std::fprintf(stderr, "kwirlo: cannot decode %s: %s\n", full.c_str(), Mix_GetError());
#endif
        }
    }
    const DecodedSound* result = &sound->decoded;
    sounds_[asset_path] = std::move(sound);
    return result;
}

long long SdlAudio::decoded_frames(const std::string& asset_path) {
    const DecodedSound* s = load(asset_path);
    return s ? s->frames : 0;
}

}  // namespace kw
