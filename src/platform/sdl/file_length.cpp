// SPDX-License-Identifier: MIT
#include "platform/sdl/file_length.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include "platform/audio.h"

namespace kw {

namespace {

// Asks SDL_mixer how long a file plays, which needs an open mixer. audio_file_seconds uses the one
// already open or holds a SilentMixer around the question, and every failure comes out as -1.
// SilentMixer records what it opened itself, and its destructor closes just that.
double read_length(const std::string& path) {
    Mix_Music* music = Mix_LoadMUS(path.c_str());
    if (!music) return -1.0;
    const double seconds = Mix_MusicDuration(music);
    Mix_FreeMusic(music);
    return seconds >= 0.0 ? seconds : -1.0;
}

}  // namespace

SilentMixer::SilentMixer() {
    // Usable but not owned, so the destructor leaves this mixer open.
    if (Mix_QuerySpec(nullptr, nullptr, nullptr) != 0) {
        usable_ = true;
        return;
    }
    if (SDL_WasInit(SDL_INIT_AUDIO) != 0) return;
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    owns_audio_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    // The user's own SDL_AUDIODRIVER choice is back in force for whoever
    // opens sound next.
    SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    if (!owns_audio_) return;
    Mix_Init(MIX_INIT_OGG | MIX_INIT_MP3);
    owns_mixer_ = Mix_OpenAudioDevice(AUDIO_FRAME_RATE, AUDIO_F32SYS, 2, 1024, nullptr, 0) == 0;
    usable_ = owns_mixer_;
}

SilentMixer::~SilentMixer() {
    if (owns_mixer_) Mix_CloseAudio();
    // Tested apart from the mixer: the audio subsystem may have started although the device then
    // failed to open.
    if (owns_audio_) {
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

double audio_file_seconds(const std::string& path) {
    if (Mix_QuerySpec(nullptr, nullptr, nullptr) != 0) return read_length(path);
    const SilentMixer mixer;
    return mixer.usable() ? read_length(path) : -1.0;
}

}  // namespace kw
