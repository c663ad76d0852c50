// SPDX-License-Identifier: MIT
// The game's state as one JSON object: what kwirlo-probe's `dump` prints,
// and what any other front end reports from the same code.
#pragma once

#include <nlohmann/json.hpp>

#include "platform/platform.h"
#include "shell/main.h"

namespace kw {

// Also empties the game's sound log: each dump lists the sounds asked for
// since the previous one.
nlohmann::json dump_state(Main& game, Platform& platform);

}  // namespace kw
