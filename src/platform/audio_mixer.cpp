// SPDX-License-Identifier: MIT
#include "platform/audio_mixer.h"

#include <algorithm>
#include <cmath>

namespace kw {

namespace {

// Keeps players in a map under one mutex and sums the sounding ones into a float buffer. Control
// calls set fields on a player, and mix() acts on them when it next runs, moving file positions on
// and draining generator rings. A file player holds just its path until play() asks the loader for
// the sound, while push_frames() fills a generator. Gains arrive in decibels and are mixed as
// factors: 0 dB gives 1, -20 dB gives 0.1.
float db_to_factor(double db) { return float(std::pow(10.0, db / 20.0)); }

}  // namespace

AudioMixer::AudioMixer(Loader loader) : loader_(std::move(loader)) {}

void AudioMixer::preload(const std::string& asset_path) {
    // The result is dropped, since the call serves to have the loader decode ahead; no player is
    // touched, so no lock is taken.
    if (loader_) loader_(asset_path);
}

// Callers must hold mutex_ for as long as they use the pointer. Adding players does not move the
// others, as map nodes stay in place.
AudioMixer::Player* AudioMixer::find(PlayerId id) {
    auto it = players_.find(id);
    return it == players_.end() ? nullptr : &it->second;
}

const AudioMixer::Player* AudioMixer::find(PlayerId id) const {
    auto it = players_.find(id);
    return it == players_.end() ? nullptr : &it->second;
}

PlayerId AudioMixer::create_file_player(const std::string& asset_path, bool loop) {
    std::lock_guard lock(mutex_);
    const PlayerId id = next_id_++;
    Player& p = players_[id];
    p.path = asset_path;
    p.loop = loop;
    return id;
}

PlayerId AudioMixer::create_generator(double buffer_seconds) {
    // A negative length becomes 0, and 0.1 s gives 4410 frames. A generator of capacity 0 accepts
    // no frames.
    const int capacity = std::max(0, int(std::lround(std::max(0.0, buffer_seconds) * AUDIO_FRAME_RATE)));
    // Allocated and zeroed before locking, so mix() does not wait for it.
    std::vector<float> ring(std::size_t(capacity) * 2, 0.0f);
    std::lock_guard lock(mutex_);
    const PlayerId id = next_id_++;
    Player& p = players_[id];
    p.generator = true;
    p.capacity = capacity;
    p.ring = std::move(ring);
    return id;
}

void AudioMixer::set_stream(PlayerId id, const std::string& asset_path, bool loop) {
    std::lock_guard lock(mutex_);
    Player* p = find(id);
    if (!p || p->generator) return;
    p->path = asset_path;
    p->loop = loop;
    p->sound = nullptr;
    // Makes the next play() look up the new path; the player stays silent until then.
    p->resolved = false;
    p->playing = false;
    p->paused = false;
    p->position = 0;
}

std::string AudioMixer::stream(PlayerId id) const {
    std::lock_guard lock(mutex_);
    const Player* p = find(id);
    return p ? p->path : std::string();
}

void AudioMixer::set_gain_db(PlayerId id, double gain) {
    std::lock_guard lock(mutex_);
    Player* p = find(id);
    if (!p) return;
    p->gain_db = gain;
    p->gain = db_to_factor(gain);
    // A player not sounding takes the new gain at once; one that sounds
    // glides to it over the next buffer.
    if (!p->playing || p->paused) p->applied_gain = p->gain;
}

double AudioMixer::gain_db(PlayerId id) const {
    std::lock_guard lock(mutex_);
    const Player* p = find(id);
    return p ? p->gain_db : 0.0;
}

void AudioMixer::play(PlayerId id) {
    std::string unresolved;
    {
        std::lock_guard lock(mutex_);
        const Player* p = find(id);
        // The path is copied because the player may change once the lock is released.
        if (p && !p->generator && !p->resolved) unresolved = p->path;
    }
    // Decoding (if it comes to that) happens outside the lock, so the audio
    // thread never waits for it.
    const DecodedSound* sound = loader_ && !unresolved.empty() ? loader_(unresolved) : nullptr;
    std::lock_guard lock(mutex_);
    Player* p = find(id);
    if (!p) return;
    // The path is compared again in case the stream was swapped while unlocked. A null result also
    // counts as resolved, so a failed lookup is not repeated until set_stream().
    if (!p->generator && !p->resolved && p->path == unresolved) {
        p->sound = sound;
        p->resolved = true;
    }
    if (!p->generator && (!p->sound || p->sound->frames <= 0)) return;  // nothing to play
    p->playing = true;
    p->paused = false;
    p->position = 0;
    // Starts at the target gain instead of gliding from an older one.
    p->applied_gain = p->gain;
}

void AudioMixer::stop(PlayerId id) {
    std::lock_guard lock(mutex_);
    Player* p = find(id);
    if (!p) return;
    p->playing = false;
    p->paused = false;
    // Matters to file players only; a generator keeps its queued frames and goes on with them at
    // the next play().
    p->position = 0;
}

void AudioMixer::set_paused(PlayerId id, bool paused) {
    std::lock_guard lock(mutex_);
    Player* p = find(id);
    if (!p) return;
    // A gain set just before the pause may not have been mixed yet; resuming takes it at once
    // instead of gliding.
    if (p->paused && !paused) p->applied_gain = p->gain;
    p->paused = paused;
}

bool AudioMixer::is_paused(PlayerId id) const {
    std::lock_guard lock(mutex_);
    const Player* p = find(id);
    return p && p->paused;
}

bool AudioMixer::is_playing(PlayerId id) const {
    std::lock_guard lock(mutex_);
    const Player* p = find(id);
    return p && p->playing;
}

int AudioMixer::frames_available(PlayerId id) const {
    std::lock_guard lock(mutex_);
    const Player* p = find(id);
    return p && p->generator ? p->capacity - p->size : 0;
}

int AudioMixer::push_frames(PlayerId id, const float* interleaved, int frame_count) {
    if (!interleaved || frame_count <= 0) return 0;
    std::lock_guard lock(mutex_);
    Player* p = find(id);
    if (!p || !p->generator || p->capacity <= 0) return 0;
    // When the ring is nearly full, the oldest frames stay and the end of the push is dropped.
    const int accepted = std::min(frame_count, p->capacity - p->size);
    // First free slot after the queued frames: capacity 8, head 6 and size 3 give slot 1.
    int slot = (p->head + p->size) % p->capacity;
    for (int i = 0; i < accepted; ++i) {
        p->ring[2 * std::size_t(slot)] = interleaved[2 * i];
        p->ring[2 * std::size_t(slot) + 1] = interleaved[2 * i + 1];
        if (++slot == p->capacity) slot = 0;
    }
    p->size += accepted;
    return accepted;
}

// `out` must hold 2 * frames floats that are already set, since players are added onto them.
void AudioMixer::mix(float* out, int frames) {
    if (frames <= 0) return;
    std::lock_guard lock(mutex_);
    const float inv = 1.0f / float(frames);
    for (auto& [id, p] : players_) {
        if (!p.playing || p.paused) continue;
        const float g0 = p.applied_gain;
        // With i + 1 below, the last frame lands on the target: from 0 to 1 over 4 frames gives
        // 0.25, 0.5, 0.75, 1.
        const float step = (p.gain - g0) * inv;
        if (p.generator) {
            // A queue that runs short adds nothing for the remaining frames, and the generator
            // keeps playing.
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
            const std::int16_t* s16 = p.sound->samples16;
            if (!s && !s16) continue;
            // Maps -32768 to -1 and 32767 to just under 1.
            constexpr float FROM_16 = 1.0f / 32768.0f;
            const long long length = p.sound->frames;
            for (int i = 0; i < frames; ++i) {
                // Tested before each read, so the index stays inside the sound. A loop that ended
                // exactly with the previous buffer arrives here with position equal to length.
                if (p.position >= length) {
                    if (!p.loop) {
                        p.playing = false;
                        p.position = 0;
                        break;
                    }
                    p.position = 0;  // the loop wraps on the very next sample
                }
                const float g = g0 + step * float(i + 1);
                const long long k = 2 * p.position;
                out[2 * i] += g * (s ? s[k] : float(s16[k]) * FROM_16);
                out[2 * i + 1] += g * (s ? s[k + 1] : float(s16[k + 1]) * FROM_16);
                ++p.position;
            }
            // A one-shot that ended on this buffer's last sample is done now,
            // not one buffer later.
            if (!p.loop && p.position >= length) {
                p.playing = false;
                p.position = 0;
            }
        }
        // Set outright, so rounding in the steps does not carry into the next buffer and a queue
        // that ran short still finishes its glide.
        p.applied_gain = p.gain;
    }
    // Clipping waits until all players are summed, so loud parts that cancel each other are not
    // cut early.
    for (int i = 0; i < 2 * frames; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

}  // namespace kw
