// SPDX-License-Identifier: MIT
// What the tests ask of the system that POSIX and Windows spell differently:
// the environment, the process id, a temporary folder, running a program
// with its output caught. One twin each, so that the same tests run on
// both.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#ifdef _WIN32
#include <process.h>
#include <windows.h>
#else
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "platform/system_files.h"

namespace kw::testing_support {

inline void set_env(const char* name, const char* value, bool overwrite = true) {
#ifdef _WIN32
    if (!overwrite && std::getenv(name)) return;
    _putenv_s(name, value);
#else
    ::setenv(name, value, overwrite ? 1 : 0);
#endif
}

inline void unset_env(const char* name) {
#ifdef _WIN32
    _putenv_s(name, "");  // an empty value removes the variable there
#else
    ::unsetenv(name);
#endif
}

inline int process_id() {
#ifdef _WIN32
    return _getpid();
#else
    return int(::getpid());
#endif
}

// The id of a process that has ended (and so is free, until the system
// hands it out again).
inline long ended_process_id() {
#ifdef _WIN32
    STARTUPINFOW start{};
    start.cb = sizeof start;
    PROCESS_INFORMATION child{};
    wchar_t line[] = L"cmd.exe /c exit 0";
    if (!CreateProcessW(nullptr, line, nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr, &start, &child))
        return -1;
    WaitForSingleObject(child.hProcess, INFINITE);
    CloseHandle(child.hThread);
    CloseHandle(child.hProcess);
    return long(child.dwProcessId);
#else
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    if (child > 0) ::waitpid(child, nullptr, 0);
    return long(child);
#endif
}

// Another process that lives as long as this object: the one that started
// this one on POSIX; on Windows, whose parent may be gone already, a child
// held suspended and ended at the end.
class OtherLivingProcess {
public:
#ifdef _WIN32
    OtherLivingProcess() {
        STARTUPINFOW start{};
        start.cb = sizeof start;
        wchar_t line[] = L"cmd.exe";
        if (CreateProcessW(nullptr, line, nullptr, nullptr, FALSE, CREATE_SUSPENDED | CREATE_NO_WINDOW, nullptr,
                           nullptr, &start, &child_)) {
            id_ = long(child_.dwProcessId);
        }
    }
    ~OtherLivingProcess() {
        if (id_ < 0) return;
        TerminateProcess(child_.hProcess, 0);
        WaitForSingleObject(child_.hProcess, INFINITE);
        CloseHandle(child_.hThread);
        CloseHandle(child_.hProcess);
    }
#else
    OtherLivingProcess() : id_(long(::getppid())) {}
#endif
    OtherLivingProcess(const OtherLivingProcess&) = delete;
    OtherLivingProcess& operator=(const OtherLivingProcess&) = delete;
    long id() const { return id_; }

private:
    long id_ = -1;
#ifdef _WIN32
    PROCESS_INFORMATION child_{};
#endif
};

// A new folder of the test's own in the temporary folder; fails the test
// (through the empty path) when none can be made.
inline std::filesystem::path make_temp_dir(const std::string& prefix) {
    return sys::fs_path(sys::make_temp_dir(prefix));
}

// A path as one word for the system's shell.
inline std::string shell_word(const std::filesystem::path& path) {
#ifdef _WIN32
    return "\"" + sys::utf8_path(path) + "\"";
#else
    return "'" + path.string() + "'";
#endif
}

struct Outcome {
    int status = -1;
    std::string out, err;
};

inline std::string slurp(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Runs `program` with `args` (words for the shell) from nothing on its input,
// its two streams caught in files in `scratch`. On POSIX `env` (words for
// env(1), such as "-u DISPLAY") changes its environment first, and a program
// that does not stop within a minute is stopped, so that it fails the test
// instead of hanging it.
inline Outcome run_program(const std::filesystem::path& program, const std::string& args,
                           const std::filesystem::path& scratch, const std::string& env = "") {
    const std::filesystem::path out = scratch / "stdout.txt", err = scratch / "stderr.txt";
    Outcome r;
#ifdef _WIN32
    (void)env;
    // cmd takes the first and last quote of the whole line away: one more pair.
    const std::string line = "\"" + shell_word(program) + " " + args + " <NUL >" + shell_word(out) + " 2>" +
                             shell_word(err) + "\"";
    r.status = std::system(line.c_str());
#else
    const std::string line = "timeout 60 env " + env + " " + shell_word(program) + " " + args + " </dev/null >" +
                             shell_word(out) + " 2>" + shell_word(err);
    const int raw = std::system(line.c_str());
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
#endif
    r.out = slurp(out);
    r.err = slurp(err);
#ifdef _WIN32
    // A Windows program's text lines end in "\r\n"; the tests read lines.
    for (std::string* text : {&r.out, &r.err})
        for (std::size_t at; (at = text->find("\r\n")) != std::string::npos;) text->erase(at, 1);
#endif
    return r;
}

}  // namespace kw::testing_support
