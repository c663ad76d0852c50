// SPDX-License-Identifier: MIT
// Paths, the command line and the standard streams where POSIX and Windows
// differ, each call with its twin (the progress file's own calls are in
// os_files.h). Everything above this layer speaks UTF-8 paths in
// std::string; the wide calls Windows needs for names outside its ANSI code
// page happen here and in os_files_windows.cpp, nowhere else.
#pragma once

#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace kw::sys {

// A UTF-8 path as std::filesystem sees it, and back. (On Windows a narrow
// std::string given to std::filesystem is read in the ANSI code page, which
// garbles every name outside it.)
std::filesystem::path fs_path(const std::string& utf8);
std::string utf8_path(const std::filesystem::path& path);

#ifdef _WIN32
// A UTF-8 text for Windows' wide calls, and back.
std::wstring to_wide(const std::string& utf8);
std::string from_wide(const wchar_t* text);
#endif

// Whether a path names its place in full rather than from a folder:
// "/x" here; "C:\x", "C:/x", "\\server\x" and "\x" or "/x" (the current
// drive's root) on Windows.
bool is_whole_path(std::string_view path);

// The separator this system writes between folders ('/', '\\' on Windows).
#ifdef _WIN32
inline constexpr char SEPARATOR = '\\';
#else
inline constexpr char SEPARATOR = '/';
#endif

// Whether `c` separates folders in a path on this system.
bool is_separator(char c);

// The program's arguments as UTF-8, argv[0] included.
std::vector<std::string> utf8_arguments(int argc, char** argv);

// Standard output and error write "\n" as it is (Windows' text mode would
// write "\r\n"), so what a program prints is the same on both systems.
void binary_standard_streams();

// One block of lines on `out`, whatever other threads print meanwhile.
void lock_stream(std::FILE* out);
void unlock_stream(std::FILE* out);

// From now on SIGTERM and SIGINT (`timeout`, Ctrl+C) call `handler` with
// their number, and a read the calling thread waits in returns at once,
// whichever thread took the signal. On Windows: Ctrl+C and Ctrl+Break in a
// console, and the C runtime's SIGTERM.
void on_stop_signals(void (*handler)(int));

// A new, empty folder of our own in the system's temporary folder, named
// `prefix` and a random part; empty on failure.
std::string make_temp_dir(const std::string& prefix);

// A program without a console of its own (the Windows window build) prints
// into the console it was started from, if any, unless its output already
// goes somewhere (a file, a pipe). Does nothing elsewhere.
void use_parent_console();

// A C stream on a UTF-8 path; `mode` as for fopen ("rb", "wb"; always use
// the binary modes: Windows turns "\n" into "\r\n" otherwise).
std::FILE* open_stream(const std::string& path, const char* mode);

}  // namespace kw::sys
