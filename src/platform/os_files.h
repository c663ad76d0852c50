// SPDX-License-Identifier: MIT
// The few calls into the operating system that keeping the progress file
// safe needs: a lock held for the life of the process, a file created only
// when its name is new, an atomic replace, flushing to the disk, following
// symbolic links, and whether a process still lives. Everything else of the
// file store is portable C++; a system gets its own twin of
// os_files_posix.cpp and nothing more.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace kw::os {

// An exclusive lock on one file. The system drops it when the process ends,
// however it ends, so a crash never leaves it behind.
class ExclusiveLock {
public:
    enum class Outcome { Held, Busy, Failed };

    ExclusiveLock() = default;
    ~ExclusiveLock() { release(); }
    ExclusiveLock(ExclusiveLock&& other) noexcept : handle_(std::exchange(other.handle_, NO_HANDLE)) {}
    ExclusiveLock& operator=(ExclusiveLock&& other) noexcept {
        if (this != &other) {
            release();
            handle_ = std::exchange(other.handle_, NO_HANDLE);
        }
        return *this;
    }
    ExclusiveLock(const ExclusiveLock&) = delete;
    ExclusiveLock& operator=(const ExclusiveLock&) = delete;

    // Opens `path` (made if missing) and locks it without waiting: Busy
    // when another holder has it, Failed (with `why`) when it cannot be
    // opened or locked at all.
    Outcome acquire(const std::string& path, std::string& why);
    bool held() const { return handle_ != NO_HANDLE; }
    void release();

private:
    static constexpr std::intptr_t NO_HANDLE = -1;
    std::intptr_t handle_ = NO_HANDLE;  // a descriptor, or a system handle
};

enum class EntryKind { Missing, File, Folder, Link, Other };
// What `path` itself is; a symbolic link is not followed.
EntryKind entry_kind(const std::string& path);

// Reads a whole plain file of at most `limit` bytes; nothing when it is
// missing, unreadable, longer, or not a plain file (a pipe or a device in
// its place never blocks the caller).
std::optional<std::string> read_file_capped(const std::string& path, std::size_t limit);

enum class NewFile { Written, NameTaken, Failed };
// Creates `path` only if no entry of that name exists, writes `bytes` and
// flushes them to the disk. NameTaken when the name is in use (then nothing
// was touched); on Failed (with `why`) whatever was made is removed again.
NewFile write_new_file(const std::string& path, const std::string& bytes, std::string& why);

// Moves `from` over `to` in one step: afterwards `to` is either the old file
// or the whole new one, whatever happens meanwhile.
bool replace_file(const std::string& from, const std::string& to, std::string& why);

// Makes the names in `dir` (a rename, a new file) lasting on the disk.
void sync_folder(const std::string& dir);

// Removes a plain file or a link (never a folder).
bool remove_file(const std::string& path);

// Where the bytes of `path` really live: the end of its chain of symbolic
// links (a relative link read from the link's own folder), or `path` when it
// is none. Nothing when the chain does not end.
std::optional<std::string> final_target(const std::string& path);

long process_id();
// False only when no process of that id exists; where the system cannot
// tell, it may live.
bool process_alive(long pid);

}  // namespace kw::os
