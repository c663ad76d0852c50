// SPDX-License-Identifier: MIT
// Images decoded on a thread of their own while the window opens, for the
// canvas to take when it first loads them: the start menu's background is
// a large picture whose decoding would otherwise hold up the first frame.
#pragma once

#include <SDL.h>

#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

// Without threads (the browser build as it is made) nothing is decoded
// beside the frames: a picture the game let rest is decoded again on the
// frame's own thread (SdlCanvas::decode_soon).
#if !defined(__EMSCRIPTEN__) || defined(__EMSCRIPTEN_PTHREADS__)
#define KWIRLO_DECODES_AHEAD 1
#else
#define KWIRLO_DECODES_AHEAD 0
#endif

namespace kw {

class DecodeAhead {
public:
    // Starts decoding `asset_paths` (relative to `data_dir`), in order.
    DecodeAhead(std::string data_dir, std::vector<std::string> asset_paths);
    // Waits for the thread; what was not taken is freed.
    ~DecodeAhead();
    DecodeAhead(const DecodeAhead&) = delete;
    DecodeAhead& operator=(const DecodeAhead&) = delete;

    // The image in ARGB8888, waiting for it if still being decoded; the
    // caller owns it. Null when it is not one of these, was taken already
    // or did not decode (the canvas then loads it as any other, and reports
    // what is wrong with it as it would have).
    SDL_Surface* take(const std::string& asset_path);
    // Not wanted after all: its pixels go as soon as they are decoded, and
    // take gives nothing for it.
    void discard(const std::string& asset_path);
    // Whether `asset_path` is one of these and not taken yet.
    bool will_give(const std::string& asset_path);
    // Every image decoded and taken (or found not to decode): the thread has
    // nothing left to do.
    bool all_taken();

private:
    void run();

    std::string data_dir_;
    std::vector<std::string> paths_;
    std::mutex mutex_;
    std::condition_variable done_;
    std::map<std::string, SDL_Surface*> decoded_;  // null: done, nothing to give
    std::set<std::string> discarded_;
    std::thread worker_;
};

}  // namespace kw
