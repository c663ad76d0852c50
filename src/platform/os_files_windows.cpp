// SPDX-License-Identifier: MIT
// The file-safety calls on Windows: the twin of os_files_posix.cpp, with wide
// calls on UTF-8 paths (a narrow call would read names in the ANSI code page).
#ifdef _WIN32

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/os_files.h"
#include "platform/system_files.h"

namespace kw::os {

namespace {

std::string error_text(DWORD err) {
    wchar_t* text = nullptr;
    const DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                       FORMAT_MESSAGE_IGNORE_INSERTS,
                                   nullptr, err, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string out = n && text ? sys::from_wide(text) : "error " + std::to_string(err);
    if (text) LocalFree(text);
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r' || out.back() == ' ' || out.back() == '.'))
        out.pop_back();
    return out;
}

std::wstring wide(const std::string& path) { return sys::to_wide(path); }

HANDLE handle_of(std::intptr_t h) { return reinterpret_cast<HANDLE>(h); }

}  // namespace

ExclusiveLock::Outcome ExclusiveLock::acquire(const std::string& path, std::string& why) {
    release();
    // Shared opening, so that the lock and not the sharing mode decides; the
    // handle is not inherited by child processes.
    const HANDLE h = CreateFileW(wide(path).c_str(), GENERIC_READ | GENERIC_WRITE,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        why = path + ": " + error_text(GetLastError());
        return Outcome::Failed;
    }
    // Like flock, the lock belongs to this handle: a second handle in the
    // same process is refused too. The system lets it go with the process.
    OVERLAPPED at{};
    if (!LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) {
        const DWORD err = GetLastError();
        CloseHandle(h);
        if (err == ERROR_LOCK_VIOLATION || err == ERROR_IO_PENDING) return Outcome::Busy;
        why = path + ": " + error_text(err);
        return Outcome::Failed;
    }
    handle_ = reinterpret_cast<std::intptr_t>(h);
    return Outcome::Held;
}

void ExclusiveLock::release() {
    if (handle_ == NO_HANDLE) return;
    CloseHandle(handle_of(handle_));  // closing the handle drops the lock
    handle_ = NO_HANDLE;
}

EntryKind entry_kind(const std::string& path) {
    const DWORD attributes = GetFileAttributesW(wide(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return EntryKind::Missing;
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) return EntryKind::Link;
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) return EntryKind::Folder;
    if (attributes & FILE_ATTRIBUTE_DEVICE) return EntryKind::Other;
    return EntryKind::File;
}

std::optional<std::string> read_file_capped(const std::string& path, std::size_t limit) {
    // A folder does not open this way; a device or a pipe is not a disk file.
    const HANDLE h = CreateFileW(wide(path).c_str(), GENERIC_READ,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return std::nullopt;
    if (GetFileType(h) != FILE_TYPE_DISK) {
        CloseHandle(h);
        return std::nullopt;
    }
    std::string out;
    char buf[16384];
    while (true) {
        DWORD n = 0;
        if (!ReadFile(h, buf, sizeof buf, &n, nullptr)) {
            CloseHandle(h);
            return std::nullopt;
        }
        if (n == 0) break;
        out.append(buf, n);
        if (out.size() > limit) {
            CloseHandle(h);
            return std::nullopt;
        }
    }
    CloseHandle(h);
    return out;
}

NewFile write_new_file(const std::string& path, const std::string& bytes, std::string& why) {
    const HANDLE h =
        CreateFileW(wide(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        const DWORD err = GetLastError();
        if (err == ERROR_FILE_EXISTS || err == ERROR_ALREADY_EXISTS) return NewFile::NameTaken;
        why = path + ": " + error_text(err);
        return NewFile::Failed;
    }
    // Bytes as they are: no text mode turns "\n" into "\r\n" here.
    bool ok = true;
    DWORD err = 0;
    for (std::size_t done = 0; ok && done < bytes.size();) {
        DWORD n = 0;
        const DWORD chunk = DWORD(std::min<std::size_t>(bytes.size() - done, 1u << 30));
        ok = WriteFile(h, bytes.data() + done, chunk, &n, nullptr) != 0;
        if (!ok) err = GetLastError();
        done += n;
    }
    if (ok && !FlushFileBuffers(h)) {
        ok = false;
        err = GetLastError();
    }
    CloseHandle(h);
    if (!ok) {
        why = path + ": " + error_text(err);
        DeleteFileW(wide(path).c_str());  // ours: made exclusively just now
        return NewFile::Failed;
    }
    return NewFile::Written;
}

bool replace_file(const std::string& from, const std::string& to, std::string& why) {
    // rename() on Windows refuses an existing target; this replaces it in one
    // step and returns only once the move is on the disk. Someone reading the
    // old file at that moment (a virus scanner, a backup, the player's
    // editor) makes the move fail for as long as they hold it: a few tries
    // over a fifth of a second ride that out. Saves run off the frame.
    DWORD err = 0;
    for (int attempt = 0; attempt < 20; ++attempt) {
        if (MoveFileExW(wide(from).c_str(), wide(to).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            return true;
        err = GetLastError();
        if (err != ERROR_SHARING_VIOLATION && err != ERROR_ACCESS_DENIED && err != ERROR_LOCK_VIOLATION) break;
        Sleep(10);
    }
    why = to + ": " + error_text(err);
    return false;
}

// A folder cannot be flushed on Windows; the write-through move above is
// what makes a rename last.
void sync_folder(const std::string&) {}

bool remove_file(const std::string& path) {
    const EntryKind kind = entry_kind(path);
    if (kind != EntryKind::File && kind != EntryKind::Link) return false;
    return DeleteFileW(wide(path).c_str()) != 0;
}

std::optional<std::string> final_target(const std::string& path) {
    if (entry_kind(path) != EntryKind::Link) return path;
    // Opening follows the whole chain; the system then names where it ended.
    const HANDLE h = CreateFileW(wide(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                 nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) return std::nullopt;
    std::vector<wchar_t> buf(32768);
    const DWORD n = GetFinalPathNameByHandleW(h, buf.data(), DWORD(buf.size()), FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    CloseHandle(h);
    if (n == 0 || n >= buf.size()) return std::nullopt;
    std::string target = sys::from_wide(buf.data());
    // "\\?\C:\..." is the long form of "C:\...".
    if (target.rfind("\\\\?\\", 0) == 0 && target.size() > 6 && target[5] == ':') target.erase(0, 4);
    return target;
}

long process_id() { return long(GetCurrentProcessId()); }

bool process_alive(long pid) {
    if (pid <= 0) return false;
    const HANDLE h = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, DWORD(pid));
    if (!h) return GetLastError() != ERROR_INVALID_PARAMETER;  // denied: it lives, under another user
    DWORD code = 0;
    const bool alive = GetExitCodeProcess(h, &code) && code == STILL_ACTIVE;
    CloseHandle(h);
    return alive;
}

}  // namespace kw::os

#endif  // _WIN32
