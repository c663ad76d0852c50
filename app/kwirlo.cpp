// SPDX-License-Identifier: MIT
// kwirlo: the game in its window. Start-up opens the start menu; from there
// the game runs itself.
#include <cstdio>
#include <memory>

#include "command_line.h"
#include "platform/sdl/data_dir.h"
#include "platform/sdl/decode_ahead.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/sdl/sdl_platform.h"
#include "shell/main.h"

int main(int argc, char** argv) {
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
