// SPDX-License-Identifier: MIT
// The file store over one folder on disk.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <functional>
#include <string>

#include "platform/file_store.h"
#include "platform/os_files.h"

namespace kw {

// Larger files are not ours: reading stops there and the file counts as broken.
inline constexpr std::size_t MAX_STORE_FILE_BYTES = 1 << 20;
// Copies of rejected files kept beside the progress file, the newest ones.
inline constexpr std::size_t REJECTED_COPIES_KEPT = 5;

class DirFileStore : public FileStore {
public:
    // The folder is created on the first save if it does not exist yet. An
    // empty `dir` is no folder at all: `why` is then the reason, and the
    // store reads and writes nothing (never the working folder).
    explicit DirFileStore(std::string dir, std::string why = "");

    std::string data_dir() const override { return dir_; }
    std::optional<IniData> load(const std::string& name) override;
    using FileStore::save;
    bool save(const std::string& name, const IniData& data, std::string& why) override;
    bool usable() const override { return !dir_.empty(); }
    std::string unusable_reason() const override { return why_; }
    bool has_file(const std::string& name) override;
    std::optional<std::string> keep_rejected(const std::string& name, std::string& why) override;
    void remove_stale_temporaries(const std::string& name) override;

    // Makes the folder if need be and takes its lock for `name` (a file
    // beside it, `name` + ".lock") for as long as this store lives. Busy:
    // another running game holds it.
    os::ExclusiveLock::Outcome lock_for(const std::string& name, std::string& why);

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
    // Writes `bytes` as `final_path` through a temporary beside it.
    bool write_through_temporary(const std::string& final_path, const std::string& bytes, std::string& why);
    std::string dir_;
    std::string why_;
    os::ExclusiveLock lock_;
    bool in_background_ = true;
    std::function<void()> after_save_;
};

// The name of a temporary for `name`: `name`.tmp-<process id>-<random>.
// Nothing else in the folder is named like it.
std::string temporary_name(const std::string& name, long pid, std::uint32_t random_part);
// The process id in a temporary's name for `name`, or nothing when `file`
// is no such name.
std::optional<long> temporary_owner(const std::string& name, const std::string& file);

}  // namespace kw
