/*
 * Implements Folder, a shared handle to an open directory through which entries are reached by
 * name. Open and OpenOrCreate start from a path; Child and ExistingChild go one level down from a
 * folder already open, and the other methods pass that handle and a name to the platform layer.
 * Error codes from that layer become OutputError with the path in the text, except where a code is
 * an ordinary answer, such as a missing child or a folder that is not empty. SyncFileSystems makes
 * the contents of many folders durable together.
 */
#include "merivo/output/folder.h"

#include <cerrno>

#include "folder_opened.h"

namespace merivo::output {

std::string NameOf(const std::filesystem::path& path) {
    // In C++20 u8string holds char8_t, which does not convert to std::string, so the bytes are
    // copied one by one.
    const std::u8string name = path.u8string();
    return {name.begin(), name.end()};
}

std::filesystem::path PathOfName(const std::string& name) {
    return std::filesystem::path(std::u8string(name.begin(), name.end()));
}

std::string Failure(const char* what, const std::filesystem::path& path, const std::error_code& reason) {
    return std::string(what) + " " + NameOf(path) + ": " + reason.message();
}

namespace {

// Opened exists before the system call, so its destructor closes the folder on every way out. It
// also runs after a failed open, so CloseFolder must accept a handle that was never filled.
std::shared_ptr<Folder::Opened> OpenPath(const std::filesystem::path& path) {
    auto opened = std::make_shared<Folder::Opened>();
    if (const auto error = platform::OpenFolder(path, opened->folder)) {
        throw OutputError(Failure("Cannot open folder", path, error));
    }
    return opened;
}

// Words the two refusals that say what stands at the name instead of a folder; the system's own
// text for them would be less clear.
std::string ChildFailure(const std::filesystem::path& path, const std::error_code& error) {
    if (error == std::errc::too_many_symbolic_link_levels) {
        return "Cannot open folder " + NameOf(path) + ": it is a symbolic link, which is never followed";
    }
    if (error == std::errc::not_a_directory) return "Cannot open folder " + NameOf(path) + ": it is not a folder";
    return Failure("Cannot open folder", path, error);
}

}  // namespace

Folder Folder::OpenOrCreate(const std::filesystem::path& path) {
    std::error_code error;
    // True only if this call made the folder; for one that already exists it is false without an
    // error. The flag is kept in the Folder.
    const bool created = std::filesystem::create_directories(path, error);
    if (error) throw OutputError(Failure("Cannot create folder", path, error));
    return Folder(OpenPath(path), created);
}

Folder Folder::Open(const std::filesystem::path& path) { return Folder(OpenPath(path), false); }

// Opens the child relative to this folder's handle, creating it if needed. A link or a non-folder
// at the name is reported as a failure to open, the rest as a failure to create.
Folder Folder::Child(const std::string& name) const {
    auto opened = std::make_shared<Opened>();
    bool created = false;
    const std::filesystem::path path = Path() / PathOfName(name);
    if (const auto error = platform::OpenChildFolder(Handle().folder, name, true, created, opened->folder)) {
        throw OutputError(error == std::errc::too_many_symbolic_link_levels || error == std::errc::not_a_directory
                              ? ChildFailure(path, error)
                              : Failure("Cannot create folder", path, error));
    }
    return Folder(std::move(opened), created);
}

// Differs from Child in that nothing is created: a missing name gives nullopt, while a link or a
// file at that name still throws.
std::optional<Folder> Folder::ExistingChild(const std::string& name) const {
    auto opened = std::make_shared<Opened>();
    bool created = false;
    const auto error = platform::OpenChildFolder(Handle().folder, name, false, created, opened->folder);
    if (error == std::errc::no_such_file_or_directory) return std::nullopt;
    if (error) throw OutputError(ChildFailure(Path() / PathOfName(name), error));
    return Folder(std::move(opened), false);
}

const std::filesystem::path& Folder::Path() const { return Handle().folder.path; }

FolderEntry Folder::Entry(const std::string& name) const {
    // An absent entry is a result, not an error, so callers can probe a name without catching
    // anything.
    platform::EntryKind kind = platform::EntryKind::Missing;
    if (const auto error = platform::KindOf(Handle().folder, name, kind)) {
        throw OutputError(Failure("Cannot read folder", Path(), error));
    }
    // Without a default label a compiler can warn when a new EntryKind is not mapped here; the
    // return after the switch covers a value outside the enum.
    switch (kind) {
        case platform::EntryKind::Missing: return FolderEntry::Missing;
        case platform::EntryKind::File: return FolderEntry::File;
        case platform::EntryKind::Folder: return FolderEntry::Folder;
        case platform::EntryKind::Link: return FolderEntry::Link;
        case platform::EntryKind::Other: return FolderEntry::Other;
    }
    return FolderEntry::Other;
}

std::vector<std::string> Folder::Names() const {
    std::vector<std::string> names;
    if (const auto error = platform::ListNames(Handle().folder, names)) {
        throw OutputError(Failure("Cannot read folder", Path(), error));
    }
    return names;
}

std::string Folder::ReadFile(const std::string& name, std::size_t limit) const {
    std::string bytes;
    // The platform call gets the limit, so an oversized file is its to judge; an error it reports
    // is thrown and no partial text is returned.
    if (const auto error = platform::ReadSmallFile(Handle().folder, name, limit, bytes)) {
        throw OutputError(Failure("Cannot read file", Path() / PathOfName(name), error));
    }
    return bytes;
}

void Folder::RemoveFile(const std::string& name) const {
    if (const auto error = platform::RemoveFile(Handle().folder, name)) {
        throw OutputError(Failure("Cannot remove file", Path() / PathOfName(name), error));
    }
}

bool Folder::RemoveFolderIfEmpty(const std::string& name) const {
    const auto error = platform::RemoveEmptyFolder(Handle().folder, name);
    // A folder with entries is an expected outcome, told by false; other failures, a missing
    // folder among them if the system reports it, throw.
    if (error == std::errc::directory_not_empty) return false;
    if (error) throw OutputError(Failure("Cannot remove folder", Path() / PathOfName(name), error));
    return true;
}

void Folder::Sync() const { platform::SyncFolder(Handle().folder); }

std::uint64_t Folder::FileSystem() const {
    std::uint64_t fileSystem = 0;
    if (const auto error = platform::FileSystemOf(Handle().folder, fileSystem)) {
        throw OutputError(Failure("Cannot read folder", Path(), error));
    }
    return fileSystem;
}

// Uses one request for all the folders where the platform has it, and otherwise syncs them one at
// a time, which covers the folders but not the files' contents; FinishUnsynced has synced those
// itself in that case.
void SyncFileSystems(const std::vector<const Folder*>& folders) {
    if (!platform::CanSyncFileSystems()) {
        for (const Folder* folder : folders) folder->Sync();
        return;
    }
    // Needed before the error path below, which takes folders.front().
    if (folders.empty()) return;
    // Borrowed pointers: the Folders must stay alive until the call returns.
    std::vector<const platform::FolderHandle*> handles;
    handles.reserve(folders.size());
    for (const Folder* folder : folders) handles.push_back(&folder->Handle().folder);
    // One call covers all the folders, so a failure cannot be tied to one of them and the message
    // names the first.
    if (const auto error = platform::SyncFileSystems(handles)) {
        throw OutputError(Failure("Cannot sync the files in", folders.front()->Path(), error));
    }
}

}  // namespace merivo::output
