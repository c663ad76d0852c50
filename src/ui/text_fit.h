// SPDX-License-Identifier: MIT
// Fitting text into a width: shrinking a font size one step at a time down
// to a floor, and wrapping lines between characters (never inside a UTF-8
// sequence) with a preference for spaces and no closing mark at a line's
// start. Widths come from a measure the caller supplies, so the rules work
// over plain values and any font.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/canvas.h"

namespace kw {

// Width of a text at the size being tried.
using TextMeasure = std::function<double(const std::string& text)>;

// Largest size from `start` down to `floor` at which `fits` holds; the floor
// when none does.
template <typename Fits>
int shrink_to_fit(int start, int floor, Fits fits) {
    int size = start;
    while (size > floor && !fits(size)) --size;
    return size;
}

// The common case: the largest size at which the text is at most `max_width` wide.
inline int fit_text_size(Canvas& canvas, const FontRef& font, const std::string& text, int start, int floor,
                         double max_width) {
    return shrink_to_fit(start, floor, [&](int size) { return canvas.text_width(font, text, size) <= max_width; });
}

// Number of characters of `text` that go on the first line of `width`: the
// longest prefix that fits (at least one character), ended after its last
// space when there is one, and one shorter when the next character is a
// closing mark.
int wrap_break_index(const std::string& text, double width, const TextMeasure& measure);

// Every given line wrapped on its own, in order; the pieces trimmed of spaces.
std::vector<std::string> wrap_text_lines(const std::vector<std::string>& lines, double width,
                                         const TextMeasure& measure);

}  // namespace kw
