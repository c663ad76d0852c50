// SPDX-License-Identifier: MIT
#include "platform/headless/headless_audio.h"

#include <algorithm>
#include <cmath>

#include "platform/sdl/asset_files.h"
#include "platform/sdl/file_length.h"
#include "platform/system_files.h"

namespace kw {

// Keeps one Player entry per id and changes its flags, position or queue where a mixer would
// produce sound, so the state can be read back afterwards. The control calls look the id up with
// find(), and an unknown id changes nothing or reads as a neutral value. Time passes only in
// advance(), which moves file players on and drains the rings that push_frames() fills. Pushed
// frames are also copied into a separate capture, which draining does not touch and take_capture()
// empties.
HeadlessAudio::HeadlessAudio(std::string data_dir) : data_dir_(std::move(data_dir)) {}

HeadlessAudio::Player* HeadlessAudio::find(PlayerId id) {
    auto it = players_.find(id);
    return it == players_.end() ? nullptr : &it->second;
}

const HeadlessAudio::Player* HeadlessAudio::find(PlayerId id) const {
    auto it = players_.find(id);
    return it == players_.end() ? nullptr : &it->second;
}

void HeadlessAudio::record(const std::string& name, PlayerId id, double value, const std::string& text) {
    events_.push_back(AudioEvent{name, id, value, text});
}

void HeadlessAudio::preload(const std::string& asset_path) { record("preload", 0, 0.0, asset_path); }

double HeadlessAudio::duration_of(const std::string& asset_path) {
    if (asset_path.empty()) return -1.0;
    auto it = durations_.find(asset_path);
    if (it != durations_.end()) return it->second;
    std::string full = asset_path;
    // A whole path is used as it is, while a relative one is looked up under the data folder:
    // "a.ogg" with the folder "data" becomes "data/a.ogg".
    if (!sys::is_whole_path(asset_path) && !data_dir_.empty()) full = data_dir_ + "/" + asset_path;
    // A folder or a huge file is as missing as no file.
    if (!mixer_) mixer_.emplace();
    const double d = is_asset_file(full) ? audio_file_seconds(full) : -1.0;
    // A failed lookup is cached as well, so a file that appears later still has unknown length
    // here. The key is the path as asked for, not the joined one.
    durations_[asset_path] = d;
    return d;
}

PlayerId HeadlessAudio::create_file_player(const std::string& asset_path, bool loop) {
    const PlayerId id = next_id_++;
    Player& p = players_[id];
    p.path = asset_path;
    p.loop = loop;
    p.duration = duration_of(asset_path);
    record("create_file", id, loop ? 1.0 : 0.0, asset_path);
    return id;
}

PlayerId HeadlessAudio::create_generator(double buffer_seconds) {
    const PlayerId id = next_id_++;
    Player& p = players_[id];
    p.generator = true;
    // A negative length gives a queue of no frames. Half a second gives 22,050 frames, and the
    // ring holds twice as many floats, left and right for each frame.
    p.capacity = std::max(0, int(std::lround(std::max(0.0, buffer_seconds) * AUDIO_FRAME_RATE)));
    p.ring.assign(std::size_t(p.capacity) * 2, 0.0f);
    record("create_generator", id, buffer_seconds);
    return id;
}

void HeadlessAudio::set_stream(PlayerId id, const std::string& asset_path, bool loop) {
    Player* p = find(id);
    if (!p || p->generator) return;
    p->path = asset_path;
    p->loop = loop;
    p->duration = duration_of(asset_path);
    p->playing = false;
    p->paused = false;
    p->position = 0.0;
    record("set_stream", id, loop ? 1.0 : 0.0, asset_path);
}

std::string HeadlessAudio::stream(PlayerId id) const {
    const Player* p = find(id);
    return p ? p->path : std::string();
}

void HeadlessAudio::set_gain_db(PlayerId id, double gain) {
    Player* p = find(id);
    if (!p) return;
    p->gain_db = gain;
    record("gain", id, gain);
}

double HeadlessAudio::gain_db(PlayerId id) const {
    const Player* p = find(id);
    return p ? p->gain_db : 0.0;
}

void HeadlessAudio::play(PlayerId id) {
    Player* p = find(id);
    if (!p) return;
    // Recorded before the stream check, so the request shows up even when nothing starts.
    record("play", id, 0.0, p->path);
    // A file player without a stream has nothing to play.
    if (!p->generator && p->path.empty()) return;
    p->playing = true;
    p->paused = false;
    p->position = 0.0;
}

void HeadlessAudio::stop(PlayerId id) {
    Player* p = find(id);
    if (!p) return;
    record("stop", id);
    // A generator's queued frames stay in the ring and are drained once it plays again.
    p->playing = false;
    p->paused = false;
    p->position = 0.0;
}

void HeadlessAudio::set_paused(PlayerId id, bool paused) {
    Player* p = find(id);
    // Setting the state it already has leaves no event. Pausing does not clear `playing`, so a
    // paused player can still report is_playing().
    if (!p || p->paused == paused) return;
    p->paused = paused;
    record(paused ? "pause" : "resume", id);
}

bool HeadlessAudio::is_paused(PlayerId id) const {
    const Player* p = find(id);
    return p && p->paused;
}

bool HeadlessAudio::is_playing(PlayerId id) const {
    const Player* p = find(id);
    if (!p || !p->playing) return false;
    // With no known end, the player counts as playing until it is stopped or given another stream.
    if (p->generator || p->loop || p->duration < 0.0) return true;
    // The end is worked out from the position; `playing` itself stays set when a file runs out.
    return p->position < p->duration;
}

int HeadlessAudio::frames_available(PlayerId id) const {
    const Player* p = find(id);
    return p && p->generator ? p->capacity - p->size : 0;
}

int HeadlessAudio::queued_frames(PlayerId id) const {
    const Player* p = find(id);
    return p && p->generator ? p->size : 0;
}

int HeadlessAudio::capacity_frames(PlayerId id) const {
    const Player* p = find(id);
    return p && p->generator ? p->capacity : 0;
}

long long HeadlessAudio::dropped_frames(PlayerId id) const {
    const Player* p = find(id);
    return p ? p->dropped : 0;
}

int HeadlessAudio::push_frames(PlayerId id, const float* interleaved, int frame_count) {
    Player* p = find(id);
    if (!p || !p->generator || !interleaved || frame_count <= 0) return 0;
    // Only what fits is taken, and the caller learns how much from the return value. A queue of
    // zero capacity accepts nothing, so the modulo in the loop never divides by zero.
    const int accepted = std::min(frame_count, p->capacity - p->size);
    for (int i = 0; i < accepted; ++i) {
        // The write slot follows the last queued frame and wraps: with capacity 4, head 3 and size
        // 2 it is slot 1, floats 2 and 3 of the ring.
        const int slot = (p->head + p->size) % p->capacity;
        p->ring[2 * slot] = interleaved[2 * i];
        p->ring[2 * slot + 1] = interleaved[2 * i + 1];
        ++p->size;
    }
    p->capture.insert(p->capture.end(), interleaved, interleaved + 2 * accepted);
    // Dropped in batches, so that each frame is moved about once.
    constexpr std::size_t kept = 2 * std::size_t(MAX_CAPTURE_FRAMES);
    // The capture may overrun its minute by a quarter: 5,292,000 floats are kept, but trimming
    // waits until there are more than 6,615,000.
    if (p->capture.size() > kept + kept / 4) p->capture.erase(p->capture.begin(), p->capture.end() - kept);
    p->dropped += frame_count - accepted;
    return accepted;
}

std::vector<float> HeadlessAudio::take_capture(PlayerId id) {
    Player* p = find(id);
    if (!p) return {};
    std::vector<float> out;
    out.swap(p->capture);
    constexpr std::size_t kept = 2 * std::size_t(MAX_CAPTURE_FRAMES);
    // Cuts off the overrun that push_frames() tolerates, so the caller gets the promised limit.
    if (out.size() > kept) out.erase(out.begin(), out.end() - kept);
    return out;
}

double HeadlessAudio::position(PlayerId id) const {
    const Player* p = find(id);
    return p ? p->position : 0.0;
}

std::vector<PlayerId> HeadlessAudio::players() const {
    std::vector<PlayerId> ids;
    for (const auto& [id, p] : players_) ids.push_back(id);
    return ids;
}

void HeadlessAudio::advance(double seconds) {
    // Written as a negation so that NaN is turned away along with zero and negative steps.
    if (!(seconds > 0.0)) return;
    for (auto& [id, p] : players_) {
        if (!p.playing || p.paused) continue;
        if (!p.generator) {
            p.position += seconds;
            // The remainder also copes with a step longer than the stream: a 2 s loop at 1.5 s
            // advanced by 5 s lands on 0.5 s.
            if (p.loop && p.duration > 0.0) p.position = std::fmod(p.position, p.duration);
            continue;
        }
        // The output takes whole frames; the fraction carries over.
        const double want = seconds * AUDIO_FRAME_RATE + p.drain_carry;
        // A sliver of tolerance so that sixty 1/60 s frames make exactly one
        // second's worth of frames despite rounding in the sums.
        const double whole = std::floor(want + 1e-6);
        // The tolerance can round `want` up, which would make the carry negative, hence the floor
        // at zero. A 1 ms step wants 44.1 frames: 44 are taken and 0.1 is added to the next step.
        p.drain_carry = std::max(0.0, want - whole);
        // An underrun takes what is there; the missing frames are not owed later.
        const int take = int(std::min<double>(whole, p.size));
        if (p.capacity > 0) p.head = (p.head + take) % p.capacity;
        p.size -= take;
    }
}

}  // namespace kw
