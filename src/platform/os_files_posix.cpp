// SPDX-License-Identifier: MIT
// The file-safety calls on a POSIX system (Linux, the browser's file system).
#ifndef _WIN32

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/os_files.h"

namespace kw::os {

namespace {

std::string error_text(int err) { return std::strerror(err); }

bool write_all(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += std::size_t(n);
    }
    return true;
}

std::string folder_of(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

}  // namespace

ExclusiveLock::Outcome ExclusiveLock::acquire(const std::string& path, std::string& why) {
    release();
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        why = path + ": " + error_text(errno);
        return Outcome::Failed;
    }
    // flock belongs to this open file, not to the process: a second open in
    // the same process is refused as well, and a child after fork and exec
    // never inherits it (O_CLOEXEC).
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        const int err = errno;
        ::close(fd);
        if (err == EWOULDBLOCK) return Outcome::Busy;
        why = path + ": " + error_text(err);
        return Outcome::Failed;
    }
    handle_ = fd;
    return Outcome::Held;
}

void ExclusiveLock::release() {
    if (handle_ == NO_HANDLE) return;
    ::close(int(handle_));  // closing the file drops the lock
    handle_ = NO_HANDLE;
}

EntryKind entry_kind(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return EntryKind::Missing;
    if (S_ISREG(st.st_mode)) return EntryKind::File;
    if (S_ISDIR(st.st_mode)) return EntryKind::Folder;
    if (S_ISLNK(st.st_mode)) return EntryKind::Link;
    return EntryKind::Other;
}

std::optional<std::string> read_file_capped(const std::string& path, std::size_t limit) {
    // Opening without blocking and checking first keeps a pipe or a device
    // put in the file's place from hanging the start-up.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    std::string out;
    char buf[16384];
    while (true) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        out.append(buf, std::size_t(n));
        if (out.size() > limit) {
            ::close(fd);
            return std::nullopt;
        }
    }
    ::close(fd);
    return out;
}

NewFile write_new_file(const std::string& path, const std::string& bytes, std::string& why) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        if (errno == EEXIST) return NewFile::NameTaken;
        why = path + ": " + error_text(errno);
        return NewFile::Failed;
    }
    bool ok = write_all(fd, bytes);
    int err = errno;
    if (ok && ::fsync(fd) != 0) {
        ok = false;
        err = errno;
    }
    if (::close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        why = path + ": " + error_text(err);
        ::unlink(path.c_str());  // ours: made exclusively just now
        return NewFile::Failed;
    }
    return NewFile::Written;
}

bool replace_file(const std::string& from, const std::string& to, std::string& why) {
    if (::rename(from.c_str(), to.c_str()) == 0) return true;
    why = to + ": " + error_text(errno);
    return false;
}

void sync_folder(const std::string& dir) {
    const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
}

bool remove_file(const std::string& path) {
    const EntryKind kind = entry_kind(path);
    if (kind != EntryKind::File && kind != EntryKind::Link) return false;
    return ::unlink(path.c_str()) == 0;
}

std::optional<std::string> final_target(const std::string& path) {
    // Linux gives up after 40 links; so do we, and a loop ends there.
    constexpr int MAX_LINKS = 40;
    std::string at = path;
    for (int hop = 0; hop <= MAX_LINKS; ++hop) {
        if (entry_kind(at) != EntryKind::Link) return at;
        std::vector<char> buf(4096);
        const ssize_t n = ::readlink(at.c_str(), buf.data(), buf.size());
        if (n <= 0 || std::size_t(n) >= buf.size()) return std::nullopt;
        std::string next(buf.data(), std::size_t(n));
        if (next.front() != '/') next = folder_of(at) + "/" + next;
        at = std::move(next);
    }
    return std::nullopt;
}

long process_id() { return long(::getpid()); }

bool process_alive(long pid) {
    if (pid <= 0) return false;
    if (::kill(pid_t(pid), 0) == 0) return true;
    // EPERM: it lives, under another user. Anything but "no such process"
    // leaves the question open, and its files alone.
    return errno != ESRCH;
}

}  // namespace kw::os

#endif  // _WIN32
