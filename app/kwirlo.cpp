// SPDX-License-Identifier: MIT
// kwirlo: the game in its window. Start-up opens the start menu; from there
// the game runs itself.
#include <cstdio>
#include <memory>
#include <string>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <string>
#include <vector>

#include "command_line.h"
#include "platform/sdl/data_dir.h"
#include "platform/sdl/decode_ahead.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/sdl/sdl_platform.h"
#include "platform/system_files.h"
#include "shell/main.h"
#include "ui/text_tables.h"

namespace {

// In the language the progress file holds (the other window's choice).
std::string in_saved_language(kw::FileStore& store, const std::string& english) {
    const auto file = store.load(kw::SAVE_PATH);
    const std::string language = file ? file->get_text("settings", "language").value_or("en") : "en";
    const kw::TextTable* table = language == "zh" ? &kw::zh_texts() : language == "zh_hant" ? &kw::zh_hant_texts() : nullptr;
    const std::string* translated = table ? kw::find_text(*table, english) : nullptr;
    return translated ? *translated : english;
}

}  // namespace

int main(int argc, char** argv) {
#ifdef __GLIBC__
    // Pictures of a screen's size come and go with the caches; each is
    // mapped on its own and given back whole when freed. Left to itself,
    // glibc raises this threshold to the largest block freed so far, so
    // later screens land in the heap, whose holes it never returns: the
    // window's memory then grew by a screen or more with each level played.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
    const std::vector<std::string> args = kw::sys::utf8_arguments(argc, argv);
    std::vector<const char*> arg_pointers;
    for (const std::string& arg : args) arg_pointers.push_back(arg.c_str());
    const kw::CommandLine command_line = kw::parse_command_line(int(arg_pointers.size()), arg_pointers.data());
    // --help, --version, --check and a usage error answer where they were
    // asked: on Windows the window build has no console of its own.
    if (command_line.action != kw::CommandLine::Action::play) kw::sys::use_parent_console();
    if (auto status = kw::run_command_line_action(command_line)) return *status;
    // One game per data folder, for as long as it runs: a second one would
    // write its own older state over the first one's progress.
    kw::DirFileStore store = kw::user_file_store();
    std::string why;
    switch (store.lock_for(kw::SAVE_PATH, why)) {
        case kw::os::ExclusiveLock::Outcome::Held: break;
        case kw::os::ExclusiveLock::Outcome::Busy: {
            std::fprintf(stderr, "kwirlo: already running: the data folder %s is in use\n", store.data_dir().c_str());
            const std::string text = in_saved_language(store, "Kwirlo is already running.");
            SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, "Kwirlo", text.c_str(), nullptr);
            return 1;
        }
        case kw::os::ExclusiveLock::Outcome::Failed:
            // No folder at all is said by the game itself; a folder that
            // cannot be locked can still be played from.
            if (store.usable()) std::fprintf(stderr, "kwirlo: the data folder cannot be locked (%s)\n", why.c_str());
            break;
    }
    // A broken install says so on the console, and the game plays on; the
    // check runs beside the game once its first frame shows (and looks at
    // the sounds through the game's own mixer by then).
    auto asset_report = kw::prepare_asset_report(stderr);
    // The menu's large pictures decode while the window opens.
    auto decode_ahead = std::make_unique<kw::DecodeAhead>(kw::find_data_dir(), kw::Main::start_menu_slow_images());
    // The display before the sound: a start without one says so, and never
    // after the sound system's own complaints.
    kw::SdlPlatform platform(std::move(store));
    if (!platform.ok()) {
        asset_report->wait();
        std::fprintf(stderr, "kwirlo: %s\n", platform.error().c_str());
        return 1;
    }
    platform.set_audio(kw::open_sdl_audio());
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
