// SPDX-License-Identifier: MIT
// Writes the progress file away from the frame.
//
// A save hands over a finished snapshot of the values; a writer thread owns
// the file and writes the newest snapshot it has been given (one that was
// overtaken before the writer got to it is simply dropped: the newer one
// holds every value). The frame never waits for the disk. A platform without
// threads picks the synchronous writer, which writes on the spot.
#pragma once

#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/file_store.h"

namespace kw {

// One write the writer finished: whether the file is now the snapshot, and
// any line worth telling the player's console (why a save failed, once for
// as long as it fails for the same reason).
struct ProgressWriteResult {
    bool ok = false;
    std::string message;
};

class ProgressWriter {
public:
    // `name` is the file in the store. `background`: writes run on a thread
    // of the writer's own; otherwise submit() writes before it returns.
    ProgressWriter(FileStore& store, std::string name, bool background);
    // Writes what is still waiting, then ends the thread.
    ~ProgressWriter();
    ProgressWriter(const ProgressWriter&) = delete;
    ProgressWriter& operator=(const ProgressWriter&) = delete;

    void submit(IniData snapshot);
    // Blocks until everything submitted so far is on disk (or failed).
    void wait_idle();
    // Writes finished since the last call, oldest first.
    std::vector<ProgressWriteResult> take_results();
    bool background() const { return thread_.joinable(); }

private:
    void run();
    ProgressWriteResult write(const IniData& snapshot);

    FileStore& store_;
    const std::string name_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::optional<IniData> pending_;
    // Why the last write failed, said once: a full disk fails every save.
    std::string last_failure_;
    bool writing_ = false;
    bool stop_ = false;
    std::vector<ProgressWriteResult> results_;
    std::thread thread_;
};

}  // namespace kw
