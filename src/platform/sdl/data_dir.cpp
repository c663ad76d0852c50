// Where the game finds its assets.
#include <SDL.h>

#include <filesystem>
#include <string>

#include "platform/sdl/data_dir.h"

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
    // Installed: <prefix>/bin/kwirlo with the assets in <prefix>/share/kwirlo.
    if (!base.empty()) {
        const std::string installed = (std::filesystem::path(base).parent_path() / "share" / "kwirlo").string();
        if (has_assets(installed)) return installed;
    }
    if (has_assets(base)) return base;
    if (!base.empty()) {
        std::string parent = std::filesystem::path(base).parent_path().string();
        if (has_assets(parent)) return parent;
    }
#ifdef KWIRLO_SOURCE_DATA_DIR
    if (has_assets(KWIRLO_SOURCE_DATA_DIR)) return strip_slash(KWIRLO_SOURCE_DATA_DIR);
#endif
    // Nothing found: relative paths then resolve from the working folder,
    // and a missing asset is drawn as nothing.
    return ".";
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
