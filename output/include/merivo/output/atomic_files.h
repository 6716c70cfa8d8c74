#pragma once

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace merivo::output {

// A failure of the output; the text names the file and gives the system's
// reason, e.g. "Cannot write file out/studied.txt: No space left on device".
class OutputError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Files that take their targets' places together, each written whole or not
// at all:
//
//     AtomicFileGroup files;
//     files.Add(folder / "studied.txt").Write(...);
//     files.Add(folder / "settled.txt").Write(...);
//     files.Commit();
//
// Each file is written to a new temporary file beside its target (a hidden
// name in the same folder, created exclusively, with the permissions the umask
// gives). Commit makes every temporary file durable, and only when all of
// them are complete renames each over its target, which replaces a symbolic
// link at the target instead of following it. Until then the targets are
// untouched. A group that is destroyed before Commit has finished (after a
// failure) removes its temporary files; SIGINT, SIGTERM and SIGHUP remove
// them too, then end the process with the signal's usual status, and a size
// limit on files (SIGXFSZ) becomes a write error.
//
// The renames themselves run with those signals held back. What no program
// can undo is a rename that the system refuses after an earlier one in the
// group has succeeded; Commit first checks that no target is a folder, the
// one refusal that can be foreseen.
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
        const std::filesystem::path& Target() const { return target_; }

    private:
        friend class AtomicFileGroup;
        struct Temporary;
        explicit File(std::filesystem::path target);
        void Flush();
        void Finish();
        void PutInPlace();

        std::filesystem::path target_;
        std::unique_ptr<Temporary> temporary_;
        std::string buffer_;
    };

    AtomicFileGroup();
    ~AtomicFileGroup();
    AtomicFileGroup(const AtomicFileGroup&) = delete;
    AtomicFileGroup& operator=(const AtomicFileGroup&) = delete;

    // Creates the temporary file for the target. The reference lives as long
    // as the group.
    File& Add(const std::filesystem::path& target);

    // Puts every file of the group in its target's place.
    void Commit();

private:
    std::vector<std::unique_ptr<File>> files_;
};

// Creates the folder and the folders above it that are missing; throws
// OutputError "Cannot create folder <folder>: <reason>".
void CreateFolders(const std::filesystem::path& folder);

// Removes the temporary files that groups writing the target left behind
// when their process was killed (SIGKILL, a power cut: nothing could remove
// them then). Call it only while no other process writes the target. Files
// that cannot be removed are left; nothing is thrown.
void RemoveLeftoverTemporaryFiles(const std::filesystem::path& target) noexcept;

}  // namespace merivo::output
