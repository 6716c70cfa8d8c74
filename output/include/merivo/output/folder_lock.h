#pragma once

#include <memory>

#include "merivo/output/folder.h"

namespace merivo::output {

// One writer per folder: an exclusive lock on the lock file kLockFileName in
// the folder, made for as long as the FolderLock lives and removed when it
// ends; the lock goes however the process ends (a killed writer's file stays
// behind, unlocked, and is taken by the next writer). A folder that
// another run holds is refused at once with FolderBusyError ("Folder <path>
// is being written by another run of Merivo; try again when it has
// finished"); a lock that cannot be taken for another reason throws
// OutputError with the system's reason.
class FolderLock {
public:
    static constexpr const char* kLockFileName = ".merivo.lock";

    explicit FolderLock(const Folder& folder);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

private:
    struct Held;
    std::unique_ptr<Held> held_;
};

}  // namespace merivo::output
