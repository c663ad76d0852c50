// SPDX-License-Identifier: MIT
// The colour table, the colour classes and the mixing of two primaries.
#include <array>
#include <utility>

#include "shell/main.h"
#include "sim/colors.h"

namespace kw {

Color color_value(const std::string& name) {
    static const std::array<std::pair<const char*, Color>, 8> table = {{
        {"red", Color::rgb8(0xf2, 0x1b, 0x2d)},
        {"yellow", Color::rgb8(0xff, 0xe6, 0x00)},
        {"blue", Color::rgb8(0x12, 0xa4, 0xdc)},
        {"orange", Color::rgb8(0xff, 0x8a, 0x1c)},
        {"green", Color::rgb8(0x27, 0xc6, 0x5a)},
        {"purple", Color::rgb8(0x9b, 0x45, 0xe4)},
        {"crystal", Color::rgb8(0xf8, 0xff, 0xff)},
        {"antimatter", Color::rgb8(0xf4, 0xf4, 0xf4)},
    }};
    for (const auto& [key, color] : table)
        if (name == key) return color;
    return {1, 1, 1, 1};
}

bool is_primary_color(const std::string& c) { return c == "red" || c == "yellow" || c == "blue"; }
bool is_mixed_color(const std::string& c) { return c == "orange" || c == "green" || c == "purple"; }
int primary_color_index(const std::string& c) {
    if (c == "red") return 0;
    if (c == "yellow") return 1;
    if (c == "blue") return 2;
    return -1;
}

// ---- Colour classes and mixing --------------------------------

std::string Main::_mixed_color_for_pair(const std::string& first, const std::string& second) {
    return mixed_color_for_pair(first, second);
}

std::string mixed_color_for_pair(const std::string& first, const std::string& second) {
    // Only two different primaries mix; the order of the two does not matter.
    if (!is_primary_color(first) || !is_primary_color(second) || first == second) return {};
    const auto has = [&](const char* c) { return first == c || second == c; };
    if (has("red") && has("yellow")) return "orange";
    if (has("yellow") && has("blue")) return "green";
    return "purple";  // red and blue, the only pair left
}

}  // namespace kw
