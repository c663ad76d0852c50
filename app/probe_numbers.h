// SPDX-License-Identifier: MIT
// The one strict reader of numbers in probe scripts and options: plain
// decimal text, read whole, inside the range the caller names. Anything
// else (hex, "inf", a trailing byte, a value out of range) is an error with
// a reason, never a value bent to fit.
#pragma once

#include <charconv>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <type_traits>

namespace kw {

// `text` shortened for an error message: at most `limit` bytes, control
// bytes written as \xNN, so that the message stays on one line.
std::string probe_excerpt(std::string_view text, std::size_t limit = 40);

std::string number_text(long long value);
std::string number_text(unsigned long long value);
std::string number_text(double value);

template <class T>
std::optional<T> parse_probe_number(std::string_view text, T lo, T hi, std::string& error) {
    const auto bad = [&](const char* what) {
        error = std::string(what) + " '" + probe_excerpt(text) + "'";
        return std::nullopt;
    };
    // from_chars takes neither blanks nor a plus sign; a leading zero before
    // an 'x' stops it at the 'x', so hex is refused as trailing text.
    if (text.empty()) return bad("empty number");
    if constexpr (std::is_unsigned_v<T>) {
        // from_chars refuses the sign; the text is a number, only too small.
        if (text.size() > 1 && text[0] == '-' && text[1] >= '0' && text[1] <= '9') {
            error = "number out of range '" + probe_excerpt(text) + "' (" + number_text(lo) + " to " +
                    number_text(hi) + ")";
            return std::nullopt;
        }
    }
    T value{};
    const char* first = text.data();
    const char* last = first + text.size();
    const auto [end, ec] = std::from_chars(first, last, value);
    const char* kind = std::is_integral_v<T> ? "not a whole number" : "not a number";
    if (ec != std::errc() && ec != std::errc::result_out_of_range) return bad(kind);
    if (end != last) return bad(kind);
    if constexpr (!std::is_integral_v<T>) {
        if (ec == std::errc() && !std::isfinite(value)) return bad(kind);
    }
    if (ec == std::errc::result_out_of_range || value < lo || value > hi) {
        error = "number out of range '" + probe_excerpt(text) + "' (" + number_text(lo) + " to " + number_text(hi) +
                ")";
        return std::nullopt;
    }
    return value;
}

}  // namespace kw
