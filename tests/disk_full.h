// SPDX-License-Identifier: MIT
// A disk that is full for this process: while one of these lives, no write
// may make a file longer than a few bytes (a limit on file sizes does what a
// full disk does, for root too). The signal such a write raises is ignored,
// so the write fails with an error as on a full disk.
//
// Windows has no such limit: there ok() is false, and the tests that need a
// full disk are left out of the Windows suite by its CMake file.
#pragma once

#ifndef _WIN32
#include <sys/resource.h>

#include <csignal>
#endif

namespace kw {

#ifdef _WIN32
class DiskFull {
public:
    bool ok() const { return false; }
};
#else
class DiskFull {
public:
    DiskFull() {
        ok_ = ::getrlimit(RLIMIT_FSIZE, &old_) == 0;
        old_handler_ = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit small = old_;
        small.rlim_cur = 10;
        ok_ = ok_ && ::setrlimit(RLIMIT_FSIZE, &small) == 0;
    }
    ~DiskFull() {
        ::setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, old_handler_);
    }
    DiskFull(const DiskFull&) = delete;
    DiskFull& operator=(const DiskFull&) = delete;
    bool ok() const { return ok_; }

private:
    struct rlimit old_ {};
    void (*old_handler_)(int) = SIG_DFL;
    bool ok_ = false;
};
#endif

}  // namespace kw
