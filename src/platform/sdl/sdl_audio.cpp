#include "platform/sdl/sdl_audio.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/platform.h"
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

namespace {

float db_to_factor(double db) { return float(std::pow(10.0, db / 20.0)); }

}  // namespace

SdlAudio::SdlAudio(std::string data_dir) : data_dir_(std::move(data_dir)) {
    if (SDL_WasInit(SDL_INIT_AUDIO) == 0 && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error_ = std::string("SDL audio: ") + SDL_GetError();
        return;
    }
    Mix_Init(MIX_INIT_OGG | MIX_INIT_MP3);
    // Exactly this format or none: SDL converts for a device that wants
    // another, so the mix and the decoded files are always float stereo
    // at 44,100 Hz.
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
    // SDL_mixer's own channels stay unused and silent; everything is mixed
    // in the hook on top of them.
    Mix_AllocateChannels(0);
    Mix_SetPostMix(&SdlAudio::post_mix, this);
    open_ = true;
}

SdlAudio::~SdlAudio() {
    if (!open_) return;
    Mix_SetPostMix(nullptr, nullptr);
    Mix_CloseAudio();
    for (auto& [path, sound] : sounds_)
        if (sound->chunk) Mix_FreeChunk(sound->chunk);
    Mix_Quit();
}

const SdlAudio::Sound* SdlAudio::load(const std::string& asset_path) {
    if (asset_path.empty()) return nullptr;
    auto it = sounds_.find(asset_path);
    if (it != sounds_.end()) return it->second.get();
    auto sound = std::make_unique<Sound>();
    if (open_) {
        const std::string full =
            asset_path.front() == '/' || data_dir_.empty() ? asset_path : data_dir_ + "/" + asset_path;
        if (SDL_RWops* file = SDL_RWFromFile(full.c_str(), "rb")) {
            sound->chunk = Mix_LoadWAV_RW(file, 1);
        }
        if (sound->chunk) {
            sound->samples = reinterpret_cast<const float*>(sound->chunk->abuf);
            sound->frames = (long long)(sound->chunk->alen / (2 * sizeof(float)));
        } else {
#ifdef KWIRLO_DEBUG_BUILD
            std::fprintf(stderr, "kwirlo: cannot decode %s: %s\n", full.c_str(), Mix_GetError());
#endif
        }
    }
    const Sound* result = sound.get();
    sounds_[asset_path] = std::move(sound);
    return result;
}

void SdlAudio::preload(const std::string& asset_path) { load(asset_path); }

long long SdlAudio::decoded_frames(const std::string& asset_path) {
    const Sound* s = load(asset_path);
    return s ? s->frames : 0;
}

SdlAudio::Player* SdlAudio::find(PlayerId id) {
    auto it = players_.find(id);
    return it == players_.end() ? nullptr : &it->second;
}

const SdlAudio::Player* SdlAudio::find(PlayerId id) const {
    auto it = players_.find(id);
    return it == players_.end() ? nullptr : &it->second;
}

PlayerId SdlAudio::create_file_player(const std::string& asset_path, bool loop) {
    const Sound* sound = load(asset_path);  // decode before taking the lock
    std::lock_guard lock(mutex_);
    const PlayerId id = next_id_++;
    Player& p = players_[id];
    p.path = asset_path;
    p.loop = loop;
    p.sound = sound;
    return id;
}

PlayerId SdlAudio::create_generator(double buffer_seconds) {
    const int capacity = std::max(0, int(std::lround(std::max(0.0, buffer_seconds) * AUDIO_FRAME_RATE)));
    std::vector<float> ring(std::size_t(capacity) * 2, 0.0f);
    std::lock_guard lock(mutex_);
    const PlayerId id = next_id_++;
    Player& p = players_[id];
    p.generator = true;
    p.capacity = capacity;
    p.ring = std::move(ring);
    return id;
}

void SdlAudio::set_stream(PlayerId id, const std::string& asset_path, bool loop) {
    const Sound* sound = load(asset_path);
    std::lock_guard lock(mutex_);
    Player* p = find(id);
    if (!p || p->generator) return;
    p->path = asset_path;
    p->loop = loop;
    p->sound = sound;
    p->playing = false;
    p->paused = false;
    p->position = 0;
}

std::string SdlAudio::stream(PlayerId id) const {
    std::lock_guard lock(mutex_);
    const Player* p = find(id);
    return p ? p->path : std::string();
}

void SdlAudio::set_gain_db(PlayerId id, double gain) {
    std::lock_guard lock(mutex_);
    Player* p = find(id);
    if (!p) return;
    p->gain_db = gain;
    p->gain = db_to_factor(gain);
    // A player not sounding takes the new gain at once; one that sounds
    // glides to it over the next buffer.
    if (!p->playing || p->paused) p->applied_gain = p->gain;
}

double SdlAudio::gain_db(PlayerId id) const {
    std::lock_guard lock(mutex_);
    const Player* p = find(id);
    return p ? p->gain_db : 0.0;
}

void SdlAudio::play(PlayerId id) {
    std::lock_guard lock(mutex_);
    Player* p = find(id);
    if (!p) return;
    if (!p->generator && (!p->sound || p->sound->frames <= 0)) return;  // nothing to play
    p->playing = true;
    p->paused = false;
    p->position = 0;
    p->applied_gain = p->gain;
}

void SdlAudio::stop(PlayerId id) {
    std::lock_guard lock(mutex_);
    Player* p = find(id);
    if (!p) return;
    p->playing = false;
    p->paused = false;
    p->position = 0;
}

void SdlAudio::set_paused(PlayerId id, bool paused) {
    std::lock_guard lock(mutex_);
    Player* p = find(id);
    if (!p) return;
    if (p->paused && !paused) p->applied_gain = p->gain;
    p->paused = paused;
}

bool SdlAudio::is_paused(PlayerId id) const {
    std::lock_guard lock(mutex_);
    const Player* p = find(id);
    return p && p->paused;
}

bool SdlAudio::is_playing(PlayerId id) const {
    std::lock_guard lock(mutex_);
    const Player* p = find(id);
    return p && p->playing;
}

int SdlAudio::frames_available(PlayerId id) const {
    std::lock_guard lock(mutex_);
    const Player* p = find(id);
    return p && p->generator ? p->capacity - p->size : 0;
}

int SdlAudio::push_frames(PlayerId id, const float* interleaved, int frame_count) {
    if (!interleaved || frame_count <= 0) return 0;
    std::lock_guard lock(mutex_);
    Player* p = find(id);
    if (!p || !p->generator || p->capacity <= 0) return 0;
    const int accepted = std::min(frame_count, p->capacity - p->size);
    int slot = (p->head + p->size) % p->capacity;
    for (int i = 0; i < accepted; ++i) {
        p->ring[2 * std::size_t(slot)] = interleaved[2 * i];
        p->ring[2 * std::size_t(slot) + 1] = interleaved[2 * i + 1];
        if (++slot == p->capacity) slot = 0;
    }
    p->size += accepted;
    return accepted;
}

void SdlAudio::post_mix(void* self, Uint8* stream, int length) {
    // SDL_mixer hands over its own (silent) mix in the device format, which
    // the constructor made sure is float stereo.
    static_cast<SdlAudio*>(self)->mix(reinterpret_cast<float*>(stream), length / int(2 * sizeof(float)));
}

void SdlAudio::mix(float* out, int frames) {
    if (frames <= 0) return;
    std::lock_guard lock(mutex_);
    const float inv = 1.0f / float(frames);
    for (auto& [id, p] : players_) {
        if (!p.playing || p.paused) continue;
        const float g0 = p.applied_gain;
        const float step = (p.gain - g0) * inv;
        if (p.generator) {
            const int take = std::min(frames, p.size);
            int slot = p.head;
            for (int i = 0; i < take; ++i) {
                const float g = g0 + step * float(i + 1);
                out[2 * i] += g * p.ring[2 * std::size_t(slot)];
                out[2 * i + 1] += g * p.ring[2 * std::size_t(slot) + 1];
                if (++slot == p.capacity) slot = 0;
            }
            p.head = take > 0 ? slot : p.head;
            p.size -= take;
        } else if (p.sound && p.sound->frames > 0) {
            const float* s = p.sound->samples;
            const long long length = p.sound->frames;
            for (int i = 0; i < frames; ++i) {
                if (p.position >= length) {
                    if (!p.loop) {
                        p.playing = false;
                        p.position = 0;
                        break;
                    }
                    p.position = 0;  // the loop wraps on the very next sample
                }
                const float g = g0 + step * float(i + 1);
                out[2 * i] += g * s[2 * p.position];
                out[2 * i + 1] += g * s[2 * p.position + 1];
                ++p.position;
            }
        }
        p.applied_gain = p.gain;
    }
    for (int i = 0; i < 2 * frames; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

}  // namespace kw
