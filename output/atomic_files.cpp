/*
 * Writes groups of files through temporaries that are renamed over their targets at the end. Add
 * creates a temporary in the target's folder, Write fills it through a buffer, Finish flushes and
 * closes it, and PutInPlace renames it. Commit runs these last steps with a sync per file and per
 * folder; FinishUnsynced and PutInPlace split them so that a caller can sync many groups at once
 * in between. The RemoveLeftoverTemporaryFiles functions clear temporaries whose owning process is
 * gone.
 */
#include "merivo/output/atomic_files.h"

#include <algorithm>
#include <set>

#include "folder_opened.h"
#include "output_platform.h"
#include "temporary_names.h"

namespace merivo::output {
namespace {

constexpr std::size_t kBufferSize = 1 << 16;
// How many temporary names are tried when the one chosen already exists.
constexpr int kNameAttempts = 100;

// The folder of a target named by a path, as the path names it; a folder
// that cannot be opened fails as the file that cannot be made there.
Folder FolderOfTarget(const std::filesystem::path& target) {
    const std::filesystem::path parent = target.parent_path().empty() ? "." : target.parent_path();
    // Opened and closed again only for the error text: a failure here names the target file, while
    // Folder::Open would name the folder.
    platform::FolderHandle probe;
    if (const auto error = platform::OpenFolder(parent, probe)) {
        throw OutputError(Failure("Cannot create file", target, error));
    }
    platform::CloseFolder(probe);
    return Folder::Open(parent);
}

}  // namespace

struct AtomicFileGroup::File::Temporary {
    platform::TemporaryFile file;
    bool finished = false;
};

AtomicFileGroup::File::File(Folder folder, std::string name)
    : folder_(std::move(folder)), name_(std::move(name)), temporary_(std::make_unique<Temporary>()) {
    std::error_code error;
    // Only a name collision is retried; another error ends the loop at once. If all 100 names are
    // taken, error still holds file_exists and is thrown below.
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        error = platform::CreateExclusive(folder_.Handle().folder, NewTemporaryName(name_), temporary_->file);
        if (error != std::errc::file_exists) break;
    }
    if (error) throw OutputError(Failure("Cannot create file", Target(), error));
    buffer_.reserve(kBufferSize);
}

AtomicFileGroup::File::~File() { platform::Discard(temporary_->file); }

std::filesystem::path AtomicFileGroup::File::Target() const { return folder_.Path() / PathOfName(name_); }

// Flushing first keeps the bytes in order. With 60000 bytes buffered, 10000 more would exceed
// 65536, so the 60000 are written and the 10000 buffered. A piece of 65536 or more goes straight
// to the file, and by then the buffer is empty.
void AtomicFileGroup::File::Write(std::string_view bytes) {
    if (buffer_.size() + bytes.size() > kBufferSize) Flush();
    if (bytes.size() >= kBufferSize) {
        if (const auto error = platform::WriteAll(temporary_->file.handle, bytes)) {
            throw OutputError(Failure("Cannot write file", Target(), error));
        }
        return;
    }
    buffer_.append(bytes);
}

void AtomicFileGroup::File::Flush() {
    if (buffer_.empty()) return;
    const auto error = platform::WriteAll(temporary_->file.handle, buffer_);
    // Cleared before the error is thrown, so bytes of a failed write are not sent a second time by
    // a later flush.
    buffer_.clear();
    if (error) throw OutputError(Failure("Cannot write file", Target(), error));
}

void AtomicFileGroup::File::Finish(bool sync) {
    if (temporary_->finished) return;
    Flush();
    // The File lives on until its group is destroyed, so the buffer is given back now rather than
    // held for each finished file.
    buffer_.shrink_to_fit();
    // Set before Close, so that Finish attempts the close only once, even if it fails.
    temporary_->finished = true;
    if (const auto error = platform::Close(temporary_->file, sync)) {
        throw OutputError(Failure("Cannot write file", Target(), error));
    }
}

void AtomicFileGroup::File::CheckReplaceable() const {
    if (const auto error = platform::CheckReplaceable(folder_.Handle().folder, name_)) {
        throw OutputError(Failure("Cannot replace file", Target(), error));
    }
}

void AtomicFileGroup::File::PutInPlace() {
    if (const auto error = platform::ReplaceTarget(temporary_->file, name_)) {
        throw OutputError(Failure("Cannot replace file", Target(), error));
    }
}

AtomicFileGroup::AtomicFileGroup() { platform::PrepareProcessForOutput(); }

AtomicFileGroup::~AtomicFileGroup() = default;

AtomicFileGroup::File& AtomicFileGroup::Add(const Folder& folder, const std::string& name) {
    // Held by pointer so that the returned reference survives growth of the vector. The
    // constructor is private, which rules out make_unique.
    files_.push_back(std::unique_ptr<File>(new File(folder, name)));
    return *files_.back();
}

AtomicFileGroup::File& AtomicFileGroup::Add(const std::filesystem::path& target) {
    return Add(FolderOfTarget(target), NameOf(target.filename()));
}

void AtomicFileGroup::Commit() {
    // All contents are made durable before the first rename; otherwise a power cut could leave a
    // target's name on incomplete data. The folders are synced last, since that is what makes the
    // renames themselves durable.
    for (const auto& file : files_) file->Finish(true);
    PutInPlace();
    for (const Folder* folder : Folders()) folder->Sync();
}

void AtomicFileGroup::FinishUnsynced() {
    // Where whole file systems can be synced, the files are only closed here and the caller must
    // call SyncFileSystems before PutInPlace.
    const bool syncEach = !platform::CanSyncFileSystems();
    for (const auto& file : files_) file->Finish(syncEach);
}

void AtomicFileGroup::PutInPlace() {
    // A separate pass, so that a target that cannot be replaced stops the group before any rename
    // has happened.
    for (const auto& file : files_) file->CheckReplaceable();
    // Holds the signals back until the end of this function, thus across all the renames and not
    // just one.
    const platform::DeferredSignals wholeGroup;
    for (const auto& file : files_) file->PutInPlace();
}

// Folders are told apart by their open handle, not their path: three files added through copies of
// one Folder give one entry, while two separate opens of the same path give two. The pointers lead
// into the group's files and are valid only while the group lives.
std::vector<const Folder*> AtomicFileGroup::Folders() const {
    std::vector<const Folder*> folders;
    std::set<const Folder::Opened*> seen;
    for (const auto& file : files_) {
        if (seen.insert(&file->folder_.Handle()).second) folders.push_back(&file->folder_);
    }
    return folders;
}

void RemoveLeftoverTemporaryFiles(const Folder& folder, const std::vector<std::string>& names) noexcept {
    try {
        for (const std::string& entry : folder.Names()) {
            for (const std::string& name : names) {
                // An entry that is not a temporary of this name, or whose owner cannot be told,
                // gives no owner and is kept.
                const auto owner = OwnerOfTemporary(entry, name);
                if (owner && !platform::IsRunning(*owner)) platform::RemoveFile(folder.Handle().folder, entry);
            }
        }
    } catch (...) {
        // Leftovers stay where they are; they take no target's place.
    }
}

void RemoveLeftoverTemporaryFiles(const Folder& folder, const std::string& name) noexcept {
    RemoveLeftoverTemporaryFiles(folder, std::vector<std::string>{name});
}

void RemoveLeftoverTemporaryFiles(const std::filesystem::path& target) noexcept {
    try {
        const std::filesystem::path parent = target.parent_path();
        RemoveLeftoverTemporaryFiles(Folder::Open(parent.empty() ? std::filesystem::path(".") : parent),
                                     NameOf(target.filename()));
    } catch (...) {
        // No folder, no leftovers.
    }
}

}  // namespace merivo::output
