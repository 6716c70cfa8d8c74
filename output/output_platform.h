#pragma once

// The operating system's side of the output: folders opened without following
// links, creating, writing, syncing, renaming and removing files, the lock of
// a folder, the standard output, and the signals that remove unfinished
// temporary files. Every system call of the output lives behind these
// functions, in one file per system; the rest of the output is portable.
// Failures come back as the system's error codes, whose messages are the
// system's reasons.
//
// On Windows the signals are the console's control events (Ctrl+C,
// Ctrl+Break, closing the console), the rename is MoveFileExW replacing the
// target, and a standard output that is a console is written as UTF-16.

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace merivo::output::platform {

#ifdef _WIN32
using Handle = void*;  // a HANDLE
inline constexpr Handle kNoHandle = nullptr;
#else
using Handle = int;  // a file descriptor
inline constexpr Handle kNoHandle = -1;
#endif

// --- Folders ---------------------------------------------------------------

// An open folder. Names inside it are reached from the handle, never through
// a symbolic link that stands in the folder's place later; on Windows the
// folder cannot be renamed or removed while it is open.
struct FolderHandle {
    std::filesystem::path path;  // for messages, and on Windows to reach the names inside
    Handle handle = kNoHandle;
};

// Opens the folder at the path, as the user named it (links on the way are
// followed).
std::error_code OpenFolder(const std::filesystem::path& path, FolderHandle& folder);

// Makes the folder `name` inside `parent` when it is missing (`created` tells
// whether this call made it) and opens it; ELOOP when `name` is a symbolic
// link (or, on Windows, any reparse point), ENOTDIR when it is no folder.
std::error_code OpenChildFolder(const FolderHandle& parent, const std::string& name, bool create, bool& created,
                                FolderHandle& child);

void CloseFolder(FolderHandle& folder) noexcept;

// The names of the folder's entries, "." and ".." left out.
std::error_code ListNames(const FolderHandle& folder, std::vector<std::string>& names);

// Removes the file `name` of the folder; no error when it is not there.
std::error_code RemoveFile(const FolderHandle& folder, const std::string& name);

// Removes the empty folder `name` of the folder; ENOTEMPTY when it holds anything.
std::error_code RemoveEmptyFolder(const FolderHandle& folder, const std::string& name);

// What stands at `name` in the folder, links not followed.
enum class EntryKind { Missing, File, Folder, Link, Other };
std::error_code KindOf(const FolderHandle& folder, const std::string& name, EntryKind& kind);

// Reads the whole regular file `name` (not through a link), at most `limit` bytes.
std::error_code ReadSmallFile(const FolderHandle& folder, const std::string& name, std::size_t limit,
                              std::string& bytes);

// Makes the folder's entries (the renames) durable, as far as the file system can.
void SyncFolder(const FolderHandle& folder) noexcept;

// Whether SyncFileSystems makes the contents of every file written so far
// durable (Linux's syncfs); where it cannot, every file is synced before it
// is closed.
bool CanSyncFileSystems();

// A number that tells the folder's file system from the others.
std::error_code FileSystemOf(const FolderHandle& folder, std::uint64_t& fileSystem);

// Makes durable everything written to the file systems that hold the folders,
// one call per file system.
std::error_code SyncFileSystems(const std::vector<const FolderHandle*>& folders);

// --- The lock of a folder --------------------------------------------------

// Takes the exclusive lock of the lock file `name` in the folder (made when
// missing), without waiting: EWOULDBLOCK when another holds it. The lock lasts
// until Unlock, and ends with the process however it ends.
// The lock file is registered as the temporary files are: the signals remove it.
struct FolderLockHandle {
    Handle handle = kNoHandle;
    void* registration = nullptr;
};
std::error_code LockFolder(const FolderHandle& folder, const std::string& name, FolderLockHandle& lock);
// Removes the lock file, then lets the lock go. A writer that opened the file
// before it went finds, once it has the lock, that the file at the name is no
// longer the one it locked, and takes the lock again.
void Unlock(const FolderHandle& folder, const std::string& name, FolderLockHandle& lock) noexcept;

// --- The owner of a temporary file -----------------------------------------

// This process as its temporary files name it: its number and its start time
// (in the system's units; 0 when the system does not say).
struct ProcessIdentity {
    std::uint64_t id = 0;
    std::uint64_t start = 0;
};
ProcessIdentity ThisProcess();

// Whether the process still runs: one with that number that started at that
// time (a start of 0 matches any).
bool IsRunning(const ProcessIdentity& process);

// --- Temporary files and the signals ----------------------------------------

// A temporary file being written. While it is registered, SIGINT, SIGTERM
// and SIGHUP remove it before they end the process.
struct TemporaryFile {
    const FolderHandle* folder = nullptr;
    std::string name;
    Handle handle = kNoHandle;
    void* registration = nullptr;
};

// Makes a file-size limit a write error (EFBIG) instead of the end of the
// process, and lets SIGINT, SIGTERM and SIGHUP remove the registered
// temporary files and then end the process with the signal's usual status.
// Leaves alone a signal that is ignored or already has a handler. Idempotent.
void PrepareProcessForOutput();

// Registers the file for removal on the signals, then creates it in the
// folder, new (EEXIST if something exists there, a symbolic link included),
// for writing, with the permissions the umask leaves of read and write for
// all. ECANCELED once a signal is ending the process: no file is made after
// the signal's removal of the registered ones.
std::error_code CreateExclusive(const FolderHandle& folder, const std::string& name, TemporaryFile& file);

// Writes all bytes, however many calls it takes.
std::error_code WriteAll(Handle handle, std::string_view bytes);

// Closes the file, making its content durable first when `sync` is set.
std::error_code Close(TemporaryFile& file, bool sync);

// Whether a file can take the target's place: nothing there, or anything but
// a folder (a symbolic link is replaced itself, not followed).
std::error_code CheckReplaceable(const FolderHandle& folder, const std::string& target);

// Puts the temporary file in the place of `target` of its folder in one step,
// and ends its registration.
std::error_code ReplaceTarget(TemporaryFile& file, const std::string& target);

// Closes the temporary file if it is open, removes it and ends its registration.
void Discard(TemporaryFile& file) noexcept;

// While one lives, SIGINT, SIGTERM and SIGHUP wait, so that a group of files
// takes its targets' places whole; a signal that arrived meanwhile takes
// effect when the last one ends.
class DeferredSignals {
public:
    DeferredSignals();
    ~DeferredSignals();
    DeferredSignals(const DeferredSignals&) = delete;
    DeferredSignals& operator=(const DeferredSignals&) = delete;
};

// While a stop scope is open, the first SIGINT, SIGTERM or SIGHUP (on
// Windows Ctrl+C or Ctrl+Break) is a request to stop: it is recorded and the
// process goes on; a second one ends the process as usual.
void OpenStopScope();
void CloseStopScope();
// The signal that asked to stop, 0 for none, and the same as a flag that a
// long piece of work can watch.
int StopSignal();
const std::atomic<bool>& StopRequested();
// Ends the process as the signal that asked to stop would have: its
// temporary files removed, the signal's usual status.
[[noreturn]] void EndByStopSignal(int signal);

// --- The standard output ---------------------------------------------------

// The standard output's handle. When standard output (or input or error) was
// closed, /dev/null is opened in its place, so that no file opened later
// takes that number and receives the report; `wasClosed` tells of it.
struct StandardOutput {
    Handle handle;
    bool wasClosed;
};
StandardOutput OpenStandardOutput();

// Closes the handle; the error, if any, of the last data that failed to reach
// the file.
std::error_code CloseHandle(Handle handle);

// The error code of a closed handle.
std::error_code ClosedHandleError();

}  // namespace merivo::output::platform
