#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "merivo/output/folder.h"
#include "merivo/output/output_error.h"

namespace merivo::output {

// Files that take their targets' places together, each written whole or not
// at all:
//
//     AtomicFileGroup files;
//     files.Add(folder, "studied.txt").Write(...);
//     files.Add(folder, "settled.txt").Write(...);
//     files.Commit();
//
// Each file is written to a new temporary file beside its target (a hidden
// name in the same folder that names this process as its owner, created
// exclusively, with the permissions the umask gives). Commit makes every
// temporary file durable, and only when all of them are complete renames
// each over its target, which replaces a symbolic link at the target instead
// of following it. Until then the targets are untouched. A group that is
// destroyed before Commit has finished (after a failure) removes its
// temporary files; SIGINT, SIGTERM and SIGHUP remove them too, then end the
// process with the signal's usual status, and a size limit on files (SIGXFSZ)
// becomes a write error. Once a signal is ending the process no temporary
// file is created any more.
//
// The renames themselves run with those signals held back. What no program
// can undo is a rename that the system refuses after an earlier one in the
// group has succeeded; the renames first check that no target is a folder,
// the one refusal that can be foreseen.
//
// Many groups can share the syncs (a class's students): FinishUnsynced for
// each, one SyncFileSystems for all their folders, then PutInPlace for each.
//
// Every failure throws OutputError. A group may be used on any thread; groups
// on different threads are independent.
class AtomicFileGroup {
public:
    // One file of the group, written in order through a buffer.
    class File {
    public:
        File(const File&) = delete;
        File& operator=(const File&) = delete;
        ~File();

        void Write(std::string_view bytes);
        std::filesystem::path Target() const;

    private:
        friend class AtomicFileGroup;
        struct Temporary;
        File(Folder folder, std::string name);
        void Flush();
        void Finish(bool sync);
        void CheckReplaceable() const;
        void PutInPlace();

        Folder folder_;
        std::string name_;
        std::unique_ptr<Temporary> temporary_;
        std::string buffer_;
    };

    AtomicFileGroup();
    ~AtomicFileGroup();
    AtomicFileGroup(const AtomicFileGroup&) = delete;
    AtomicFileGroup& operator=(const AtomicFileGroup&) = delete;

    // Creates the temporary file for the target `name` of the folder. The
    // reference lives as long as the group.
    File& Add(const Folder& folder, const std::string& name);
    // The same for a target named by a path, whose folder is opened as the
    // path names it (links on the way followed).
    File& Add(const std::filesystem::path& target);

    // Puts every file of the group in its target's place, durably.
    void Commit();

    // Writes out and closes every file, without making them durable where
    // SyncFileSystems can do that for many groups at once (elsewhere each is
    // synced here).
    void FinishUnsynced();
    // Renames every finished file over its target. Their contents must be
    // durable already (SyncFileSystems after FinishUnsynced); the renames
    // become durable with the next sync of the file system or the folders.
    void PutInPlace();
    // The folders the group writes into.
    std::vector<const Folder*> Folders() const;

private:
    std::vector<std::unique_ptr<File>> files_;
};

// Removes the temporary files for the target `name` that groups of
// processes that no longer run left behind (SIGKILL, a power cut: nothing
// could remove them then). Temporary files of a process that still runs, and
// files whose owner cannot be told, are left. Files that cannot be removed
// are left too; nothing is thrown.
void RemoveLeftoverTemporaryFiles(const Folder& folder, const std::string& name) noexcept;
// The same for several targets of the folder, which is read once.
void RemoveLeftoverTemporaryFiles(const Folder& folder, const std::vector<std::string>& names) noexcept;
// The same for a target named by a path (a missing folder holds none).
void RemoveLeftoverTemporaryFiles(const std::filesystem::path& target) noexcept;

}  // namespace merivo::output
