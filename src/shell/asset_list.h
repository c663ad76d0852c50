// SPDX-License-Identifier: MIT
// Every file the game reads from its data folder, for the start-up report of
// a broken install and for `kwirlo --check`.
#pragma once

#include <string>
#include <vector>

namespace kw {

// Paths relative to the data folder, sorted, each once.
std::vector<std::string> game_asset_paths();

}  // namespace kw
