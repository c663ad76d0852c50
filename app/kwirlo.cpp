// kwirlo: the game in its window. Start-up opens the start menu; from there
// the game runs itself.
#include <cstdio>

#include "command_line.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/sdl/sdl_platform.h"
#include "shell/main.h"

int main(int argc, char** argv) {
    const kw::CommandLine command_line = kw::parse_command_line(argc, argv);
    if (auto status = kw::run_command_line_action(command_line)) return *status;
    // A broken install says so on the console, and the game plays on.
    kw::print_asset_problems(stderr);
    kw::SdlPlatform platform;
    if (!platform.ok()) {
        std::fprintf(stderr, "kwirlo: %s\n", platform.error().c_str());
        return 1;
    }
    platform.set_audio(kw::open_sdl_audio());
    kw::Main game(platform);
    game.startup_fullscreen = command_line.fullscreen;
    return platform.run(game);
}
