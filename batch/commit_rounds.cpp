#include "commit_rounds.h"

#include <exception>

namespace merivo::batch {

CommitRounds::CommitRounds() : thread_([this] { Loop(); }) {}

CommitRounds::~CommitRounds() { Close(); }

void CommitRounds::Add(std::unique_ptr<output::AtomicFileGroup> files, Done done) {
    std::unique_lock lock(mutex_);
    roomMade_.wait(lock, [this] { return pending_.size() < 2 * kRoundFiles; });
    const bool first = pending_.empty();
    if (first) firstPending_ = std::chrono::steady_clock::now();
    pending_.push_back({std::move(files), std::move(done)});
    // The round's thread wakes for a round's first group (its time starts)
    // and for a full round, not for every group.
    if (first || pending_.size() == kRoundFiles) wakeUp_.notify_all();
}

void CommitRounds::Close() {
    {
        const std::lock_guard lock(mutex_);
        if (!thread_.joinable()) return;
        closing_ = true;
    }
    wakeUp_.notify_all();
    thread_.join();
}

std::vector<const output::Folder*> CommitRounds::FileSystems() const {
    std::vector<const output::Folder*> folders;
    for (const auto& [fileSystem, folder] : fileSystems_) folders.push_back(&folder);
    return folders;
}

void CommitRounds::Loop() {
    std::unique_lock lock(mutex_);
    while (true) {
        wakeUp_.wait(lock, [this] { return closing_ || !pending_.empty(); });
        if (pending_.empty()) return;
        wakeUp_.wait_until(lock, firstPending_ + kRoundTime,
                           [this] { return closing_ || pending_.size() >= kRoundFiles; });
        std::vector<Pending> round;
        round.swap(pending_);
        roomMade_.notify_all();
        lock.unlock();
        Commit(round);
        round.clear();  // the groups' folders closed before the next round opens more
        lock.lock();
    }
}

// One folder of each file system the round's groups write to (a folder whose
// file system cannot be told stands for its own), which the last sync takes
// too.
std::vector<const output::Folder*> CommitRounds::FileSystemsOf(const std::vector<Pending>& round) {
    std::map<std::uint64_t, const output::Folder*> roundFileSystems;
    std::vector<const output::Folder*> untold;
    for (const Pending& pending : round) {
        for (const output::Folder* folder : pending.files->Folders()) {
            try {
                const std::uint64_t fileSystem = folder->FileSystem();
                roundFileSystems.try_emplace(fileSystem, folder);
                fileSystems_.try_emplace(fileSystem, *folder);
            } catch (const std::exception&) {
                untold.push_back(folder);
            }
        }
    }
    for (const auto& [fileSystem, folder] : roundFileSystems) untold.push_back(folder);
    return untold;
}

void CommitRounds::Commit(std::vector<Pending>& round) {
    std::optional<std::string> syncFailure;
    try {
        output::SyncFileSystems(FileSystemsOf(round));
    } catch (const std::exception& error) {
        syncFailure = error.what();
    }
    for (Pending& pending : round) {
        std::optional<std::string> failure = syncFailure;
        if (!failure) {
            try {
                pending.files->PutInPlace();
            } catch (const std::exception& error) {
                failure = error.what();
            }
        }
        // A group that is not in place removes its temporary files now.
        if (failure) pending.files.reset();
        try {
            pending.done(failure);
        } catch (...) {
            // What the batch records of a student is its own business.
        }
    }
}

}  // namespace merivo::batch
