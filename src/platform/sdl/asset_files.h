// SPDX-License-Identifier: MIT
// Reading the game's asset files, and the report of those that are missing
// or cannot be decoded.
//
// A path that is a directory, a device, a pipe or an absurdly large file is
// treated exactly like a missing one: handing it to a decoder would at best
// fail late and at worst ask for gigabytes (a directory's "size").
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace kw {

// Far above the largest asset (the music, about 1 MB), far below anything a
// decoder could be asked to allocate by mistake.
inline constexpr std::uintmax_t MAX_ASSET_BYTES = std::uintmax_t(64) << 20;

// True for a regular file (symbolic links followed) of 1 to MAX_ASSET_BYTES
// bytes.
bool is_asset_file(const std::string& file);

// The whole file, or nothing when it is not an asset file or cannot be read.
std::optional<std::vector<char>> read_asset_file(const std::string& file);

struct AssetProblem {
    std::string path;    // as the game names it, relative to the data folder
    bool missing = true;  // else there but refused by its decoder
    std::string reason;   // the decoder's complaint
};

// Every one of `paths` (relative to `data_dir`) that is missing or that its
// decoder refuses: images are decoded whole, fonts opened, sounds opened by
// their decoder (which reads their headers). Needs no window and no sound
// device; sound is checked on SDL's silent driver, so call it before the
// game opens its own audio.
std::vector<AssetProblem> check_assets(const std::string& data_dir, const std::vector<std::string>& paths);

// The same list as check_assets, made beside the running game, so that
// start-up does not wait for every image to be decoded. Make it after the
// game's sound is open (or has failed to open) and before the window: what
// cannot be checked beside a running game is checked there and then. The
// rest is checked on a thread of its own at low priority once start() is
// called (after the first frame, so that its decoding does not add to the
// memory the first frame needs), leaving out the images the game has
// decoded by then itself. `report` is called once, from that thread, with
// the problems in the order of `paths`.
class BackgroundAssetCheck {
public:
    using Report = std::function<void(const std::vector<AssetProblem>&)>;
    BackgroundAssetCheck(std::string data_dir, std::vector<std::string> paths, Report report);
    // Stops early if still checking (no report then), so quitting never waits
    // for the whole list. Destroy it before the game's sound device closes.
    ~BackgroundAssetCheck();
    BackgroundAssetCheck(const BackgroundAssetCheck&) = delete;
    BackgroundAssetCheck& operator=(const BackgroundAssetCheck&) = delete;

    // The thread sets to work; `decoded` (paths as in `paths`) are images
    // that have already decoded and need no second look. Once only.
    void start(const std::vector<std::string>& decoded = {});
    // Until the check is done and reported (started first if it was not).
    void wait();

private:
    void run();

    std::string data_dir_;
    std::vector<std::string> paths_;
    std::vector<bool> later_;  // per path: left for the thread
    std::vector<std::optional<AssetProblem>> found_;
    Report report_;
    std::atomic<bool> stop_{false};
    bool started_ = false;
    std::thread worker_;
};

// The console line for one problem, e.g. "kwirlo: missing asset assets/ui/card.png".
std::string asset_problem_line(const AssetProblem& problem);

}  // namespace kw
