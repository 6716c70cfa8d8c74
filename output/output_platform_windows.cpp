#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>

#include "output_platform.h"

namespace merivo::output::platform {
namespace {

// The Windows errors a user can meet here, as the errno codes whose messages
// the rest of the program gives on every system ("No such file or
// directory"); any other keeps its Windows code and message.
std::error_code ErrorCodeOf(DWORD error) {
    switch (error) {
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS: return {EEXIST, std::generic_category()};
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_DRIVE:
        case ERROR_BAD_NETPATH: return {ENOENT, std::generic_category()};
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
        case ERROR_WRITE_PROTECT: return {EACCES, std::generic_category()};
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL: return {ENOSPC, std::generic_category()};
        case ERROR_FILENAME_EXCED_RANGE: return {ENAMETOOLONG, std::generic_category()};
        case ERROR_INVALID_NAME:
        case ERROR_DIRECTORY: return {EINVAL, std::generic_category()};
        case ERROR_INVALID_HANDLE: return {EBADF, std::generic_category()};
        case ERROR_BROKEN_PIPE:
        case ERROR_NO_DATA: return {EPIPE, std::generic_category()};
        case ERROR_NOT_ENOUGH_MEMORY:
        case ERROR_OUTOFMEMORY: return {ENOMEM, std::generic_category()};
        default: return {static_cast<int>(error), std::system_category()};
    }
}

std::error_code LastError() { return ErrorCodeOf(::GetLastError()); }

// --- The temporary files that Ctrl+C and closing the console remove -----
//
// Windows runs a console control handler on a thread of its own, so the
// table is an ordinary one under a lock. A temporary file is opened with
// FILE_SHARE_DELETE, so that the handler can delete it while it is open.

std::mutex tableMutex;
std::condition_variable renamesDone;
std::map<int, std::wstring> armed;
int nextRegistration = 0;
int deferringSections = 0;

int Register(const std::filesystem::path& path) {
    const std::lock_guard lock(tableMutex);
    const int registration = nextRegistration++;
    armed.emplace(registration, path.native());
    return registration;
}

void Unregister(int registration) noexcept {
    if (registration < 0) return;
    const std::lock_guard lock(tableMutex);
    armed.erase(registration);
}

// Ctrl+C, Ctrl+Break, closing the console, logging off, shutting down: the
// group that is being put in place finishes first, then the unfinished
// temporary files go, and the default handler ends the process as usual.
BOOL WINAPI OnConsoleControl(DWORD) {
    std::unique_lock lock(tableMutex);
    renamesDone.wait(lock, [] { return deferringSections == 0; });
    for (const auto& [registration, path] : armed) ::DeleteFileW(path.c_str());
    armed.clear();
    return FALSE;
}

// Restores the console's output code page when the process ends: the
// setting belongs to the console, which outlives the program.
UINT savedConsoleOutputCodePage = 0;
void RestoreConsoleOutputCodePage() { ::SetConsoleOutputCP(savedConsoleOutputCodePage); }

void Prepare() {
    ::SetConsoleCtrlHandler(OnConsoleControl, TRUE);
    // Messages on standard error are UTF-8 bytes; a console shows them as
    // such only with its output code page set to UTF-8.
    savedConsoleOutputCodePage = ::GetConsoleOutputCP();
    if (savedConsoleOutputCodePage != 0 && savedConsoleOutputCodePage != CP_UTF8 && ::SetConsoleOutputCP(CP_UTF8)) {
        std::atexit(RestoreConsoleOutputCodePage);
    }
}

bool IsConsole(HANDLE handle) {
    DWORD mode = 0;
    return ::GetConsoleMode(handle, &mode) != 0;
}

// The length of the longest start of the bytes that ends with a whole UTF-8
// character (or with bytes that no character could continue).
std::size_t CompleteUtf8Prefix(std::string_view bytes) {
    const std::size_t size = bytes.size();
    for (std::size_t back = 1; back <= std::min<std::size_t>(3, size); ++back) {
        const auto byte = static_cast<unsigned char>(bytes[size - back]);
        if ((byte & 0xC0) == 0x80) continue;  // a continuation byte: look further back
        const std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
        return length > back ? size - back : size;
    }
    return size;
}

// A console shows UTF-16, written with WriteConsoleW. The bytes of a
// character cut by the end of one write wait for the next.
std::mutex consoleMutex;
std::string consoleTail;

std::error_code WriteToConsole(HANDLE handle, std::string_view bytes) {
    const std::lock_guard lock(consoleMutex);
    consoleTail.append(bytes);
    const std::size_t complete = CompleteUtf8Prefix(consoleTail);
    std::wstring text;
    if (complete > 0) {
        const int length =
            ::MultiByteToWideChar(CP_UTF8, 0, consoleTail.data(), static_cast<int>(complete), nullptr, 0);
        text.resize(static_cast<std::size_t>(length));
        ::MultiByteToWideChar(CP_UTF8, 0, consoleTail.data(), static_cast<int>(complete), text.data(), length);
    }
    consoleTail.erase(0, complete);
    std::wstring_view rest = text;
    while (!rest.empty()) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(rest.size(), 1 << 14));
        DWORD written = 0;
        if (!::WriteConsoleW(handle, rest.data(), chunk, &written, nullptr)) return LastError();
        rest.remove_prefix(written);
    }
    return {};
}

}  // namespace

void PrepareProcessForOutput() {
    static std::once_flag once;
    std::call_once(once, Prepare);
}

std::error_code CreateExclusive(const std::filesystem::path& path, TemporaryFile& file) {
    const int registration = Register(path);
    // CREATE_NEW fails on anything at the path, a symbolic link included.
    const HANDLE handle = ::CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                        CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const std::error_code error = LastError();
        Unregister(registration);
        return error;
    }
    file.path = path;
    file.handle = handle;
    file.registration = registration;
    return {};
}

std::error_code WriteAll(Handle handle, std::string_view bytes) {
    if (handle == kNoHandle) return ClosedHandleError();
    if (IsConsole(handle)) return WriteToConsole(handle, bytes);
    while (!bytes.empty()) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
        DWORD written = 0;
        if (!::WriteFile(handle, bytes.data(), chunk, &written, nullptr)) return LastError();
        bytes.remove_prefix(written);
    }
    return {};
}

std::error_code SyncAndClose(TemporaryFile& file) {
    std::error_code error;
    if (!::FlushFileBuffers(file.handle)) error = LastError();
    if (!::CloseHandle(file.handle) && !error) error = LastError();
    file.handle = kNoHandle;
    return error;
}

std::error_code CheckReplaceable(const std::filesystem::path& target) {
    const DWORD attributes = ::GetFileAttributesW(target.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = ::GetLastError();
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? std::error_code() : ErrorCodeOf(error);
    }
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return {EISDIR, std::generic_category()};
    return {};
}

std::error_code ReplaceTarget(TemporaryFile& file, const std::filesystem::path& target) {
    // One step that replaces what is there; written through, so that the
    // new name is on the disk when the call returns.
    if (!::MoveFileExW(file.path.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        return LastError();
    }
    Unregister(file.registration);
    file.registration = -1;
    return {};
}

void Discard(TemporaryFile& file) noexcept {
    if (file.handle != kNoHandle) ::CloseHandle(file.handle);
    file.handle = kNoHandle;
    if (file.registration >= 0) ::DeleteFileW(file.path.c_str());
    Unregister(file.registration);
    file.registration = -1;
}

void SyncFolder(const std::filesystem::path&) noexcept {
    // Windows keeps a folder's entries with the files: MOVEFILE_WRITE_THROUGH
    // has made each rename durable already.
}

DeferredSignals::DeferredSignals() {
    const std::lock_guard lock(tableMutex);
    ++deferringSections;
}

DeferredSignals::~DeferredSignals() {
    {
        const std::lock_guard lock(tableMutex);
        --deferringSections;
    }
    renamesDone.notify_all();
}

StandardOutput OpenStandardOutput() {
    const HANDLE handle = ::GetStdHandle(STD_OUTPUT_HANDLE);
    const bool closed = handle == nullptr || handle == INVALID_HANDLE_VALUE;
    return {closed ? kNoHandle : handle, closed};
}

std::error_code CloseHandle(Handle handle) {
    if (handle == kNoHandle) return ClosedHandleError();
    if (!::CloseHandle(handle)) return LastError();
    return {};
}

std::error_code ClosedHandleError() { return {EBADF, std::generic_category()}; }

}  // namespace merivo::output::platform
