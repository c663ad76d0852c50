// The file store over one folder on disk.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "platform/file_store.h"

namespace kw {

// Larger files are not ours: reading stops there and the file counts as broken.
inline constexpr std::size_t MAX_STORE_FILE_BYTES = 1 << 20;

class DirFileStore : public FileStore {
public:
    // The folder is created on the first save if it does not exist yet. An
    // empty `dir` is no folder at all: `why` is then the reason, and the
    // store reads and writes nothing (never the working folder).
    explicit DirFileStore(std::string dir, std::string why = "");

    std::string data_dir() const override { return dir_; }
    std::optional<IniData> load(const std::string& name) override;
    bool save(const std::string& name, const IniData& data) override;
    bool usable() const override { return !dir_.empty(); }
    std::string unusable_reason() const override { return why_; }
    bool has_file(const std::string& name) override;
    bool set_aside(const std::string& name, const std::string& backup) override;
    void remove_file(const std::string& name) override;

    bool saves_in_background() const override { return in_background_; }
    void saved(const std::string& name, bool ok) override;

    // For a platform without threads: saves are written on the spot, and
    // `after_save` runs after each one that reached the folder (a browser
    // keeps the folder in memory and writes it through to lasting storage).
    void write_on_the_spot(std::function<void()> after_save) {
        in_background_ = false;
        after_save_ = std::move(after_save);
    }

private:
    std::string path_of(const std::string& name) const;
    std::string dir_;
    std::string why_;
    bool in_background_ = true;
    std::function<void()> after_save_;
};

// Reads a whole file of at most `limit` bytes; nothing when it is missing,
// unreadable or longer.
std::optional<std::string> read_file_capped(const std::string& path, std::size_t limit);

}  // namespace kw
