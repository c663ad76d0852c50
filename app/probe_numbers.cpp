// SPDX-License-Identifier: MIT
#include "probe_numbers.h"

#include <cstdio>

namespace kw {

// Builds the pieces of number error messages: the offending text cut short with its control bytes
// escaped, and the range bounds as text.
std::string probe_excerpt(std::string_view text, std::size_t limit) {
    std::string out;
    for (unsigned char c : text) {
        if (out.size() >= limit) {
            out += "...";
            break;
        }
        if (c < 0x20 || c == 0x7f) {
            // Four characters and the terminator: a newline becomes \x0a.
            char buf[5];
            std::snprintf(buf, sizeof buf, "\\x%02x", c);
            out += buf;
        } else {
            out += char(c);
        }
    }
    return out;
}

std::string number_text(long long value) { return std::to_string(value); }
std::string number_text(unsigned long long value) { return std::to_string(value); }
std::string number_text(double value) {
    char buf[32];
    // Keeps six significant digits, so 2000000000.0 reads 2e+09.
    std::snprintf(buf, sizeof buf, "%g", value);
    return buf;
}

}  // namespace kw
