#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "merivo/output/atomic_files.h"
#include "merivo/output/folder.h"

namespace merivo::batch {

// Students' files put in place in rounds that share their syncs. Each
// student's files come written and finished but not durable
// (AtomicFileGroup::FinishUnsynced); a round takes whatever came within
// kRoundTime (at most kRoundFiles groups), makes their contents durable with
// one sync of each file system they are on, and only then renames each group
// over its targets. The renames become durable with the next round's sync or
// with the one its owner makes of FileSystems() after Close. A file is so
// either the old whole one or the new whole one, with one sync a round
// instead of three a student.
//
// The rounds run on a thread of their own; a group's `done` is called there,
// with nothing once its files are in place, or with the failure.
class CommitRounds {
public:
    static constexpr std::size_t kRoundFiles = 256;
    static constexpr std::chrono::milliseconds kRoundTime{100};

    using Done = std::function<void(const std::optional<std::string>& failure)>;

    CommitRounds();
    ~CommitRounds();
    CommitRounds(const CommitRounds&) = delete;
    CommitRounds& operator=(const CommitRounds&) = delete;

    // Waits while two rounds' worth of groups wait already.
    void Add(std::unique_ptr<output::AtomicFileGroup> files, Done done);

    // Puts every group in place and ends the thread.
    void Close();
    // One folder of each file system written to, to sync after Close.
    std::vector<const output::Folder*> FileSystems() const;

private:
    struct Pending {
        std::unique_ptr<output::AtomicFileGroup> files;
        Done done;
    };

    void Loop();
    void Commit(std::vector<Pending>& round);
    std::vector<const output::Folder*> FileSystemsOf(const std::vector<Pending>& round);

    std::mutex mutex_;
    std::condition_variable wakeUp_;
    std::condition_variable roomMade_;
    std::vector<Pending> pending_;
    std::chrono::steady_clock::time_point firstPending_;
    bool closing_ = false;
    // One folder of each file system written to, for the last sync.
    std::map<std::uint64_t, output::Folder> fileSystems_;
    std::thread thread_;
};

}  // namespace merivo::batch
