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
    // or the old one is untouched. Returns false on failure.
    virtual bool save(const std::string& name, const IniData& data) = 0;
};

}  // namespace kw
