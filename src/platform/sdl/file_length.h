// SPDX-License-Identifier: MIT
// How long an audio file plays, as SDL_mixer decodes it.
#pragma once

#include <string>

namespace kw {

// SDL_mixer open on SDL's dummy driver while this lives, for questions
// about sound files that only an open mixer answers, with nothing ever
// played and no sound card touched. Where a mixer is open already it is
// used as it is; audio that runs without a mixer belongs to someone else
// and is left alone (no mixer then). Opening and closing the dummy device
// takes a good part of a tenth of a second, so one that asks many questions
// keeps one of these.
class SilentMixer {
public:
    SilentMixer();
    ~SilentMixer();
    SilentMixer(const SilentMixer&) = delete;
    SilentMixer& operator=(const SilentMixer&) = delete;
    // A mixer is open: this one or one that was there before.
    bool usable() const { return usable_; }

private:
    bool usable_ = false;
    bool owns_audio_ = false;
    bool owns_mixer_ = false;
};

// The length in seconds of an OGG or MP3 file as SDL_mixer plays it (MP3
// without the encoder's delay and padding), or below 0 when it cannot be
// read. Uses the mixer that is open; without one, a SilentMixer for the
// question alone.
double audio_file_seconds(const std::string& path);

}  // namespace kw
