#include "commit_rounds.h"

#include <exception>

namespace merivo::batch {

CommitRounds::CommitRounds() : thread_([this] { Loop(); }) {}

CommitRounds::~CommitRounds() { Close(); }

void CommitRounds::Add(std::unique_ptr<output::AtomicFileGroup> files, Done done) {
    std::unique_lock lock(mutex_);
    roomMade_.wait(lock, [this] { return pending_.size() < 2 * kRoundFiles; });
    if (pending_.empty()) firstPending_ = std::chrono::steady_clock::now();
    pending_.push_back({std::move(files), std::move(done)});
    wakeUp_.notify_all();
}

std::optional<std::string> CommitRounds::Close() {
    {
        const std::lock_guard lock(mutex_);
        if (!thread_.joinable()) return std::nullopt;
        closing_ = true;
    }
    wakeUp_.notify_all();
    thread_.join();
    std::vector<const output::Folder*> folders;
    for (const auto& [fileSystem, folder] : fileSystems_) folders.push_back(&folder);
    try {
        output::SyncFileSystems(folders);
    } catch (const std::exception& error) {
        return error.what();
    }
    return std::nullopt;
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

void CommitRounds::KeepFileSystemsOf(const std::vector<const output::Folder*>& folders) {
    for (const output::Folder* folder : folders) {
        try {
            fileSystems_.try_emplace(folder->FileSystem(), *folder);
        } catch (const std::exception&) {
            // A folder whose file system cannot be told is synced with its round.
        }
    }
}

void CommitRounds::Commit(std::vector<Pending>& round) {
    std::vector<const output::Folder*> folders;
    for (const Pending& pending : round) {
        const auto groupFolders = pending.files->Folders();
        folders.insert(folders.end(), groupFolders.begin(), groupFolders.end());
    }
    std::optional<std::string> syncFailure;
    try {
        output::SyncFileSystems(folders);
        KeepFileSystemsOf(folders);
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
