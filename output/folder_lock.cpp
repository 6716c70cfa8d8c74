/*
 * Holds a lock on a folder for as long as the FolderLock object lives, so that two runs do not
 * write into it together. A lock held elsewhere gives FolderBusyError at once; other failures give
 * OutputError.
 */
#include "merivo/output/folder_lock.h"

#include "folder_opened.h"

namespace merivo::output {

struct FolderLock::Held {
    // A copy that keeps the folder's handle open, because the destructor needs it to unlock.
    Folder folder;
    platform::FolderLockHandle lock;
};

FolderLock::FolderLock(const Folder& folder) : held_(std::make_unique<Held>(Held{folder, {}})) {
    const auto error = platform::LockFolder(folder.Handle().folder, kLockFileName, held_->lock);
    if (error == std::errc::operation_would_block || error == std::errc::resource_unavailable_try_again) {
        throw FolderBusyError("Folder " + NameOf(folder.Path()) +
                                  " is being written by another run of Merivo; try again when it has finished",
                              folder.Path());
    }
    if (error) throw OutputError(Failure("Cannot lock folder", folder.Path(), error));
}

FolderLock::~FolderLock() { platform::Unlock(held_->folder.Handle().folder, kLockFileName, held_->lock); }

}  // namespace merivo::output
