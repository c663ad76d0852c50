// SPDX-License-Identifier: MIT
#include "platform/sdl/silent_audio.h"

#include <algorithm>
#include <cmath>

namespace kw {

// Keeps the state of sound players without making a sound. Each player lives in a map under an id
// from a shared counter, and calls with an unknown id change nothing. Generators also model a
// buffer that empties in real time: pushed frames raise `queued`, and drain() lowers it by the
// clock whenever play, pause or free space is handled.
PlayerId SilentAudio::create_file_player(const std::string& asset_path, bool loop) {
    const PlayerId id = next_id_++;
    players_[id] = Player{false, asset_path, loop};
    return id;
}

PlayerId SilentAudio::create_generator(double buffer_seconds) {
    const PlayerId id = next_id_++;
    Player p;
    p.generator = true;
    // A negative duration counts as zero, giving a buffer that accepts no frames.
    p.capacity = std::max(0, int(std::lround(std::max(0.0, buffer_seconds) * AUDIO_FRAME_RATE)));
    p.drained_at = Clock::now();
    players_[id] = p;
    return id;
}

void SilentAudio::set_stream(PlayerId id, const std::string& asset_path, bool loop) {
    auto it = players_.find(id);
    if (it == players_.end() || it->second.generator) return;
    it->second.path = asset_path;
    it->second.loop = loop;
    // A new stream leaves the player stopped, so play() has to be called again.
    it->second.playing = it->second.paused = false;
}

std::string SilentAudio::stream(PlayerId id) const {
    auto it = players_.find(id);
    return it == players_.end() ? std::string() : it->second.path;
}

void SilentAudio::set_gain_db(PlayerId id, double gain) {
    auto it = players_.find(id);
    if (it != players_.end()) it->second.gain_db = gain;
}

double SilentAudio::gain_db(PlayerId id) const {
    auto it = players_.find(id);
    return it == players_.end() ? 0.0 : it->second.gain_db;
}

void SilentAudio::play(PlayerId id) {
    auto it = players_.find(id);
    if (it == players_.end() || (!it->second.generator && it->second.path.empty())) return;
    // Settled while the old flags still hold: idle time before the start only moves the time stamp
    // and takes nothing from the queue.
    drain(it->second);
    it->second.playing = true;
    it->second.paused = false;
}

void SilentAudio::stop(PlayerId id) {
    auto it = players_.find(id);
    if (it != players_.end()) it->second.playing = it->second.paused = false;
}

void SilentAudio::set_paused(PlayerId id, bool paused) {
    auto it = players_.find(id);
    if (it == players_.end()) return;
    drain(it->second);
    it->second.paused = paused;
}

bool SilentAudio::is_paused(PlayerId id) const {
    auto it = players_.find(id);
    return it != players_.end() && it->second.paused;
}

// Without a decoder a one-shot stream's length is unknown: it counts as
// playing until stopped.
bool SilentAudio::is_playing(PlayerId id) const {
    auto it = players_.find(id);
    return it != players_.end() && it->second.playing;
}

void SilentAudio::drain(Player& p) const {
    const auto now = Clock::now();
    if (p.generator && p.playing && !p.paused) {
        const double seconds = std::chrono::duration<double>(now - p.drained_at).count();
        // Half a second of play removes half of AUDIO_FRAME_RATE; an underrun stops at zero.
        p.queued = std::max(0.0, p.queued - seconds * AUDIO_FRAME_RATE);
    }
    p.drained_at = now;
}

int SilentAudio::frames_available(PlayerId id) const {
    auto it = players_.find(id);
    if (it == players_.end() || !it->second.generator) return 0;
    drain(it->second);
    // A partly played frame still takes a whole place: capacity 100 with 40.2 queued leaves 59.
    return it->second.capacity - int(std::ceil(it->second.queued));
}

int SilentAudio::push_frames(PlayerId id, const float* interleaved, int frame_count) {
    if (!interleaved || frame_count <= 0) return 0;
    const int room = frames_available(id);
    const int accepted = std::min(room, frame_count);
    // Positive room proves that the id exists, so the lookup cannot insert a player.
    if (accepted > 0) players_[id].queued += accepted;
    return std::max(accepted, 0);
}

}  // namespace kw
