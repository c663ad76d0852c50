// SPDX-License-Identifier: MIT
// The game's pixel font, in the face each language's text is set in.
#pragma once

#include <string>

namespace kw {

inline constexpr const char* PIXEL_FONT_FILE = "assets/fonts/fusion_pixel.otf";
// The same font with ，。、 in the lower left of the box, where Simplified
// Chinese sets them (Traditional Chinese centres them, as the other face does).
inline constexpr const char* PIXEL_FONT_SIMPLIFIED_FILE = "assets/fonts/fusion_pixel_sc.otf";

inline const char* pixel_font_file_for_language(const std::string& code) {
    return code == "zh" ? PIXEL_FONT_SIMPLIFIED_FILE : PIXEL_FONT_FILE;
}

}  // namespace kw
