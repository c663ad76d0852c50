// SPDX-License-Identifier: MIT
#include "platform/sdl/decode_ahead.h"

#include <SDL_image.h>

#include <algorithm>
#include <utility>

#include "platform/sdl/asset_files.h"
#include "platform/system_files.h"

namespace kw {

DecodeAhead::DecodeAhead(std::string data_dir, std::vector<std::string> asset_paths)
    : data_dir_(std::move(data_dir)), paths_(std::move(asset_paths)) {
    // The PNG decoder is set up here, before the thread, so that its
    // set-up never runs on two threads at once. So are SDL's CPU features,
    // which it works out unlocked the first time anything asks: asked from
    // this thread's first surface while the asset check converts its first
    // sound, SDL could answer "no SSE2" there and leave the sound converters
    // unset, so that every sound was reported as broken.
    IMG_Init(IMG_INIT_PNG);
    SDL_HasSSE2();
    worker_ = std::thread([this] { run(); });
}

DecodeAhead::~DecodeAhead() {
    if (worker_.joinable()) worker_.join();
    for (auto& [path, surface] : decoded_)
        if (surface) SDL_FreeSurface(surface);
}

void DecodeAhead::run() {
    for (const std::string& path : paths_) {
        // Found as the canvas finds what it loads itself.
        const std::string file = data_dir_.empty() || sys::is_whole_path(path) ? path : data_dir_ + "/" + path;
        SDL_Surface* argb = nullptr;
        if (SDL_Surface* decoded = is_asset_file(file) ? IMG_Load(file.c_str()) : nullptr) {
            argb = decoded->format->format == SDL_PIXELFORMAT_ARGB8888
                       ? decoded
                       : SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_ARGB8888, 0);
            if (argb != decoded) SDL_FreeSurface(decoded);
        }
        std::lock_guard lock(mutex_);
        if (argb && discarded_.count(path)) {
            SDL_FreeSurface(argb);
            argb = nullptr;
        }
        decoded_[path] = argb;
        done_.notify_all();
    }
    // SDL keeps its error text per thread; a thread it did not start lets
    // it go itself.
    SDL_TLSCleanup();
}

SDL_Surface* DecodeAhead::take(const std::string& asset_path) {
    if (std::find(paths_.begin(), paths_.end(), asset_path) == paths_.end()) return nullptr;
    std::unique_lock lock(mutex_);
    done_.wait(lock, [&] { return decoded_.count(asset_path) != 0; });
    return std::exchange(decoded_[asset_path], nullptr);
}

void DecodeAhead::discard(const std::string& asset_path) {
    if (std::find(paths_.begin(), paths_.end(), asset_path) == paths_.end()) return;
    std::lock_guard lock(mutex_);
    discarded_.insert(asset_path);
    if (auto it = decoded_.find(asset_path); it != decoded_.end() && it->second) {
        SDL_FreeSurface(it->second);
        it->second = nullptr;
    }
}

bool DecodeAhead::will_give(const std::string& asset_path) {
    if (std::find(paths_.begin(), paths_.end(), asset_path) == paths_.end()) return false;
    std::lock_guard lock(mutex_);
    if (discarded_.count(asset_path)) return false;
    auto it = decoded_.find(asset_path);
    return it == decoded_.end() || it->second;
}

bool DecodeAhead::all_taken() {
    std::lock_guard lock(mutex_);
    return std::all_of(paths_.begin(), paths_.end(), [&](const std::string& path) {
        auto it = decoded_.find(path);
        return it != decoded_.end() && !it->second;
    });
}

}  // namespace kw
