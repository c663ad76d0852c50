// SPDX-License-Identifier: MIT
#include "platform/system_files.h"

#include <algorithm>
#include <cerrno>
#include <csignal>

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>
#include <shellapi.h>
#else
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace kw::sys {

// Converts paths and text between UTF-8 and the system's own form and wraps the console, stream,
// signal and temporary-folder calls, with one set of bodies for Windows and another for POSIX. On
// Windows open_stream and utf8_arguments go through the wide conversions; on POSIX the bytes pass
// through as they are. The POSIX stop signals share two variables, set by on_stop_signals and read
// in the signal handler.
std::filesystem::path fs_path(const std::string& utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string utf8_path(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

#ifdef _WIN32

std::wstring to_wide(const std::string& utf8) {
    if (utf8.empty()) return {};
    // The first call only measures. The length is passed explicitly, so n counts no terminating
    // NUL and none has to be cut off; if it reports 0, the result is empty.
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), nullptr, 0);
    std::wstring out(std::size_t(n > 0 ? n : 0), L'\0');
    if (n > 0) MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), out.data(), n);
    return out;
}

std::string from_wide(const wchar_t* text) {
    const int n = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    // With -1 as the length, n includes the terminating NUL: 0 means failure, 1 an empty text.
    if (n <= 1) return {};
    std::string out(std::size_t(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), n, nullptr, nullptr);
    out.pop_back();  // the terminating NUL
    return out;
}

bool is_separator(char c) { return c == '/' || c == '\\'; }

bool is_whole_path(std::string_view path) {
    if (!path.empty() && is_separator(path.front())) return true;
    // "C:\x" passes with its letter, colon and separator; "C:x" does not, as it is relative to the
    // drive's current folder.
    const bool letter = path.size() >= 3 && ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
    return letter && path[1] == ':' && is_separator(path[2]);
}

std::vector<std::string> utf8_arguments(int argc, char** argv) {
    // argv is in the ANSI code page; the wide command line has every name.
    int count = 0;
    wchar_t** wide_args = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::string> out;
    if (wide_args && count == argc) {
        for (int i = 0; i < count; ++i) out.push_back(from_wide(wide_args[i]));
    } else {
        for (int i = 0; i < argc; ++i) out.push_back(argv[i] ? argv[i] : "");
    }
    if (wide_args) LocalFree(wide_args);
    return out;
}

void binary_standard_streams() {
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
}

void use_parent_console() {
    auto unset = [](DWORD which) {
        const HANDLE h = GetStdHandle(which);
        return h == nullptr || h == INVALID_HANDLE_VALUE || GetFileType(h) == FILE_TYPE_UNKNOWN;
    };
    // Each stream is judged by itself: with output sent to a file and no error handle, only stderr
    // is reopened on the console.
    const bool out_unset = unset(STD_OUTPUT_HANDLE), err_unset = unset(STD_ERROR_HANDLE);
    if (!out_unset && !err_unset) return;
    if (!AttachConsole(ATTACH_PARENT_PROCESS)) return;
    if (out_unset && std::freopen("CONOUT$", "w", stdout)) std::setvbuf(stdout, nullptr, _IONBF, 0);
    if (err_unset && std::freopen("CONOUT$", "w", stderr)) std::setvbuf(stderr, nullptr, _IONBF, 0);
}

void on_stop_signals(void (*handler)(int)) {
    for (int sig : {SIGINT, SIGTERM, SIGBREAK}) std::signal(sig, handler);
}

void lock_stream(std::FILE* out) { _lock_file(out); }
void unlock_stream(std::FILE* out) { _unlock_file(out); }

std::string make_temp_dir(const std::string& prefix) {
    std::error_code ec;
    const std::filesystem::path base = std::filesystem::temp_directory_path(ec);
    if (ec) return {};
    // The time and the process make the name hard to guess; creating the
    // folder is the test that no one else has it.
    unsigned long long seed = GetTickCount64() ^ (unsigned long long)(GetCurrentProcessId()) << 32;
    for (int attempt = 0; attempt < 100; ++attempt) {
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        std::string name = prefix;
        // The shifts run from 20 to 55 in steps of 5, so the eight characters start from different
        // parts of the seed and leave out its lowest bits, which are the least random in such a
        // generator.
        for (int i = 0; i < 8; ++i) name += "abcdefghijklmnopqrstuvwxyz0123456789"[(seed >> (i * 5 + 20)) % 36];
        const std::filesystem::path dir = base / fs_path(name);
        if (CreateDirectoryW(dir.c_str(), nullptr)) return utf8_path(dir);
        if (GetLastError() != ERROR_ALREADY_EXISTS) return {};
    }
    return {};
}

std::FILE* open_stream(const std::string& path, const char* mode) {
    return _wfopen(to_wide(path).c_str(), to_wide(mode).c_str());
}

#else

bool is_separator(char c) { return c == '/'; }

bool is_whole_path(std::string_view path) { return !path.empty() && path.front() == '/'; }

std::vector<std::string> utf8_arguments(int argc, char** argv) {
    std::vector<std::string> out;
    for (int i = 0; i < argc; ++i) out.push_back(argv[i] ? argv[i] : "");
    return out;
}

void binary_standard_streams() {}

void use_parent_console() {}

namespace {

pthread_t stop_thread;
void (*stop_handler)(int) = nullptr;

// Runs the handler in whichever thread took the signal, then sends it on to the thread that
// registered. There the same function runs again, finds the threads equal and stops, so the
// handler can be called twice for one signal.
void on_stop_signal(int sig) {
    stop_handler(sig);
    // Only the thread that takes a signal has its wait cut short: the one
    // that asked must hear of it (another thread may have taken it).
    if (!pthread_equal(pthread_self(), stop_thread)) pthread_kill(stop_thread, sig);
}

}  // namespace

void on_stop_signals(void (*handler)(int)) {
    // Both are set before sigaction, since a signal may arrive as soon as the first one is
    // installed and on_stop_signal calls stop_handler without a null test.
    stop_thread = pthread_self();
    stop_handler = handler;
    // Without SA_RESTART, so that a read waiting on its input returns.
    struct sigaction action {};
    action.sa_handler = on_stop_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;
    for (int sig : {SIGTERM, SIGINT}) sigaction(sig, &action, nullptr);
}

void lock_stream(std::FILE* out) { flockfile(out); }
void unlock_stream(std::FILE* out) { funlockfile(out); }

std::string make_temp_dir(const std::string& prefix) {
    std::error_code ec;
    const std::filesystem::path base = std::filesystem::temp_directory_path(ec);
    if (ec) return {};
    // mkdtemp needs the six X at the very end and writes the chosen characters over them, so
    // pattern holds the real name afterwards.
    std::string pattern = (base / (prefix + "XXXXXX")).string();
    if (!::mkdtemp(pattern.data())) return {};
    return pattern;
}

std::FILE* open_stream(const std::string& path, const char* mode) { return std::fopen(path.c_str(), mode); }

#endif

}  // namespace kw::sys
