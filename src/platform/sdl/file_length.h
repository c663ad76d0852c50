// How long an audio file plays, as SDL_mixer decodes it.
#pragma once

#include <string>

namespace kw {

// The length in seconds of an OGG or MP3 file as SDL_mixer plays it (MP3
// without the encoder's delay and padding), or below 0 when it cannot be
// read. Uses the mixer the window has open; without one, opens the mixer on
// SDL's dummy driver for the question and closes it again, so that nothing
// ever plays and no sound card is touched.
double audio_file_seconds(const std::string& path);

}  // namespace kw
