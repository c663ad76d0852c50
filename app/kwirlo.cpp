// SPDX-License-Identifier: MIT
// kwirlo: the game in its window. Start-up opens the start menu; from there
// the game runs itself.
#include <cstdio>
#include <memory>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "command_line.h"
#include "platform/sdl/data_dir.h"
#include "platform/sdl/decode_ahead.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/sdl/sdl_platform.h"
#include "shell/main.h"

int main(int argc, char** argv) {
#ifdef __GLIBC__
    // Pictures of a screen's size come and go with the caches; each is
    // mapped on its own and given back whole when freed. Left to itself,
    // glibc raises this threshold to the largest block freed so far, so
    // later screens land in the heap, whose holes it never returns: the
    // window's memory then grew by a screen or more with each level played.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
    const kw::CommandLine command_line = kw::parse_command_line(argc, argv);
    if (auto status = kw::run_command_line_action(command_line)) return *status;
    // Sound first: the asset check below looks at the sounds through the
    // game's own mixer when there is one.
    std::unique_ptr<kw::Audio> audio = kw::open_sdl_audio();
    // A broken install says so on the console, and the game plays on; the
    // check runs beside the game once its first frame shows.
    auto asset_report = kw::prepare_asset_report(stderr);
    auto decode_ahead = std::make_unique<kw::DecodeAhead>(kw::find_data_dir(), kw::Main::start_menu_slow_images());
    kw::SdlPlatform platform;
    if (!platform.ok()) {
        asset_report->wait();
        std::fprintf(stderr, "kwirlo: %s\n", platform.error().c_str());
        return 1;
    }
    platform.set_audio(std::move(audio));
    // The menu's large pictures decode while the window opens.
    platform.sdl_canvas().decode_ahead(std::move(decode_ahead));
    platform.after_first_frame([&] {
        platform.sdl_canvas().decode_ahead(nullptr);
        // The images the menu has decoded by then need no second look.
        asset_report->start(platform.sdl_canvas().decoded_images());
    });
    kw::Main game(platform);
    game.startup_fullscreen = command_line.fullscreen;
    const int status = platform.run(game);
    asset_report.reset();  // while the mixer it may be using is still open
    return status;
}
