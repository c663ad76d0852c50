// SPDX-License-Identifier: MIT
#include "ui/text_fit.h"

#include <algorithm>
#include <string_view>

namespace kw {

namespace {

// Byte offset of every character start in a UTF-8 text, plus its end, so
// character i spans [starts[i], starts[i + 1]). Wrapping counts characters,
// never bytes, or a Chinese line would be cut inside a glyph.
std::vector<std::size_t> char_starts(const std::string& text) {
    std::vector<std::size_t> starts;
    starts.reserve(text.size() + 1);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) starts.push_back(i);
    }
    starts.push_back(text.size());
    return starts;
}

std::string trim_spaces(std::string_view text) {
    const auto is_space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    std::size_t a = 0, b = text.size();
    while (a < b && is_space(text[a])) ++a;
    while (b > a && is_space(text[b - 1])) --b;
    return std::string(text.substr(a, b - a));
}

// Marks that must never start a line: a line that would begin with one takes
// the character before it along.
bool is_closing_mark(std::string_view ch) {
    static constexpr std::string_view CLOSING_MARKS[] = {"，", "。", "！", "？", "；", "：", "、", "）", "】", "》", "”"};
    return std::find(std::begin(CLOSING_MARKS), std::end(CLOSING_MARKS), ch) != std::end(CLOSING_MARKS);
}

}  // namespace

int wrap_break_index(const std::string& text, double width, const TextMeasure& measure) {
    const std::vector<std::size_t> starts = char_starts(text);
    const int n = int(starts.size()) - 1;
    const auto prefix = [&](int chars) { return text.substr(0, starts[std::size_t(chars)]); };
    const auto chr = [&](int i) {
        return std::string_view(text).substr(starts[std::size_t(i)], starts[std::size_t(i) + 1] - starts[std::size_t(i)]);
    };
    // The longest prefix that fits, but never less than one character, so a
    // line always makes progress.
    int fit = 1;
    while (fit < n && measure(prefix(fit + 1)) <= width) ++fit;
    if (fit >= n) return fit;
    // Prefer to end after the last space inside the fitting part.
    for (int p = fit - 1; p > 0; --p) {
        if (chr(p) == " ") return p + 1;
    }
    if (fit > 1 && is_closing_mark(chr(fit))) return fit - 1;
    return fit;
}

std::vector<std::string> wrap_text_lines(const std::vector<std::string>& lines, double width,
                                         const TextMeasure& measure) {
    std::vector<std::string> out;
    for (const std::string& line : lines) {
        std::string t = line;
        while (char_starts(t).size() - 1 > 1 && measure(t) > width) {
            const int k = wrap_break_index(t, width, measure);
            const std::size_t cut = char_starts(t)[std::size_t(k)];
            out.push_back(trim_spaces(std::string_view(t).substr(0, cut)));
            t = trim_spaces(std::string_view(t).substr(cut));
        }
        out.push_back(t);
    }
    return out;
}

}  // namespace kw
