// SPDX-License-Identifier: MIT
// What each power-up costs and which help page explains it.
#pragma once

#include <string>

namespace kw {

// Price in coins of a power-up id; 0 for an unknown id.
int powerup_cost_for_id(const std::string& powerup_id);

// The three bomb slots explain one idea, so they share the help page "bomb".
std::string powerup_help_id_for_powerup(const std::string& powerup_id);

}  // namespace kw
