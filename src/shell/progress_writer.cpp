// SPDX-License-Identifier: MIT
#include "shell/progress_writer.h"

#include <utility>

namespace kw {

ProgressWriter::ProgressWriter(FileStore& store, std::string name, bool background)
    : store_(store), name_(std::move(name)) {
    // Without a thread, thread_ stays unjoinable, and that is how the other methods recognise
    // synchronous mode.
    if (background) thread_ = std::thread([this] { run(); });
}

ProgressWriter::~ProgressWriter() {
    if (!thread_.joinable()) return;
    {
        std::lock_guard lock(mutex_);
        // Set under the lock, or the thread could check its condition, miss the change and sleep
        // through the wake-up.
        stop_ = true;
    }
    wake_.notify_one();
    // The thread writes a waiting snapshot before it ends: quitting keeps the
    // last state.
    thread_.join();
}

void ProgressWriter::submit(IniData snapshot) {
    if (!thread_.joinable()) {
        // No lock needed: no second thread exists in this mode.
        results_.push_back(write(snapshot));
        return;
    }
    {
        std::lock_guard lock(mutex_);
        // Replaces a snapshot still waiting. With A being written and B waiting, submitting C
        // leads to A, then C on disk.
        pending_ = std::move(snapshot);
    }
    wake_.notify_one();
}

void ProgressWriter::wait_idle() {
    if (!thread_.joinable()) return;
    std::unique_lock lock(mutex_);
    // pending_ is emptied before the write begins, so writing_ must be checked as well.
    idle_.wait(lock, [this] { return !pending_ && !writing_; });
}

std::vector<ProgressWriteResult> ProgressWriter::take_results() {
    std::lock_guard lock(mutex_);
    return std::exchange(results_, {});
}

void ProgressWriter::run() {
    std::unique_lock lock(mutex_);
    while (true) {
        wake_.wait(lock, [this] { return stop_ || pending_; });
        // A stop with a snapshot waiting goes on to write it and leaves on the next round.
        if (!pending_) return;  // stopping with nothing left to write
        IniData snapshot = std::move(*pending_);
        pending_.reset();
        writing_ = true;
        // Released during the write so that submit() and take_results() don't wait for the disk.
        lock.unlock();
        ProgressWriteResult result = write(snapshot);
        lock.lock();
        writing_ = false;
        results_.push_back(std::move(result));
        // The result is already stored under this lock, so whoever wakes from wait_idle() finds
        // it; flush_progress relies on that for its second commit.
        if (!pending_) idle_.notify_all();
    }
}

ProgressWriteResult ProgressWriter::write(const IniData& snapshot) {
    // Only the writing thread (or, without one, the game's) gets here.
    ProgressWriteResult result;
    std::string why;
    result.ok = store_.save(name_, snapshot, why);
    if (result.ok) {
        // Forgetting the reason lets the same failure be reported again after a good save; repeats
        // in between carry ok = false and no message.
        last_failure_.clear();
    } else if (why != last_failure_) {
        last_failure_ = why;
        result.message = "kwirlo: progress not saved: " + (why.empty() ? std::string("the write failed") : why);
    }
    return result;
}

}  // namespace kw
