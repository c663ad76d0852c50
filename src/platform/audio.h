// SPDX-License-Identifier: MIT
// Sound output as the game sees it: file players and generator queues.
#pragma once

#include <string>

namespace kw {

using PlayerId = int;  // > 0 for a real player

inline constexpr int AUDIO_FRAME_RATE = 44100;

class Audio {
public:
    virtual ~Audio() = default;

    // A player of an OGG Vorbis or MP3 file (an empty path: no stream yet).
    virtual PlayerId create_file_player(const std::string& asset_path, bool loop) = 0;
    // A generator: a first-in-first-out queue of stereo frames at 44,100 Hz
    // holding `buffer_seconds` of sound. The output drains it only while the
    // generator plays (play() once, and it runs until stopped or paused).
    virtual PlayerId create_generator(double buffer_seconds) = 0;

    // Decode a file ahead of its first play, so that starting or swapping
    // to it later never waits for a decoder. Players that decode nothing
    // may ignore it.
    virtual void preload(const std::string& asset_path) { (void)asset_path; }

    // Swap a file player's stream (keeps gain; stops the old stream).
    virtual void set_stream(PlayerId player, const std::string& asset_path, bool loop) = 0;
    virtual std::string stream(PlayerId player) const = 0;
    virtual void set_gain_db(PlayerId player, double gain_db) = 0;
    virtual double gain_db(PlayerId player) const = 0;
    virtual void play(PlayerId player) = 0;   // from the start
    virtual void stop(PlayerId player) = 0;
    virtual void set_paused(PlayerId player, bool paused) = 0;  // keeps the position
    virtual bool is_paused(PlayerId player) const = 0;
    // From play() until stop() or the end of a stream that does not loop;
    // a paused player still counts as playing.
    virtual bool is_playing(PlayerId player) const = 0;

    // Generators: free room in frames, and a push of interleaved stereo
    // frames (left, right). Frames beyond the free room are dropped.
    // Returns how many frames were queued.
    virtual int frames_available(PlayerId generator) const = 0;
    virtual int push_frames(PlayerId generator, const float* interleaved, int frame_count) = 0;
};

}  // namespace kw
