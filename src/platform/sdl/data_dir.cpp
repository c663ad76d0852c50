// SPDX-License-Identifier: MIT
// Where the game finds its assets.
#include <SDL.h>

#include <filesystem>
#include <string>

#include "platform/sdl/data_dir.h"
#include "platform/system_files.h"

#ifndef KWIRLO_DATA_FROM_BINARY
#define KWIRLO_DATA_FROM_BINARY "../share/games/kwirlo"
#endif

namespace kw {

namespace {

bool has_assets(const std::string& dir) {
    std::error_code ec;
    return !dir.empty() && std::filesystem::is_directory(sys::fs_path(dir) / "assets", ec);
}

// SDL's base path ends in a separator ('\\' on Windows); a folder's own
// name does not. A root ("/", "C:\\") keeps its own.
std::string strip_slash(std::string s) {
    while (s.size() > 1 && sys::is_separator(s.back()) && s[s.size() - 2] != ':') s.pop_back();
    return s;
}

std::string parent_of(const std::string& dir) { return sys::utf8_path(sys::fs_path(dir).parent_path()); }

std::string search_data_dir() {
    std::string base;
    if (char* p = SDL_GetBasePath()) {
        base = strip_slash(p);
        SDL_free(p);
    }
    // Installed: the build says the way from the binary's folder to the
    // data (<prefix>/games/kwirlo to <prefix>/share/games/kwirlo), never
    // a path of the machine it was built on.
    std::string installed;
    if (!base.empty()) {
        installed = strip_slash(sys::utf8_path((sys::fs_path(base) / KWIRLO_DATA_FROM_BINARY).lexically_normal()));
        if (has_assets(installed)) return installed;
    }
    // Beside the binary: an unpacked folder, or the build folder, whose
    // `assets` links to the source tree's.
    if (has_assets(base)) return base;
    if (!base.empty()) {
        std::string parent = parent_of(base);
        if (has_assets(parent)) return parent;
    }
    // Nothing found: the install's own folder, never the working folder
    // (whatever that holds is not this game's data). A missing asset is
    // drawn as nothing, and --check names it.
    return installed.empty() ? "." : installed;
}

}  // namespace

std::string find_data_dir() {
    // The executable does not move while it runs: search once.
    static const std::string dir = search_data_dir();
    return dir;
}

std::string asset_file(const std::string& asset_path) {
    if (sys::is_whole_path(asset_path)) return asset_path;
    return find_data_dir() + "/" + asset_path;
}

}  // namespace kw
