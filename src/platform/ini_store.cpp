// SPDX-License-Identifier: MIT
// Reading and writing the INI text of the progress file.
//
// Values are stored as the text found in the file; the typed getters parse
// them on demand, so a hand-edited key of the wrong type only loses that key.
#include <fmt/format.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <system_error>

#include "platform/dir_file_store.h"
#include "platform/file_store.h"

namespace kw {

namespace {

// Common INI readers take lines of at most about 200 bytes; a longer line
// is an error here too, so files stay readable by them and the writer must
// never produce one.
constexpr std::size_t INI_READER_LINE_LIMIT = 198;

std::string quote_text(const std::string& value) {
    std::string out;
    out.reserve(value.size() + 2);
    out += '"';
    for (unsigned char c : value) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                // ';' would start an inline comment for the reader, and
                // control bytes do not survive a text file.
                if (c < 0x20 || c == 0x7f || c == ';') {
                    char buf[5];
                    std::snprintf(buf, sizeof buf, "\\x%02x", c);
                    out += buf;
                } else {
                    out += char(c);
                }
        }
    }
    out += '"';
    return out;
}

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::optional<std::string> unquote_text(const std::string& raw) {
    if (raw.size() < 2 || raw.front() != '"' || raw.back() != '"') return std::nullopt;
    std::string out;
    out.reserve(raw.size());
    for (std::size_t i = 1; i + 1 < raw.size(); ++i) {
        char c = raw[i];
        if (c == '"') return std::nullopt;  // an unescaped quote inside
        if (c != '\\') {
            out += c;
            continue;
        }
        if (i + 2 >= raw.size()) return std::nullopt;  // escape eats the closing quote
        char e = raw[++i];
        switch (e) {
            case '"': out += '"'; break;
            case '\\': out += '\\'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            case 'x': {
                if (i + 3 >= raw.size()) return std::nullopt;
                int hi = hex_digit(raw[i + 1]), lo = hex_digit(raw[i + 2]);
                if (hi < 0 || lo < 0) return std::nullopt;
                out += char(hi * 16 + lo);
                i += 2;
                break;
            }
            default: return std::nullopt;
        }
    }
    return out;
}

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }

std::string_view trim(std::string_view s) {
    while (!s.empty() && is_blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && is_blank(s.back())) s.remove_suffix(1);
    return s;
}

// Where the first of `stops` is, or where an inline comment (';' after a
// blank) begins, or the end.
std::size_t find_stop_or_comment(std::string_view s, std::string_view stops) {
    bool after_blank = false;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (stops.find(s[i]) != std::string_view::npos) return i;
        if (after_blank && s[i] == ';') return i;
        after_blank = is_blank(s[i]);
    }
    return s.size();
}

constexpr std::string_view BYTE_ORDER_MARK = "\xEF\xBB\xBF";

// A UTF-8 byte order mark where a line begins belongs to an editor, never to
// a key: a file that one saved twice has two at its start, and two files put
// together have one inside. Such marks are skipped like blanks, so no key
// read can begin with one and every file read is written back as read.
std::string_view trim_line(std::string_view line) {
    line = trim(line);
    while (line.substr(0, BYTE_ORDER_MARK.size()) == BYTE_ORDER_MARK) line = trim(line.substr(BYTE_ORDER_MARK.size()));
    return line;
}

// The INI dialect of the progress file, read line by line: "[section]"
// headers, "key=value" or "key: value" entries with blanks trimmed, whole-line
// comments starting with ';' or '#', inline comments after " ;", UTF-8 byte
// order marks where a line begins. Any other non-empty line makes the file
// malformed.
std::optional<IniData> read_ini_lines(std::string_view text) {
    IniData data;
    std::string section;
    while (!text.empty()) {
        const std::size_t end = std::min(text.find('\n'), text.size());
        const std::string_view line = trim_line(text.substr(0, end));
        // Indented keys are keys (no continuation lines), and the length
        // limit counts from the first non-blank byte.
        std::string_view indented = text.substr(0, end);
        while (!indented.empty() && (indented.front() == ' ' || indented.front() == '\t')) indented.remove_prefix(1);
        if (indented.size() > INI_READER_LINE_LIMIT) return std::nullopt;
        text.remove_prefix(std::min(end + 1, text.size()));
        if (line.empty() || line.front() == ';' || line.front() == '#') continue;
        if (line.front() == '[') {
            const std::string_view rest = line.substr(1);
            const std::size_t close = find_stop_or_comment(rest, "]");
            if (close == rest.size() || rest[close] != ']') return std::nullopt;
            section = std::string(rest.substr(0, close));
            continue;
        }
        const std::size_t sep = find_stop_or_comment(line, "=:");
        if (sep == line.size() || (line[sep] != '=' && line[sep] != ':')) return std::nullopt;
        const std::string_view key = trim(line.substr(0, sep));
        if (key.empty()) return std::nullopt;
        std::string_view value = line.substr(sep + 1);
        value = trim(value.substr(0, find_stop_or_comment(value, "")));
        data.set_raw(section, std::string(key), std::string(value));
    }
    return data;
}

// from_chars for doubles, which not every standard library has: the same
// forms (no blanks, no hexadecimal), out-of-range values refused. The game
// never changes the C locale, so the decimal point is always '.'.
std::optional<double> parse_real(std::string_view text) {
    if (text.empty() || text.find_first_of(" \t\n\r\f\vxX") != std::string_view::npos) return std::nullopt;
    const std::string terminated(text);
    char* end = nullptr;
    errno = 0;
    const double v = std::strtod(terminated.c_str(), &end);
    if (end != terminated.c_str() + terminated.size()) return std::nullopt;
    if (errno == ERANGE && std::isinf(v)) return std::nullopt;
    return v;
}

}  // namespace

void IniData::set_raw(const std::string& section, const std::string& key, const std::string& raw) {
    auto sec = section_index_.find(section);
    if (sec == section_index_.end()) {
        sec = section_index_.emplace(section, sections_.size()).first;
        sections_.push_back({section, {}});
    }
    auto& entries = sections_[sec->second].second;
    std::string full_key = section;
    full_key += '\0';
    full_key += key;
    auto at = key_index_.find(full_key);
    if (at != key_index_.end()) {
        entries[at->second].second = raw;
        return;
    }
    key_index_.emplace(std::move(full_key), entries.size());
    entries.emplace_back(key, raw);
}

void IniData::set_int(const std::string& section, const std::string& key, long long value) {
    set_raw(section, key, std::to_string(value));
}

void IniData::set_real(const std::string& section, const std::string& key, double value) {
    // Shortest text that reads back as the same double.
    std::string text = fmt::format("{}", value);
    // Keep a real recognisable as one even when it is whole ("2" -> "2.0").
    if (std::isfinite(value) && text.find_first_of(".eE") == std::string::npos) text += ".0";
    set_raw(section, key, text);
}

void IniData::set_text(const std::string& section, const std::string& key, const std::string& value) {
    set_raw(section, key, quote_text(value));
}

void IniData::set_bool(const std::string& section, const std::string& key, bool value) {
    set_raw(section, key, value ? "true" : "false");
}

const std::string* IniData::get_raw(const std::string& section, const std::string& key) const {
    auto sec = section_index_.find(section);
    if (sec == section_index_.end()) return nullptr;
    std::string full_key = section;
    full_key += '\0';
    full_key += key;
    auto at = key_index_.find(full_key);
    if (at == key_index_.end()) return nullptr;
    return &sections_[sec->second].second[at->second].second;
}

std::optional<long long> IniData::get_int(const std::string& section, const std::string& key) const {
    const std::string* raw = get_raw(section, key);
    if (!raw || raw->empty()) return std::nullopt;
    const char* first = raw->data();
    const char* last = first + raw->size();
    if (*first == '+') ++first;  // from_chars takes no plus sign
    long long v = 0;
    auto res = std::from_chars(first, last, v);
    if (res.ec != std::errc() || res.ptr != last) return std::nullopt;
    return v;
}

std::optional<double> IniData::get_real(const std::string& section, const std::string& key) const {
    const std::string* raw = get_raw(section, key);
    if (!raw || raw->empty()) return std::nullopt;
    const char* first = raw->data();
    const char* last = first + raw->size();
    if (*first == '+') ++first;
    return parse_real(std::string_view(first, std::size_t(last - first)));
}

std::optional<std::string> IniData::get_text(const std::string& section, const std::string& key) const {
    const std::string* raw = get_raw(section, key);
    if (!raw) return std::nullopt;
    if (!raw->empty() && raw->front() == '"') return unquote_text(*raw);
    // A bare word written by hand ("fr") is still a text.
    return *raw;
}

std::optional<bool> IniData::get_bool(const std::string& section, const std::string& key) const {
    const std::string* raw = get_raw(section, key);
    if (!raw) return std::nullopt;
    if (*raw == "true") return true;
    if (*raw == "false") return false;
    return std::nullopt;
}

std::string IniData::serialize() const {
    std::string out;
    bool first = true;
    for (const auto& sec : sections_) {
        // Keys outside any section can only come first, without a header.
        if (!sec.first.empty() || !first) {
            if (!first) out += '\n';
            out += '[' + sec.first + "]\n";
        }
        first = false;
        for (const auto& kv : sec.second) out += kv.first + '=' + kv.second + '\n';
    }
    return out;
}

std::optional<IniData> IniData::parse(const std::string& text) {
    if (text.size() > MAX_STORE_FILE_BYTES) return std::nullopt;
    // A file with a NUL byte was not written by us.
    if (text.find('\0') != std::string::npos) return std::nullopt;
    return read_ini_lines(text);
}

}  // namespace kw
