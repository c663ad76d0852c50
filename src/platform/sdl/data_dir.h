// SPDX-License-Identifier: MIT
// Where the game's data folder (the one holding `assets/`) is found.
#pragma once

#include <string>

namespace kw {

// Folder that holds `assets/`: the installed data folder relative to the
// executable (../share/games/kwirlo in the games layout), next to it, or one
// folder up.
std::string find_data_dir();
std::string asset_file(const std::string& asset_path);

}  // namespace kw
