// Where the game's data folder (the one holding `assets/`) is found.
#pragma once

#include <string>

namespace kw {

// Folder that holds `assets/`: ../share/kwirlo from the executable (an
// installed game), next to it, one folder up, or the source tree the build
// came from.
std::string find_data_dir();
std::string asset_file(const std::string& asset_path);

}  // namespace kw
