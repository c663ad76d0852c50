// SPDX-License-Identifier: MIT
// The per-user data directory and an INI-style store of typed keys.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace kw {

// Sections of keys, both in the order they were added or read. Values are
// kept as the text of the file; the typed getters parse them.
class IniData {
public:
    void set_int(const std::string& section, const std::string& key, long long value);
    void set_real(const std::string& section, const std::string& key, double value);
    void set_text(const std::string& section, const std::string& key, const std::string& value);
    void set_bool(const std::string& section, const std::string& key, bool value);
    void set_raw(const std::string& section, const std::string& key, const std::string& raw);

    // Each getter returns nothing when the key is missing or its value does
    // not parse as that type.
    std::optional<long long> get_int(const std::string& section, const std::string& key) const;
    std::optional<double> get_real(const std::string& section, const std::string& key) const;
    std::optional<std::string> get_text(const std::string& section, const std::string& key) const;
    std::optional<bool> get_bool(const std::string& section, const std::string& key) const;
    const std::string* get_raw(const std::string& section, const std::string& key) const;

    std::string serialize() const;
    // Returns false (and leaves nothing half-read) when the text is not a
    // well-formed store.
    static std::optional<IniData> parse(const std::string& text);

    using Section = std::pair<std::string, std::vector<std::pair<std::string, std::string>>>;
    const std::vector<Section>& sections() const { return sections_; }

private:
    std::vector<Section> sections_;
    // Where each section and each key sits, so reading a file of many keys
    // stays linear.
    std::unordered_map<std::string, std::size_t> section_index_;
    std::unordered_map<std::string, std::size_t> key_index_;  // section + '\0' + key
};

class FileStore {
public:
    virtual ~FileStore() = default;
    virtual std::string data_dir() const = 0;
    // Reads `name` from the data directory; nothing when it is missing,
    // unreadable or malformed.
    virtual std::optional<IniData> load(const std::string& name) = 0;
    // Replaces `name` atomically: either the new file is complete on disk
    // or the old one is untouched. Returns false on failure, with `why` a
    // line that says what stood in the way. May be called from a thread of
    // its own, one call at a time.
    virtual bool save(const std::string& name, const IniData& data, std::string& why) = 0;
    bool save(const std::string& name, const IniData& data) {
        std::string why;
        return save(name, data, why);
    }

    // False when there is no folder to keep files in; `unusable_reason()`
    // then says why, and nothing is read or written.
    virtual bool usable() const { return true; }
    virtual std::string unusable_reason() const { return {}; }
    // Whether `name` is a plain file (or a link to one), readable or not.
    virtual bool has_file(const std::string& name) = 0;
    // Keeps a copy of `name`, which could not be used, beside it and returns
    // the copy's name (one kept earlier with the same bytes is that copy).
    // Nothing, with `why`, when no copy could be made.
    virtual std::optional<std::string> keep_rejected(const std::string& name, std::string& why) {
        (void)name;
        why = "no copies kept here";
        return std::nullopt;
    }
    // Removes what writes of `name` cut short by a crash or a kill left
    // behind (never a file another running writer is still making).
    virtual void remove_stale_temporaries(const std::string& name) { (void)name; }
    // Whether saves may run on a thread other than the game's. A platform
    // without threads says false and saves are written on the spot.
    virtual bool saves_in_background() const { return true; }
    // Called on the game's thread after each finished save, written or not
    // (a platform that must push the folder somewhere does it here).
    virtual void saved(const std::string& name, bool ok) {
        (void)name;
        (void)ok;
    }
};

}  // namespace kw
