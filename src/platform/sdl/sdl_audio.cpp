// SPDX-License-Identifier: MIT
#include "platform/sdl/sdl_audio.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "platform/platform.h"
#include "platform/sdl/asset_files.h"
#include "platform/sdl/data_dir.h"
#include "platform/sdl/silent_audio.h"
#include "platform/system_files.h"

namespace kw {

// A failed SdlAudio has already undone its own set-up by the time it is dropped here, so its
// destructor has no device to close. The caller gets a working Audio either way.
std::unique_ptr<Audio> open_sdl_audio() {
    auto audio = std::make_unique<SdlAudio>(find_data_dir());
    if (audio->ok()) return audio;
    // One line, so that a player without a sound device knows why it is silent.
    std::fprintf(stderr, "kwirlo: no sound (%s)\n", audio->error().c_str());
    return std::make_unique<SilentAudio>();
}

// The loader handed to the base captures `this` before `data_dir_` is built, so it must not be
// called until construction is past the member list.
SdlAudio::SdlAudio(std::string data_dir)
    : AudioMixer([this](const std::string& path) { return load(path); }), data_dir_(std::move(data_dir)) {
    if (SDL_WasInit(SDL_INIT_AUDIO) == 0) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            error_ = std::string("SDL audio: ") + SDL_GetError();
            return;
        }
        owns_subsystem_ = true;
    }
    // Without a device, leave SDL's sound as it was found, so that the
    // asset check can still open its silent one to look at the sounds.
    auto give_up = [&] {
        Mix_Quit();
        if (owns_subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        owns_subsystem_ = false;
    };
    Mix_Init(MIX_INIT_OGG | MIX_INIT_MP3);
    // Exactly this format or none: SDL converts for a device that wants
    // another, so the mix and the decoded files are always float stereo at
    // 44,100 Hz.
    if (Mix_OpenAudioDevice(AUDIO_FRAME_RATE, AUDIO_F32SYS, 2, DEVICE_BUFFER_FRAMES, nullptr, 0) != 0) {
        error_ = std::string("Mix_OpenAudioDevice: ") + Mix_GetError();
        give_up();
        return;
    }
    int rate = 0, channels = 0;
    Uint16 format = 0;
    // post_mix and decode_into both reinterpret raw bytes as stereo floats, so any other format
    // has to be refused here rather than played as noise.
    if (Mix_QuerySpec(&rate, &format, &channels) == 0 || rate != AUDIO_FRAME_RATE || format != AUDIO_F32SYS ||
        channels != 2) {
        error_ = "the device did not open as 44,100 Hz float stereo";
        Mix_CloseAudio();
        give_up();
        return;
    }
    // SDL_mixer's own channels stay unused; it hands its mix (silence, or
    // the streamed music) to the hook, which adds ours.
    Mix_AllocateChannels(0);
    // Set before the hook and the worker start: decode_into reads it without a lock and gives up
    // at once while it is false, which would leave queued sounds empty for good.
    open_ = true;
    const char* driver = SDL_GetCurrentAudioDriver();
    unheard_ = driver && SDL_strcasecmp(driver, "dummy") == 0;
    Mix_SetPostMix(&SdlAudio::post_mix, this);
#if KWIRLO_AUDIO_DECODE_THREAD
    worker_ = std::thread([this] { decode_queued(); });
#endif
}

// The order matters. The worker goes first, since it may be inside an SDL_mixer decode; then the
// hook, so the audio thread no longer calls into this object; then the music, freed while the
// device is still open.
SdlAudio::~SdlAudio() {
    {
        // Changing `quit_` under the lock keeps the worker from missing the wake-up between
        // testing its condition and going to sleep. A file already being decoded is finished
        // before the join returns.
        std::lock_guard lock(sounds_mutex_);
        quit_ = true;
        to_decode_.clear();
    }
    sound_done_.notify_all();
#if KWIRLO_AUDIO_DECODE_THREAD
    if (worker_.joinable()) worker_.join();
#endif
    if (!open_) return;
    Mix_SetPostMix(nullptr, nullptr);
    release_music();
    Mix_CloseAudio();
    Mix_Quit();
    if (owns_subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudio::post_mix(void* self, Uint8* stream, int length) {
    // SDL counts bytes and the mixer counts frames of two floats: 4096 bytes / 8 = 512 frames.
    static_cast<SdlAudio*>(self)->mix(reinterpret_cast<float*>(stream), length / int(2 * sizeof(float)));
}

std::string SdlAudio::full_path(const std::string& asset_path) const {
    return sys::is_whole_path(asset_path) || data_dir_.empty() ? asset_path : data_dir_ + "/" + asset_path;
}

bool SdlAudio::is_long(const std::string& asset_path) const {
    if (asset_path.empty()) return false;
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(sys::fs_path(full_path(asset_path)), ec);
    // A file whose size cannot be read counts as short. The limit itself is still decoded: 262,144
    // bytes is not long on the desktop, 262,145 is.
    return !ec && size > STREAM_FILE_BYTES;
}

// Runs without the lock, so one thread at a time may hold a given sound, and nobody reads it until
// the caller marks it done. Every failure leaves `pcm` empty, and the caller marks it done all the
// same.
void SdlAudio::decode_into(Sound& sound, const std::string& asset_path) {
    if (!open_) return;
    // SDL_mixer decodes OGG and MP3 whole into the device's format; MP3
    // goes through its decoder, which trims the encoder's delay and padding,
    // so a loop is exactly as long as it was made. Kept as 16-bit.
    Mix_Chunk* chunk = nullptr;
    const std::string full = full_path(asset_path);
    // Not a sane file: nothing to hand to the decoder.
    if (!is_asset_file(full)) return;
    // The 1 makes SDL_mixer close the file, even when decoding fails.
    if (SDL_RWops* file = SDL_RWFromFile(full.c_str(), "rb")) chunk = Mix_LoadWAV_RW(file, 1);
    if (!chunk) {
#ifdef KWIRLO_DEBUG_BUILD
        std::fprintf(stderr, "kwirlo: cannot decode %s: %s\n", asset_path.c_str(), Mix_GetError());
#endif
        return;
    }
    const auto* f = reinterpret_cast<const float*>(chunk->abuf);
    // Counts single samples, left and right apart; the frame count below is half of it. In the
    // loop 0.5 becomes 16384, -1.0 becomes -32768, and 1.0 is first clamped so that it gives 32767
    // instead of overflowing.
    const std::size_t count = chunk->alen / sizeof(float);
    sound.pcm.resize(count);
    for (std::size_t i = 0; i < count; ++i)
        sound.pcm[i] = std::int16_t(std::lround(std::clamp(f[i], -1.0f, 32767.0f / 32768.0f) * 32768.0f));
    Mix_FreeChunk(chunk);
    // Points into `pcm`, which must not be resized from here on.
    sound.decoded.samples16 = sound.pcm.data();
    sound.decoded.frames = (long long)(count / 2);
}

// Returns null for an empty path only. Otherwise the sound is finished, awaited from the worker,
// or decoded on the calling thread. The pointer stays good because entries are held by unique_ptr
// and never erased.
const DecodedSound* SdlAudio::load(const std::string& asset_path) {
    if (asset_path.empty()) return nullptr;
    std::unique_lock lock(sounds_mutex_);
    auto& slot = sounds_[asset_path];
    if (!slot) slot = std::make_unique<Sound>();
    Sound& sound = *slot;
    if (sound.done) return &sound.decoded;
    if (decoding_ == asset_path) {
        // The worker has it in hand: it is the quickest way to have it.
        sound_done_.wait(lock, [&] { return sound.done; });
        return &sound.decoded;
    }
    // Taken off the queue before unlocking, so the worker does not start on the same sound while
    // it is decoded here.
    std::erase(to_decode_, asset_path);
    lock.unlock();
    decode_into(sound, asset_path);
    lock.lock();
    sound.done = true;
    sound_done_.notify_all();
    return &sound.decoded;
}

void SdlAudio::preload(const std::string& asset_path) {
    if (asset_path.empty() || !open_ || is_long(asset_path)) return;
#if KWIRLO_AUDIO_DECODE_THREAD
    {
        std::lock_guard lock(sounds_mutex_);
        auto it = sounds_.find(asset_path);
        if ((it != sounds_.end() && it->second->done) || decoding_ == asset_path ||
            std::find(to_decode_.begin(), to_decode_.end(), asset_path) != to_decode_.end())
            return;
        to_decode_.push_back(asset_path);
    }
    // One condition variable serves both the worker waiting for work and load() waiting for a
    // result, so notify_one could wake the wrong one.
    sound_done_.notify_all();
#endif
}

#if KWIRLO_AUDIO_DECODE_THREAD
void SdlAudio::decode_queued() {
    // Start-up and the frames come first; the decoding fits in around them.
    SDL_SetThreadPriority(SDL_THREAD_PRIORITY_LOW);
    std::unique_lock lock(sounds_mutex_);
    while (true) {
        sound_done_.wait(lock, [&] { return quit_ || !to_decode_.empty(); });
        if (quit_) return;
        // A copy, because pop_front destroys the string in the queue.
        const std::string path = to_decode_.front();
        to_decode_.pop_front();
        auto& slot = sounds_[path];
        if (!slot) slot = std::make_unique<Sound>();
        if (slot->done) continue;
        Sound& sound = *slot;
        // Named before the lock is released, so a load() of this path waits instead of writing to
        // the same Sound.
        decoding_ = path;
        lock.unlock();
        decode_into(sound, path);
        lock.lock();
        decoding_.clear();
        sound.done = true;
        sound_done_.notify_all();
    }
}
#endif

long long SdlAudio::decoded_frames(const std::string& asset_path) {
    const DecodedSound* s = load(asset_path);
    return s ? s->frames : 0;
}

std::size_t SdlAudio::decoded_bytes() const {
    std::lock_guard lock(sounds_mutex_);
    std::size_t total = 0;
    // A sound not yet done may be growing in another thread without the lock, so its size is not
    // read.
    for (const auto& [path, sound] : sounds_)
        if (sound->done) total += sound->pcm.size() * sizeof(std::int16_t);
    return total;
}

// ------------------------------------------------------------------- music

void SdlAudio::release_music() {
    // Path, owner and gain are left alone, so the player can keep its role with another file.
    if (music_) {
        Mix_HaltMusic();
        Mix_FreeMusic(music_);
    }
    music_ = nullptr;
    music_paused_ = false;
    music_on_ = false;
}

// Started at 1,000 ms and paused at 3,500, the music has played 2.5 s. Resumed at 10,000, it
// stands at 3.5 s at 11,000, as the pause is not counted.
double SdlAudio::unheard_music_seconds() const {
    double seconds = music_played_;
    if (music_on_ && !music_paused_) seconds += double(SDL_GetTicks64() - music_since_) / 1000.0;
    return seconds;
}

// The role of streaming player is never given up, even after a switch to a short file. A long file
// for any other player goes to the mixer.
void SdlAudio::set_stream(PlayerId player, const std::string& asset_path, bool loop) {
    const bool may_stream = open_ && (music_owner_ == 0 || music_owner_ == player);
    if (may_stream && is_long(asset_path)) {
        release_music();
        if (music_owner_ != player) {
            music_owner_ = player;
            // Must follow the change of owner, or set_gain_db would skip the music volume. The
            // base's gain is asked for by name because our own gain_db would now answer with
            // `music_gain_db_`.
            set_gain_db(player, AudioMixer::gain_db(player));  // the gain it had before
        }
        music_path_ = asset_path;
        music_loop_ = loop;
        const std::string full = full_path(asset_path);
        // If this gives null, the path is still set: the player counts as streaming but plays
        // nothing.
        music_ = is_asset_file(full) ? Mix_LoadMUS(full.c_str()) : nullptr;
        AudioMixer::set_stream(player, "", loop);  // the mixer's side stays silent
        return;
    }
    if (player == music_owner_ && !music_path_.empty()) {
        release_music();
        // With no path streams() is false, so this player's calls go to the mixer again.
        music_path_.clear();
    }
    AudioMixer::set_stream(player, asset_path, loop);
}

std::string SdlAudio::stream(PlayerId player) const {
    return streams(player) ? music_path_ : AudioMixer::stream(player);
}

void SdlAudio::set_gain_db(PlayerId player, double gain) {
    AudioMixer::set_gain_db(player, gain);
    if (player != music_owner_) return;
    music_gain_db_ = gain;
    // -6 dB gives a factor of about 0.501, and so volume 64 of 128. Gains above 0 dB are held at
    // 128.
    const double factor = std::pow(10.0, gain / 20.0);
    Mix_VolumeMusic(int(std::lround(std::clamp(factor, 0.0, 1.0) * MIX_MAX_VOLUME)));
}

double SdlAudio::gain_db(PlayerId player) const {
    return player == music_owner_ ? music_gain_db_ : AudioMixer::gain_db(player);
}

void SdlAudio::play(PlayerId player) {
    if (!streams(player)) return AudioMixer::play(player);
    music_paused_ = false;
    if (unheard_) {
        music_on_ = music_ != nullptr;
        music_played_ = 0.0;
        music_since_ = SDL_GetTicks64();
        return;
    }
    if (music_) Mix_PlayMusic(music_, music_loop_ ? -1 : 0);
}

void SdlAudio::stop(PlayerId player) {
    if (!streams(player)) return AudioMixer::stop(player);
    if (!unheard_) Mix_HaltMusic();
    music_paused_ = false;
    music_on_ = false;
}

void SdlAudio::set_paused(PlayerId player, bool paused) {
    if (!streams(player)) return AudioMixer::set_paused(player, paused);
    if (unheard_) {
        if (paused != music_paused_) {
            // Time so far is banked before the flag changes, since the sum depends on whether the
            // music was paused until now.
            music_played_ = unheard_music_seconds();
            music_since_ = SDL_GetTicks64();
        }
        music_paused_ = paused;
        return;
    }
    music_paused_ = paused;
    if (paused) Mix_PauseMusic();
    else Mix_ResumeMusic();
}

bool SdlAudio::is_paused(PlayerId player) const {
    return streams(player) ? music_paused_ : AudioMixer::is_paused(player);
}

bool SdlAudio::is_playing(PlayerId player) const {
    if (!streams(player)) return AudioMixer::is_playing(player);
    if (unheard_) {
        if (!music_on_ || music_loop_) return music_on_;
        // `music_on_` is only set with music loaded, so `music_` is not null here. A negative
        // duration means the length is unknown, and the music then counts as playing until it is
        // stopped.
        const double length = Mix_MusicDuration(music_);
        return length < 0.0 || unheard_music_seconds() < length;
    }
    // Paused music still counts as playing, since Mix_PlayingMusic does not look at the pause.
    return music_ && Mix_PlayingMusic() != 0;
}

}  // namespace kw
