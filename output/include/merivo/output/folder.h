#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "merivo/output/output_error.h"

namespace merivo::output {

// What stands at a name in a folder, links not followed.
enum class FolderEntry { Missing, File, Folder, Link, Other };

// An open folder. Every name inside it is reached from the open folder
// itself, so a folder that a link replaces later is never entered through the
// link; a folder inside it is opened only when it is a real folder, never
// through a symbolic link (on Windows, any reparse point), and on Windows
// cannot be renamed or removed while it is open. Copies share the open folder.
//
// Names are single names (no folder separators), as UTF-8 texts. Every
// failure throws OutputError with the folder's or file's name and the system's
// reason.
class Folder {
public:
    // The folder at the path, made with the folders above it when missing
    // ("Cannot create folder <path>: <reason>"). The path is the user's own
    // choice: links on it are followed.
    static Folder OpenOrCreate(const std::filesystem::path& path);
    // The same for a folder that must be there already.
    static Folder Open(const std::filesystem::path& path);

    // The folder `name` inside this one, made when missing. A symbolic link,
    // a file or anything else at the name is refused ("Cannot open folder
    // <path>: it is a symbolic link, which is never followed").
    Folder Child(const std::string& name) const;
    // The same for a folder that is there already; nothing when it is missing.
    std::optional<Folder> ExistingChild(const std::string& name) const;

    const std::filesystem::path& Path() const;
    // Whether Child or OpenOrCreate made the folder itself.
    bool WasCreated() const { return created_; }

    FolderEntry Entry(const std::string& name) const;
    std::vector<std::string> Names() const;
    // The bytes of the file at the name (a regular file, not through a link)
    // when it has at most `limit` of them.
    std::string ReadFile(const std::string& name, std::size_t limit) const;
    // Removes the file at the name; nothing happens when there is none.
    void RemoveFile(const std::string& name) const;
    // Removes the folder at the name when it is empty: true when it is gone
    // (or was never there), false when it holds anything.
    bool RemoveFolderIfEmpty(const std::string& name) const;
    // Makes the folder's entries durable, as far as the file system can.
    void Sync() const;
    // A number that tells the folder's file system from the others.
    std::uint64_t FileSystem() const;

    struct Opened;
    const Opened& Handle() const { return *opened_; }

private:
    explicit Folder(std::shared_ptr<Opened> opened, bool created) : opened_(std::move(opened)), created_(created) {}

    std::shared_ptr<Opened> opened_;
    bool created_ = false;
};

// Makes durable everything written so far into the file systems of the
// folders, files and folder entries alike, with one call for each file system
// where the system has such a call (Linux); elsewhere files are synced one by
// one as they are written and this syncs the folders' entries as far as the
// system can. Throws OutputError "Cannot sync the files in <folder>: <reason>".
void SyncFileSystems(const std::vector<const Folder*>& folders);

}  // namespace merivo::output
