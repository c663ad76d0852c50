// Reading and writing the INI text of the progress file.
//
// Values are stored as the text found in the file; the typed getters parse
// them on demand, so a hand-edited key of the wrong type only loses that key.
#include <ini.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <system_error>

#include "platform/dir_file_store.h"
#include "platform/file_store.h"

namespace kw {

namespace {

// inih reads lines of at most this many bytes (its compiled-in limit); a
// longer line is an error, so the writer must never produce one.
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

struct ParseState {
    IniData data;
    bool failed = false;
};

int on_ini_entry(void* user, const char* section, const char* name, const char* value) {
    auto* state = static_cast<ParseState*>(user);
    if (!section || !name || !value || !*name) {
        state->failed = true;
        return 0;
    }
    state->data.set_raw(section, name, value);
    return 1;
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
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, value);
    std::string text(buf, res.ptr);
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
    double v = 0;
    auto res = std::from_chars(first, last, v);
    if (res.ec != std::errc() || res.ptr != last) return std::nullopt;
    return v;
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
    // The reader stops at a NUL byte; a file with one was not written by us.
    if (text.find('\0') != std::string::npos) return std::nullopt;
    // Leading blanks are dropped line by line: the reader would otherwise
    // take an indented key as the continuation of the key above it.
    std::string lines;
    lines.reserve(text.size());
    std::size_t line_start = 0;
    while (line_start < text.size()) {
        std::size_t end = text.find('\n', line_start);
        if (end == std::string::npos) end = text.size();
        std::size_t first = line_start;
        while (first < end && (text[first] == ' ' || text[first] == '\t')) ++first;
        if (end - first > INI_READER_LINE_LIMIT) return std::nullopt;
        lines.append(text, first, end - first);
        lines += '\n';
        line_start = end + 1;
    }
    ParseState state;
    int rc = ini_parse_string(lines.c_str(), on_ini_entry, &state);
    if (rc != 0 || state.failed) return std::nullopt;
    return std::move(state.data);
}

}  // namespace kw
