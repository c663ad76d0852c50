// SPDX-License-Identifier: MIT
// The window's audio when no sound device opens (none present, or the user
// has no access to it): it keeps the players' state so the game's logic runs
// as with sound, and drains the generator queues by the real clock, but
// plays nothing.
#pragma once

#include <chrono>
#include <map>
#include <string>

#include "platform/audio.h"

namespace kw {

class SilentAudio : public Audio {
public:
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

private:
    using Clock = std::chrono::steady_clock;
    struct Player {
        bool generator = false;
        std::string path;
        bool loop = false;
        double gain_db = 0.0;
        bool playing = false;
        bool paused = false;
        int capacity = 0;
        double queued = 0.0;  // frames, drained continuously
        Clock::time_point drained_at{};
    };
    void drain(Player& p) const;

    mutable std::map<PlayerId, Player> players_;
    PlayerId next_id_ = 1;
};

}  // namespace kw
