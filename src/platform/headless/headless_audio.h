// SPDX-License-Identifier: MIT
// Audio without a sound device: everything the game asks is recorded, and
// the generator queues are real queues drained at the output rate of game
// time, so their free room behaves as on a machine with speakers.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/audio.h"
#include "platform/sdl/file_length.h"

namespace kw {

struct AudioEvent {
    // "create_file", "create_generator", "set_stream", "gain", "play", "stop",
    // "pause", "resume", "preload".
    std::string name;
    PlayerId player = 0;
    double value = 0.0;  // gain in dB, buffer seconds, or 1/0 for loop
    std::string text;    // asset path where one is involved
    bool operator==(const AudioEvent&) const = default;
};

// The most a generator's recording keeps: its last minute. Older frames go
// as new ones come, so hours of play record no more than this.
inline constexpr int MAX_CAPTURE_FRAMES = 60 * AUDIO_FRAME_RATE;

class HeadlessAudio : public Audio {
public:
    // `data_dir` resolves asset paths when the length of a stream is looked up.
    explicit HeadlessAudio(std::string data_dir = "");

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
    void preload(const std::string& asset_path) override;

    // Game time passes: generators that play consume 44,100 frames a second,
    // file players move on and finish when their stream's length is known.
    void advance(double seconds);

    const std::vector<AudioEvent>& events() const { return events_; }
    void clear_events() { events_.clear(); }
    // Frames waiting in a generator's queue.
    int queued_frames(PlayerId generator) const;
    int capacity_frames(PlayerId generator) const;
    // Frames refused because the queue was full, since creation.
    long long dropped_frames(PlayerId generator) const;
    // Every frame a generator accepted since the last take, interleaved; at
    // most the newest MAX_CAPTURE_FRAMES of them.
    std::vector<float> take_capture(PlayerId generator);
    // Seconds a file player has played since its start (pauses excluded).
    double position(PlayerId player) const;
    std::vector<PlayerId> players() const;

private:
    struct Player {
        bool generator = false;
        std::string path;
        bool loop = false;
        double duration = -1.0;  // seconds; below 0 when not known
        double gain_db = 0.0;
        bool playing = false;
        bool paused = false;
        double position = 0.0;
        // Generator queue: a ring of stereo frames.
        std::vector<float> ring;
        int capacity = 0;
        int head = 0;
        int size = 0;
        double drain_carry = 0.0;
        long long dropped = 0;
        std::vector<float> capture;
    };
    Player* find(PlayerId id);
    const Player* find(PlayerId id) const;
    void record(const std::string& name, PlayerId id, double value = 0.0, const std::string& text = "");
    double duration_of(const std::string& asset_path);

    std::string data_dir_;
    std::map<PlayerId, Player> players_;
    std::map<std::string, double> durations_;
    // Opened on the first length asked for and kept: each file played asks.
    std::optional<SilentMixer> mixer_;
    std::vector<AudioEvent> events_;
    PlayerId next_id_ = 1;
};

}  // namespace kw
