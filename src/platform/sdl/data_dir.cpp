// SPDX-License-Identifier: MIT
// Where the game finds its assets.
#include <SDL.h>

#include <filesystem>
#include <string>

#include "platform/sdl/data_dir.h"

#ifndef KWIRLO_DATA_FROM_BINARY
#define KWIRLO_DATA_FROM_BINARY "../share/games/kwirlo"
#endif

namespace kw {

namespace {

bool has_assets(const std::string& dir) {
    std::error_code ec;
    return !dir.empty() && std::filesystem::is_directory(std::filesystem::path(dir) / "assets", ec);
}

std::string strip_slash(std::string s) {
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    return s;
}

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
        installed = strip_slash((std::filesystem::path(base) / KWIRLO_DATA_FROM_BINARY).lexically_normal().string());
        if (has_assets(installed)) return installed;
    }
    // Beside the binary: an unpacked folder, or the build folder, whose
    // `assets` links to the source tree's.
    if (has_assets(base)) return base;
    if (!base.empty()) {
        std::string parent = std::filesystem::path(base).parent_path().string();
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
    if (!asset_path.empty() && asset_path.front() == '/') return asset_path;
    return find_data_dir() + "/" + asset_path;
}

}  // namespace kw
