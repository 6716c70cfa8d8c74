#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <new>
#include <set>
#include <vector>

#include "output_platform.h"

namespace merivo::output::platform {
namespace {

std::error_code Error(int code) { return {code, std::generic_category()}; }
std::error_code LastError() { return Error(errno); }

bool IsPlainName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

// --- The registered temporary files ---------------------------------------
//
// A signal handler may call only async-signal-safe functions: it cannot
// allocate, lock, or walk a container that others change under it. So every
// temporary file has a registration in a list that only ever grows: normal
// code takes a free registration (from a list of the free ones, under a lock
// the handler never takes), or makes a new one and puts it at the list's
// head, and the handler only walks the list and reads the states. A
// registration names its file by the open folder and the name in it, so that
// the handler removes exactly that file, wherever links may point by then.

enum RegistrationState : int { Free = 0, Claimed = 1, Creating = 2, Armed = 3 };

struct Registration {
    std::atomic<int> state{Claimed};
    Registration* next = nullptr;  // set before the registration is in the list, never changed after
    int folder = -1;
    pid_t creator = 0;  // the thread that creates the file, while it does
    char name[NAME_MAX + 1] = {};
};

static_assert(std::atomic<int>::is_always_lock_free && std::atomic<unsigned>::is_always_lock_free &&
                  std::atomic<Registration*>::is_always_lock_free && std::atomic<bool>::is_always_lock_free,
              "the signal handler relies on lock-free atomics");

std::atomic<Registration*> registrations{nullptr};

// Set once a signal ends the process: no temporary file is created after that.
std::atomic<bool> ending{false};

std::mutex freeMutex;
std::vector<Registration*> freeRegistrations;  // guarded by freeMutex

Registration* Claim() {
    {
        const std::lock_guard lock(freeMutex);
        if (!freeRegistrations.empty()) {
            Registration* registration = freeRegistrations.back();
            freeRegistrations.pop_back();
            registration->state.store(Claimed);
            return registration;
        }
    }
    auto* registration = new (std::nothrow) Registration;
    if (registration == nullptr) return nullptr;
    Registration* head = registrations.load();
    do {
        registration->next = head;
    } while (!registrations.compare_exchange_weak(head, registration));
    return registration;
}

void Release(void* registration) noexcept {
    if (registration == nullptr) return;
    auto* released = static_cast<Registration*>(registration);
    released->state.store(Free);
    try {
        const std::lock_guard lock(freeMutex);
        freeRegistrations.push_back(released);
    } catch (...) {
        // Not kept for reuse: the next file makes a registration of its own.
    }
}

void PauseBriefly() noexcept {
    const timespec pause{0, 200000};
    ::nanosleep(&pause, nullptr);
}

// Waits for the files that other threads are creating at this moment (they
// see `ending` and make no more), then removes every registered file.
void RemoveRegisteredFiles() noexcept {
    const pid_t self = ::gettid();
    for (Registration* registration = registrations.load(); registration != nullptr;
         registration = registration->next) {
        int state = registration->state.load();
        while (state == Creating && registration->creator != self) {
            PauseBriefly();
            state = registration->state.load();
        }
        if (state == Armed || state == Creating) ::unlinkat(registration->folder, registration->name, 0);
    }
}

// --- The signals ---------------------------------------------------------

constexpr std::array<int, 3> kCleanupSignals = {SIGINT, SIGTERM, SIGHUP};

// The low 16 bits count the deferring sections that are open; the bits above
// hold a signal that arrived while one was.
std::atomic<unsigned> deferral{0};
constexpr unsigned kCountMask = 0xFFFFu;
constexpr unsigned kSignalShift = 16;

std::atomic<int> stopScopes{0};
std::atomic<int> stopSignal{0};
std::atomic<bool> stopRequested{false};

[[noreturn]] void EndBySignal(int signal) noexcept {
    ending.store(true);
    RemoveRegisteredFiles();
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    ::sigaction(signal, &standard, nullptr);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    ::raise(signal);
    // In the handler the signal is blocked; let it through now.
    ::pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    ::_exit(128 + signal);  // not reached: the signal's default action ends the process
}

bool TakeAsStopRequest(int signal) {
    if (stopScopes.load() == 0) return false;
    int expected = 0;
    if (!stopSignal.compare_exchange_strong(expected, signal)) return false;
    stopRequested.store(true);
    return true;
}

bool DeferWhileSectionsOpen(int signal) {
    unsigned state = deferral.load();
    while ((state & kCountMask) != 0) {
        // The first signal that waits is the one that ends the process.
        const unsigned waiting =
            (state >> kSignalShift) != 0 ? state : state | (static_cast<unsigned>(signal) << kSignalShift);
        if (deferral.compare_exchange_weak(state, waiting)) return true;
    }
    return false;
}

extern "C" void OnCleanupSignal(int signal) {
    const int savedErrno = errno;
    if (TakeAsStopRequest(signal) || DeferWhileSectionsOpen(signal)) {
        errno = savedErrno;
        return;
    }
    EndBySignal(signal);
}

bool HasDefaultAction(int signal) {
    struct sigaction current {};
    if (::sigaction(signal, nullptr, &current) != 0) return false;
    return (current.sa_flags & SA_SIGINFO) == 0 && current.sa_handler == SIG_DFL;
}

void InstallHandlers() {
    if (HasDefaultAction(SIGXFSZ)) {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        ::sigaction(SIGXFSZ, &ignore, nullptr);
    }
    struct sigaction cleanup {};
    cleanup.sa_handler = OnCleanupSignal;
    sigemptyset(&cleanup.sa_mask);
    for (const int signal : kCleanupSignals) sigaddset(&cleanup.sa_mask, signal);
    cleanup.sa_flags = SA_RESTART;
    for (const int signal : kCleanupSignals) {
        if (HasDefaultAction(signal)) ::sigaction(signal, &cleanup, nullptr);
    }
}

// --- Processes -------------------------------------------------------------

// The start time of the process in clock ticks since the boot (field 22 of
// /proc/<pid>/stat, after the command name in parentheses, which may hold
// blanks and parentheses itself); 0 when it cannot be read.
std::uint64_t StartTimeOf(const char* statPath) {
    const int handle = ::open(statPath, O_RDONLY | O_CLOEXEC);
    if (handle < 0) return 0;
    char text[1024];
    const ssize_t length = ::read(handle, text, sizeof text - 1);
    ::close(handle);
    if (length <= 0) return 0;
    text[length] = '\0';
    const char* field = std::strrchr(text, ')');
    if (field == nullptr) return 0;
    // After the name: field 3 (the state) onwards; the start time is field 22.
    for (int number = 2; number < 22 && field != nullptr; ++number) field = std::strchr(field + 1, ' ');
    if (field == nullptr) return 0;
    return std::strtoull(field + 1, nullptr, 10);
}

// --- The standard output ---------------------------------------------------

bool IsOpen(int descriptor) { return ::fcntl(descriptor, F_GETFD) != -1 || errno != EBADF; }

// Puts /dev/null at a closed descriptor, so that no file opened later gets it.
void Reserve(int descriptor, int flags) {
    const int opened = ::open("/dev/null", flags | O_CLOEXEC);
    if (opened < 0 || opened == descriptor) return;
    ::dup2(opened, descriptor);
    ::close(opened);
}

}  // namespace

// --- Folders ---------------------------------------------------------------

std::error_code OpenFolder(const std::filesystem::path& path, FolderHandle& folder) {
    const int handle = ::open(path.empty() ? "." : path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (handle < 0) return LastError();
    folder.path = path;
    folder.handle = handle;
    return {};
}

std::error_code OpenChildFolder(const FolderHandle& parent, const std::string& name, bool create, bool& created,
                                FolderHandle& child) {
    created = false;
    if (!IsPlainName(name)) return Error(EINVAL);
    if (create) {
        if (::mkdirat(parent.handle, name.c_str(), 0777) == 0) created = true;
        else if (errno != EEXIST) return LastError();
    }
    const int handle = ::openat(parent.handle, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (handle < 0) {
        int error = errno;
        struct stat status {};
        if (::fstatat(parent.handle, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(status.st_mode)) {
            error = ELOOP;
        }
        return Error(error);
    }
    child.path = parent.path / name;
    child.handle = handle;
    return {};
}

void CloseFolder(FolderHandle& folder) noexcept {
    if (folder.handle != kNoHandle) ::close(folder.handle);
    folder.handle = kNoHandle;
}

std::error_code ListNames(const FolderHandle& folder, std::vector<std::string>& names) {
    // A handle of its own, so that the reading has a position of its own.
    const int handle = ::openat(folder.handle, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (handle < 0) return LastError();
    DIR* entries = ::fdopendir(handle);
    if (entries == nullptr) {
        const std::error_code error = LastError();
        ::close(handle);
        return error;
    }
    errno = 0;
    while (const dirent* entry = ::readdir(entries)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    const std::error_code error = errno != 0 ? LastError() : std::error_code();
    ::closedir(entries);
    return error;
}

std::error_code RemoveFile(const FolderHandle& folder, const std::string& name) {
    if (!IsPlainName(name)) return Error(EINVAL);
    if (::unlinkat(folder.handle, name.c_str(), 0) != 0 && errno != ENOENT) return LastError();
    return {};
}

std::error_code RemoveEmptyFolder(const FolderHandle& folder, const std::string& name) {
    if (!IsPlainName(name)) return Error(EINVAL);
    if (::unlinkat(folder.handle, name.c_str(), AT_REMOVEDIR) == 0 || errno == ENOENT) return {};
    return errno == EEXIST ? Error(ENOTEMPTY) : LastError();
}

std::error_code KindOf(const FolderHandle& folder, const std::string& name, EntryKind& kind) {
    struct stat status {};
    if (::fstatat(folder.handle, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno != ENOENT) return LastError();
        kind = EntryKind::Missing;
        return {};
    }
    kind = S_ISREG(status.st_mode)   ? EntryKind::File
           : S_ISDIR(status.st_mode) ? EntryKind::Folder
           : S_ISLNK(status.st_mode) ? EntryKind::Link
                                     : EntryKind::Other;
    return {};
}

std::error_code ReadSmallFile(const FolderHandle& folder, const std::string& name, std::size_t limit,
                              std::string& bytes) {
    const int handle = ::openat(folder.handle, name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (handle < 0) return LastError();
    struct stat status {};
    std::error_code error;
    if (::fstat(handle, &status) != 0) error = LastError();
    else if (!S_ISREG(status.st_mode)) error = Error(EINVAL);
    else if (static_cast<std::uintmax_t>(status.st_size) > limit) error = Error(EFBIG);
    char buffer[1 << 14];
    while (!error) {
        const ssize_t got = ::read(handle, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) error = LastError();
        if (got <= 0) break;
        bytes.append(buffer, static_cast<std::size_t>(got));
        if (bytes.size() > limit) error = Error(EFBIG);
    }
    ::close(handle);
    return error;
}

void SyncFolder(const FolderHandle& folder) noexcept {
    // Some file systems cannot sync a folder; the files are in place either way.
    ::fsync(folder.handle);
}

bool CanSyncFileSystems() {
#ifdef __linux__
    return true;
#else
    return false;
#endif
}

std::error_code FileSystemOf(const FolderHandle& folder, std::uint64_t& fileSystem) {
    struct stat status {};
    if (::fstat(folder.handle, &status) != 0) return LastError();
    fileSystem = static_cast<std::uint64_t>(status.st_dev);
    return {};
}

std::error_code SyncFileSystems(const std::vector<const FolderHandle*>& folders) {
#ifdef __linux__
    std::set<dev_t> synced;
    for (const FolderHandle* folder : folders) {
        struct stat status {};
        if (::fstat(folder->handle, &status) != 0) return LastError();
        if (!synced.insert(status.st_dev).second) continue;
        if (::syncfs(folder->handle) != 0) return LastError();
    }
    return {};
#else
    (void)folders;
    return Error(ENOTSUP);
#endif
}

// --- The lock of a folder --------------------------------------------------

namespace {

// Whether the file at the name is the open file.
bool IsFileAt(int folder, const char* name, int handle) {
    struct stat open {};
    struct stat named {};
    return ::fstat(handle, &open) == 0 && ::fstatat(folder, name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
           open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

constexpr int kLockAttempts = 100;

}  // namespace

std::error_code LockFolder(const FolderHandle& folder, const std::string& name, FolderLockHandle& lock) {
    if (name.size() > NAME_MAX) return Error(ENAMETOOLONG);
    for (int attempt = 0; attempt < kLockAttempts; ++attempt) {
        int handle = ::openat(folder.handle, name.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
        // A lock file that is there already can be locked through a handle for reading.
        if (handle < 0 && (errno == EACCES || errno == EROFS)) {
            handle = ::openat(folder.handle, name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        }
        if (handle < 0) return LastError();
        if (::flock(handle, LOCK_EX | LOCK_NB) != 0) {
            const std::error_code error = LastError();
            ::close(handle);
            return error;
        }
        if (IsFileAt(folder.handle, name.c_str(), handle)) {
            lock.handle = handle;
            if (Registration* registration = Claim()) {
                registration->folder = folder.handle;
                std::memcpy(registration->name, name.c_str(), name.size() + 1);
                registration->state.store(Armed);
                lock.registration = registration;
            }
            return {};
        }
        // The writer before removed the file once it was done: lock the one there now.
        ::close(handle);
    }
    return Error(EWOULDBLOCK);
}

void Unlock(const FolderHandle& folder, const std::string& name, FolderLockHandle& lock) noexcept {
    if (lock.handle == kNoHandle) return;
    if (IsFileAt(folder.handle, name.c_str(), lock.handle)) ::unlinkat(folder.handle, name.c_str(), 0);
    Release(lock.registration);
    ::close(lock.handle);
    lock = {};
}

// --- The owner of a temporary file -----------------------------------------

ProcessIdentity ThisProcess() {
    static const ProcessIdentity self{static_cast<std::uint64_t>(::getpid()), StartTimeOf("/proc/self/stat")};
    return self;
}

bool IsRunning(const ProcessIdentity& process) {
    if (process.id == 0 || process.id > static_cast<std::uint64_t>(INT_MAX)) return false;
    const auto id = static_cast<pid_t>(process.id);
    if (::kill(id, 0) != 0 && errno == ESRCH) return false;
    if (process.start == 0) return true;
    char statPath[64];
    std::snprintf(statPath, sizeof statPath, "/proc/%d/stat", static_cast<int>(id));
    const std::uint64_t start = StartTimeOf(statPath);
    // A process whose start cannot be read is taken to be the owner.
    return start == 0 || start == process.start;
}

// --- Temporary files -------------------------------------------------------

void PrepareProcessForOutput() {
    static std::once_flag once;
    std::call_once(once, InstallHandlers);
}

std::error_code CreateExclusive(const FolderHandle& folder, const std::string& name, TemporaryFile& file) {
    if (name.size() > NAME_MAX) return Error(ENAMETOOLONG);
    if (!IsPlainName(name)) return Error(EINVAL);
    Registration* registration = Claim();
    if (registration == nullptr) return Error(ENOMEM);
    registration->folder = folder.handle;
    std::memcpy(registration->name, name.c_str(), name.size() + 1);
    thread_local const pid_t thisThread = ::gettid();
    registration->creator = thisThread;
    // Registered before the file exists, so that a signal right after the
    // creation finds it. A signal's removal waits for the creations under
    // way; once it has begun (`ending`), no file is made.
    registration->state.store(Creating);
    if (ending.load()) {
        Release(registration);
        return Error(ECANCELED);
    }
    const int handle =
        ::openat(folder.handle, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (handle < 0) {
        const std::error_code error = LastError();
        Release(registration);
        return error;
    }
    registration->state.store(Armed);
    file.folder = &folder;
    file.name = name;
    file.handle = handle;
    file.registration = registration;
    return {};
}

std::error_code WriteAll(Handle handle, std::string_view bytes) {
    if (handle == kNoHandle) return ClosedHandleError();
    while (!bytes.empty()) {
        const ssize_t written = ::write(handle, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return LastError();
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return {};
}

std::error_code Close(TemporaryFile& file, bool sync) {
    std::error_code error;
    if (sync && ::fsync(file.handle) != 0) error = LastError();
#ifdef __linux__
    // Its pages start on their way to the disk now, so that the sync of the
    // file system that makes them durable later finds less to wait for.
    if (!sync) ::sync_file_range(file.handle, 0, 0, SYNC_FILE_RANGE_WRITE);
#endif
    if (::close(file.handle) != 0 && !error && errno != EINTR) error = LastError();
    file.handle = kNoHandle;
    return error;
}

std::error_code CheckReplaceable(const FolderHandle& folder, const std::string& target) {
    EntryKind kind = EntryKind::Missing;
    if (const auto error = KindOf(folder, target, kind)) return error;
    if (kind == EntryKind::Folder) return Error(EISDIR);
    return {};
}

std::error_code ReplaceTarget(TemporaryFile& file, const std::string& target) {
    if (::renameat(file.folder->handle, file.name.c_str(), file.folder->handle, target.c_str()) != 0) {
        return LastError();
    }
    Release(file.registration);
    file.registration = nullptr;
    return {};
}

void Discard(TemporaryFile& file) noexcept {
    if (file.handle != kNoHandle) ::close(file.handle);
    file.handle = kNoHandle;
    if (file.registration != nullptr) ::unlinkat(file.folder->handle, file.name.c_str(), 0);
    Release(file.registration);
    file.registration = nullptr;
}

DeferredSignals::DeferredSignals() { deferral.fetch_add(1); }

DeferredSignals::~DeferredSignals() {
    unsigned state = deferral.load();
    for (;;) {
        const bool last = (state & kCountMask) == 1;
        const unsigned next = last ? 0u : state - 1;
        if (deferral.compare_exchange_weak(state, next)) break;
    }
    const auto pending = static_cast<int>(state >> kSignalShift);
    if ((state & kCountMask) == 1 && pending != 0) EndBySignal(pending);
}

void OpenStopScope() { stopScopes.fetch_add(1); }

void CloseStopScope() { stopScopes.fetch_sub(1); }

int StopSignal() { return stopSignal.load(); }

const std::atomic<bool>& StopRequested() { return stopRequested; }

void EndByStopSignal(int signal) { EndBySignal(signal); }

// --- The standard output ---------------------------------------------------

StandardOutput OpenStandardOutput() {
    const bool outputOpen = IsOpen(STDOUT_FILENO);
    // Lowest numbers first: open() takes the lowest free one.
    if (!IsOpen(STDIN_FILENO)) Reserve(STDIN_FILENO, O_RDONLY);
    if (!outputOpen) Reserve(STDOUT_FILENO, O_WRONLY);
    if (!IsOpen(STDERR_FILENO)) Reserve(STDERR_FILENO, O_WRONLY);
    return {outputOpen ? STDOUT_FILENO : kNoHandle, !outputOpen};
}

std::error_code CloseHandle(Handle handle) {
    if (handle == kNoHandle) return ClosedHandleError();
    if (::close(handle) != 0 && errno != EINTR) return LastError();
    return {};
}

std::error_code ClosedHandleError() { return {EBADF, std::generic_category()}; }

}  // namespace merivo::output::platform
