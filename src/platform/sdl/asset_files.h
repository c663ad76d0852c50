// Reading the game's asset files, and the report of those that are missing
// or cannot be decoded.
//
// A path that is a directory, a device, a pipe or an absurdly large file is
// treated exactly like a missing one: handing it to a decoder would at best
// fail late and at worst ask for gigabytes (a directory's "size").
#pragma once

#include <cstdint>
#include <optional>
#include <string>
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

// The console line for one problem, e.g. "kwirlo: missing asset assets/ui/card.png".
std::string asset_problem_line(const AssetProblem& problem);

}  // namespace kw
