#include "shell/progress_writer.h"

#include <utility>

namespace kw {

ProgressWriter::ProgressWriter(FileStore& store, std::string name, bool background)
    : store_(store), name_(std::move(name)) {
    if (background) thread_ = std::thread([this] { run(); });
}

ProgressWriter::~ProgressWriter() {
    if (!thread_.joinable()) return;
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_one();
    // The thread writes a waiting snapshot before it ends: quitting keeps the
    // last state.
    thread_.join();
}

void ProgressWriter::set_aside_before_first_write(std::string backup_name) {
    std::lock_guard lock(mutex_);
    backup_name_ = std::move(backup_name);
}

void ProgressWriter::submit(IniData snapshot) {
    if (!thread_.joinable()) {
        std::string backup = std::exchange(backup_name_, std::string());
        results_.push_back(write(snapshot, backup));
        return;
    }
    {
        std::lock_guard lock(mutex_);
        pending_ = std::move(snapshot);
    }
    wake_.notify_one();
}

void ProgressWriter::wait_idle() {
    if (!thread_.joinable()) return;
    std::unique_lock lock(mutex_);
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
        if (!pending_) return;  // stopping with nothing left to write
        IniData snapshot = std::move(*pending_);
        pending_.reset();
        std::string backup = std::exchange(backup_name_, std::string());
        writing_ = true;
        lock.unlock();
        ProgressWriteResult result = write(snapshot, backup);
        lock.lock();
        writing_ = false;
        results_.push_back(std::move(result));
        if (!pending_) idle_.notify_all();
    }
}

ProgressWriteResult ProgressWriter::write(const IniData& snapshot, const std::string& backup) {
    ProgressWriteResult result;
    if (!backup.empty() && store_.set_aside(name_, backup))
        result.message = "kwirlo: the progress file could not be read; it is kept as " + store_.data_dir() + "/" +
                         backup + " and a new one is started";
    result.ok = store_.save(name_, snapshot);
    return result;
}

}  // namespace kw
