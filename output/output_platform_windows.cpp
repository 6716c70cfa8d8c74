#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdint>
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
        case ERROR_DIR_NOT_EMPTY: return {ENOTEMPTY, std::generic_category()};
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
// FILE_SHARE_DELETE, so that the handler can delete it while it is open, and
// it is created under the lock, so that the handler finds every file that
// exists and none is made once it has begun (`ending`).

std::mutex tableMutex;
std::condition_variable renamesDone;
std::map<int, std::wstring> armed;
int nextRegistration = 0;
int deferringSections = 0;
bool ending = false;
int stopScopes = 0;
std::atomic<int> stopSignal{0};
std::atomic<bool> stopRequested{false};

// The status a console program ends with on Ctrl+C.
constexpr UINT kControlCExitStatus = 0xC000013A;

void* RegistrationOf(int number) { return reinterpret_cast<void*>(static_cast<std::intptr_t>(number) + 1); }
int NumberOf(void* registration) { return static_cast<int>(reinterpret_cast<std::intptr_t>(registration) - 1); }

void Unregister(void* registration) noexcept {
    if (registration == nullptr) return;
    const std::lock_guard lock(tableMutex);
    armed.erase(NumberOf(registration));
}

void RemoveArmedFiles() {
    std::unique_lock lock(tableMutex);
    ending = true;
    renamesDone.wait(lock, [] { return deferringSections == 0; });
    for (const auto& [registration, path] : armed) ::DeleteFileW(path.c_str());
    armed.clear();
}

// Ctrl+C and Ctrl+Break while a stop scope is open ask to stop, once. Else,
// and for closing the console, logging off and shutting down: the group that
// is being put in place finishes first, then the unfinished temporary files
// go, and the default handler ends the process as usual.
BOOL WINAPI OnConsoleControl(DWORD event) {
    if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT) {
        const std::lock_guard lock(tableMutex);
        int expected = 0;
        if (stopScopes > 0 && stopSignal.compare_exchange_strong(expected, event == CTRL_C_EVENT ? 2 : 21)) {
            stopRequested = true;
            return TRUE;
        }
    }
    RemoveArmedFiles();
    return FALSE;
}

std::wstring PathIn(const FolderHandle& folder, const std::string& name) {
    return (folder.path / std::filesystem::path(std::u8string(name.begin(), name.end()))).native();
}

// What stands at the path, links (reparse points) not followed.
std::error_code AttributesOf(const std::wstring& path, DWORD& attributes) {
    attributes = ::GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES) return {};
    return LastError();
}

bool IsMissing(const std::error_code& error) { return error == std::errc::no_such_file_or_directory; }

FILETIME CreationTimeOf(HANDLE process) {
    FILETIME creation{}, exit{}, kernel{}, user{};
    ::GetProcessTimes(process, &creation, &exit, &kernel, &user);
    return creation;
}

std::uint64_t TicksOf(FILETIME time) {
    return (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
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

// --- Folders ---------------------------------------------------------------

std::error_code OpenFolder(const std::filesystem::path& path, FolderHandle& folder) {
    // Without FILE_SHARE_DELETE: nobody renames or removes the folder while it is open.
    const HANDLE handle =
        ::CreateFileW(path.empty() ? L"." : path.c_str(), FILE_LIST_DIRECTORY | SYNCHRONIZE,
                      FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return LastError();
    BY_HANDLE_FILE_INFORMATION information{};
    if (!::GetFileInformationByHandle(handle, &information) ||
        (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        ::CloseHandle(handle);
        return {ENOTDIR, std::generic_category()};
    }
    folder.path = path.empty() ? std::filesystem::path(".") : path;
    folder.handle = handle;
    return {};
}

std::error_code OpenChildFolder(const FolderHandle& parent, const std::string& name, bool create, bool& created,
                                FolderHandle& child) {
    created = false;
    if (name.empty() || name == "." || name == ".." || name.find_first_of("/\\") != std::string::npos) {
        return {EINVAL, std::generic_category()};
    }
    const std::wstring path = PathIn(parent, name);
    if (create) {
        if (::CreateDirectoryW(path.c_str(), nullptr)) created = true;
        else if (::GetLastError() != ERROR_ALREADY_EXISTS) return LastError();
    }
    // The reparse point itself is opened, never what it points to.
    const HANDLE handle =
        ::CreateFileW(path.c_str(), FILE_LIST_DIRECTORY | SYNCHRONIZE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return LastError();
    BY_HANDLE_FILE_INFORMATION information{};
    std::error_code error;
    if (!::GetFileInformationByHandle(handle, &information)) error = LastError();
    else if ((information.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0)
        error = {ELOOP, std::generic_category()};
    else if ((information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) error = {ENOTDIR, std::generic_category()};
    if (error) {
        ::CloseHandle(handle);
        return error;
    }
    child.path = std::filesystem::path(path);
    child.handle = handle;
    return {};
}

void CloseFolder(FolderHandle& folder) noexcept {
    if (folder.handle != kNoHandle) ::CloseHandle(folder.handle);
    folder.handle = kNoHandle;
}

std::error_code ListNames(const FolderHandle& folder, std::vector<std::string>& names) {
    WIN32_FIND_DATAW entry{};
    const std::wstring pattern = (folder.path / L"*").native();
    const HANDLE search = ::FindFirstFileW(pattern.c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE) {
        return ::GetLastError() == ERROR_FILE_NOT_FOUND ? std::error_code() : LastError();
    }
    do {
        const std::u8string name = std::filesystem::path(entry.cFileName).u8string();
        if (name != u8"." && name != u8"..") names.emplace_back(name.begin(), name.end());
    } while (::FindNextFileW(search, &entry));
    const DWORD end = ::GetLastError();
    ::FindClose(search);
    return end == ERROR_NO_MORE_FILES ? std::error_code() : ErrorCodeOf(end);
}

std::error_code RemoveFile(const FolderHandle& folder, const std::string& name) {
    if (::DeleteFileW(PathIn(folder, name).c_str())) return {};
    const std::error_code error = LastError();
    return IsMissing(error) ? std::error_code() : error;
}

std::error_code RemoveEmptyFolder(const FolderHandle& folder, const std::string& name) {
    if (::RemoveDirectoryW(PathIn(folder, name).c_str())) return {};
    if (::GetLastError() == ERROR_DIR_NOT_EMPTY) return {ENOTEMPTY, std::generic_category()};
    const std::error_code error = LastError();
    return IsMissing(error) ? std::error_code() : error;
}

std::error_code KindOf(const FolderHandle& folder, const std::string& name, EntryKind& kind) {
    DWORD attributes = 0;
    if (const auto error = AttributesOf(PathIn(folder, name), attributes)) {
        if (!IsMissing(error)) return error;
        kind = EntryKind::Missing;
        return {};
    }
    kind = (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 ? EntryKind::Link
           : (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0   ? EntryKind::Folder
                                                            : EntryKind::File;
    return {};
}

std::error_code ReadSmallFile(const FolderHandle& folder, const std::string& name, std::size_t limit,
                              std::string& bytes) {
    const HANDLE handle = ::CreateFileW(PathIn(folder, name).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                        OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return LastError();
    std::error_code error;
    BY_HANDLE_FILE_INFORMATION information{};
    if (!::GetFileInformationByHandle(handle, &information)) error = LastError();
    else if ((information.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) != 0) {
        error = {EINVAL, std::generic_category()};
    } else if (information.nFileSizeHigh != 0 || information.nFileSizeLow > limit) {
        error = {EFBIG, std::generic_category()};
    }
    char buffer[1 << 14];
    while (!error) {
        DWORD got = 0;
        if (!::ReadFile(handle, buffer, sizeof buffer, &got, nullptr)) error = LastError();
        if (error || got == 0) break;
        bytes.append(buffer, got);
        if (bytes.size() > limit) error = {EFBIG, std::generic_category()};
    }
    ::CloseHandle(handle);
    return error;
}

void SyncFolder(const FolderHandle&) noexcept {
    // Windows keeps a folder's entries with the files: MOVEFILE_WRITE_THROUGH
    // has made each rename durable already.
}

bool CanSyncFileSystems() { return false; }

std::error_code FileSystemOf(const FolderHandle& folder, std::uint64_t& fileSystem) {
    BY_HANDLE_FILE_INFORMATION information{};
    if (!::GetFileInformationByHandle(folder.handle, &information)) return LastError();
    fileSystem = information.dwVolumeSerialNumber;
    return {};
}

std::error_code SyncFileSystems(const std::vector<const FolderHandle*>&) { return {ENOTSUP, std::generic_category()}; }

// --- The lock of a folder --------------------------------------------------

std::error_code LockFolder(const FolderHandle& folder, const std::string& name, FolderLockHandle& lock) {
    // The file goes when the last writer that has it open lets it go.
    const HANDLE handle =
        ::CreateFileW(PathIn(folder, name).c_str(), GENERIC_READ | GENERIC_WRITE | DELETE,
                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                      FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return LastError();
    OVERLAPPED start{};
    if (!::LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &start)) {
        const DWORD error = ::GetLastError();
        ::CloseHandle(handle);
        if (error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING) return {EWOULDBLOCK, std::generic_category()};
        return ErrorCodeOf(error);
    }
    lock.handle = handle;
    return {};
}

void Unlock(const FolderHandle&, const std::string&, FolderLockHandle& lock) noexcept {
    if (lock.handle != kNoHandle) ::CloseHandle(lock.handle);
    lock = {};
}

// --- The owner of a temporary file -----------------------------------------

ProcessIdentity ThisProcess() {
    static const ProcessIdentity self{::GetCurrentProcessId(), TicksOf(CreationTimeOf(::GetCurrentProcess()))};
    return self;
}

bool IsRunning(const ProcessIdentity& process) {
    if (process.id == 0 || process.id > 0xFFFFFFFFu) return false;
    const HANDLE handle = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(process.id));
    if (handle == nullptr) return ::GetLastError() != ERROR_INVALID_PARAMETER;  // refused: it runs
    DWORD status = 0;
    const bool running = ::GetExitCodeProcess(handle, &status) && status == STILL_ACTIVE &&
                         (process.start == 0 || TicksOf(CreationTimeOf(handle)) == process.start);
    ::CloseHandle(handle);
    return running;
}

// --- Temporary files -------------------------------------------------------

void PrepareProcessForOutput() {
    static std::once_flag once;
    std::call_once(once, Prepare);
}

std::error_code CreateExclusive(const FolderHandle& folder, const std::string& name, TemporaryFile& file) {
    const std::wstring path = PathIn(folder, name);
    const std::lock_guard lock(tableMutex);
    if (ending) return {ECANCELED, std::generic_category()};
    // CREATE_NEW fails on anything at the path, a symbolic link included.
    const HANDLE handle = ::CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                        CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return LastError();
    const int registration = nextRegistration++;
    armed.emplace(registration, path);
    file.folder = &folder;
    file.name = name;
    file.handle = handle;
    file.registration = RegistrationOf(registration);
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

std::error_code Close(TemporaryFile& file, bool sync) {
    std::error_code error;
    if (sync && !::FlushFileBuffers(file.handle)) error = LastError();
    if (!::CloseHandle(file.handle) && !error) error = LastError();
    file.handle = kNoHandle;
    return error;
}

std::error_code CheckReplaceable(const FolderHandle& folder, const std::string& target) {
    EntryKind kind = EntryKind::Missing;
    if (const auto error = KindOf(folder, target, kind)) return error;
    if (kind == EntryKind::Folder) return {EISDIR, std::generic_category()};
    return {};
}

std::error_code ReplaceTarget(TemporaryFile& file, const std::string& target) {
    // One step that replaces what is there; written through, so that the
    // new name is on the disk when the call returns.
    if (!::MoveFileExW(PathIn(*file.folder, file.name).c_str(), PathIn(*file.folder, target).c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        return LastError();
    }
    Unregister(file.registration);
    file.registration = nullptr;
    return {};
}

void Discard(TemporaryFile& file) noexcept {
    if (file.handle != kNoHandle) ::CloseHandle(file.handle);
    file.handle = kNoHandle;
    if (file.registration != nullptr) ::DeleteFileW(PathIn(*file.folder, file.name).c_str());
    Unregister(file.registration);
    file.registration = nullptr;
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

void OpenStopScope() {
    const std::lock_guard lock(tableMutex);
    ++stopScopes;
}

void CloseStopScope() {
    const std::lock_guard lock(tableMutex);
    --stopScopes;
}

int StopSignal() { return stopSignal.load(); }

const std::atomic<bool>& StopRequested() { return stopRequested; }

void EndByStopSignal(int) {
    RemoveArmedFiles();
    ::ExitProcess(kControlCExitStatus);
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
