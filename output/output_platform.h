#pragma once

// The operating system's side of the output: creating, writing, syncing,
// renaming and removing files, the standard output, and the signals that
// remove unfinished temporary files. Every system call of the output lives
// behind these functions, in one file per system; the rest of the output is
// portable. Failures come back as the system's error codes, whose messages
// are the system's reasons.
//
// On Windows the signals are the console's control events (Ctrl+C,
// Ctrl+Break, closing the console), the rename is MoveFileExW replacing the
// target, and a standard output that is a console is written as UTF-16.

#include <filesystem>
#include <string_view>
#include <system_error>

namespace merivo::output::platform {

#ifdef _WIN32
using Handle = void*;  // a HANDLE
inline constexpr Handle kNoHandle = nullptr;
#else
using Handle = int;  // a file descriptor
inline constexpr Handle kNoHandle = -1;
#endif

// A temporary file being written. While it is registered, SIGINT, SIGTERM
// and SIGHUP remove it before they end the process.
struct TemporaryFile {
    std::filesystem::path path;
    Handle handle = kNoHandle;
    int registration = -1;
};

// Makes a file-size limit a write error (EFBIG) instead of the end of the
// process, and lets SIGINT, SIGTERM and SIGHUP remove the registered
// temporary files and then end the process with the signal's usual status.
// Leaves alone a signal that is ignored or already has a handler. Idempotent.
void PrepareProcessForOutput();

// Registers the path for removal on the signals, then creates the file there,
// new (EEXIST if something exists at the path, a symbolic link included),
// for writing, with the permissions the umask leaves of read and write for all.
std::error_code CreateExclusive(const std::filesystem::path& path, TemporaryFile& file);

// Writes all bytes, however many calls it takes.
std::error_code WriteAll(Handle handle, std::string_view bytes);

// Makes the file's content durable and closes it.
std::error_code SyncAndClose(TemporaryFile& file);

// Whether a file can take the target's place: nothing there, or anything but
// a folder (a symbolic link is replaced itself, not followed).
std::error_code CheckReplaceable(const std::filesystem::path& target);

// Puts the temporary file in the target's place in one step, and ends its
// registration.
std::error_code ReplaceTarget(TemporaryFile& file, const std::filesystem::path& target);

// Closes the temporary file if it is open, removes it and ends its registration.
void Discard(TemporaryFile& file) noexcept;

// Makes the folder's entries (the renames) durable, as far as the file system can.
void SyncFolder(const std::filesystem::path& folder) noexcept;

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
