// kwirlo: the game in its window. Start-up opens the start menu; from there
// the game runs itself.
#include <cstdio>

#include "platform/sdl/sdl_audio.h"
#include "platform/sdl/sdl_platform.h"
#include "shell/main.h"

int main(int, char**) {
    kw::SdlPlatform platform;
    if (!platform.ok()) {
        std::fprintf(stderr, "kwirlo: %s\n", platform.error().c_str());
        return 1;
    }
    platform.set_audio(kw::open_sdl_audio());
    kw::Main game(platform);
    return platform.run(game);
}
