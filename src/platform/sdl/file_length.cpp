#include "platform/sdl/file_length.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include "platform/audio.h"

namespace kw {

namespace {

double read_length(const std::string& path) {
    Mix_Music* music = Mix_LoadMUS(path.c_str());
    if (!music) return -1.0;
    const double seconds = Mix_MusicDuration(music);
    Mix_FreeMusic(music);
    return seconds >= 0.0 ? seconds : -1.0;
}

}  // namespace

double audio_file_seconds(const std::string& path) {
    int rate = 0, channels = 0;
    Uint16 format = 0;
    if (Mix_QuerySpec(&rate, &format, &channels) != 0) return read_length(path);
    // Audio already running without the mixer belongs to someone else; a
    // mixer opened on it would reach a real device.
    if (SDL_WasInit(SDL_INIT_AUDIO) != 0) return -1.0;
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    const bool started = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    if (!started) return -1.0;
    double seconds = -1.0;
    Mix_Init(MIX_INIT_OGG | MIX_INIT_MP3);
    if (Mix_OpenAudioDevice(AUDIO_FRAME_RATE, AUDIO_F32SYS, 2, 1024, nullptr, 0) == 0) {
        seconds = read_length(path);
        Mix_CloseAudio();
    }
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return seconds;
}

}  // namespace kw
