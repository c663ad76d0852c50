// SPDX-License-Identifier: MIT
// The colour names of the balls: their drawing colours, their classes and
// the mixing of two primaries.
#pragma once

#include <string>

#include "platform/types.h"

namespace kw {

// Colour of a colour name for drawing; white for an unknown name.
Color color_value(const std::string& color_name);
bool is_primary_color(const std::string& color_name);
bool is_mixed_color(const std::string& color_name);
int primary_color_index(const std::string& color_name);  // -1 when not primary

// The mixed colour of two different primaries in either order; "" for any
// other pair.
std::string mixed_color_for_pair(const std::string& first, const std::string& second);

}  // namespace kw
