#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "output_platform.h"

namespace merivo::output::platform {
namespace {

std::error_code LastError() { return {errno, std::generic_category()}; }

// --- The table of temporary files that the signals remove ---------------
//
// A signal handler may call only async-signal-safe functions: it cannot
// allocate, lock or walk a container. So the paths live in a fixed table,
// written before their files are created; the handler only reads the slots
// that are armed and unlinks their paths.

constexpr std::size_t kSlotCount = 64;
constexpr std::size_t kPathCapacity = 4096;

enum SlotState : int { Free = 0, Claimed = 1, Armed = 2 };

struct Slot {
    std::atomic<int> state{Free};
    char path[kPathCapacity];
};

std::array<Slot, kSlotCount> slots;

static_assert(std::atomic<int>::is_always_lock_free && std::atomic<unsigned>::is_always_lock_free,
              "the signal handler relies on lock-free atomics");

int Register(const std::filesystem::path& path) {
    const std::string& text = path.native();
    if (text.size() >= kPathCapacity) return -ENAMETOOLONG;
    for (std::size_t k = 0; k < slots.size(); ++k) {
        int expected = Free;
        if (!slots[k].state.compare_exchange_strong(expected, Claimed)) continue;
        std::memcpy(slots[k].path, text.c_str(), text.size() + 1);
        slots[k].state.store(Armed, std::memory_order_release);
        return static_cast<int>(k);
    }
    // More files at once than the table holds: a limit of this program, worded
    // as the system would word it.
    return -EMFILE;
}

void Unregister(int registration) noexcept {
    if (registration >= 0) slots[static_cast<std::size_t>(registration)].state.store(Free);
}

void RemoveArmedFiles() noexcept {
    for (Slot& slot : slots) {
        if (slot.state.load(std::memory_order_acquire) == Armed) ::unlink(slot.path);
    }
}

// --- The signals ---------------------------------------------------------

constexpr std::array<int, 3> kCleanupSignals = {SIGINT, SIGTERM, SIGHUP};

// The low 16 bits count the deferring sections that are open; the bits above
// hold a signal that arrived while one was.
std::atomic<unsigned> deferral{0};
constexpr unsigned kCountMask = 0xFFFFu;
constexpr unsigned kSignalShift = 16;

[[noreturn]] void EndBySignal(int signal) noexcept {
    RemoveArmedFiles();
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    ::sigaction(signal, &standard, nullptr);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    ::raise(signal);
    // The signal is blocked while its handler runs; let it through now.
    ::pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    ::_exit(128 + signal);  // not reached: the signal's default action ends the process
}

extern "C" void OnCleanupSignal(int signal) {
    const int savedErrno = errno;
    unsigned state = deferral.load();
    while ((state & kCountMask) != 0) {
        // The first signal that waits is the one that ends the process.
        const unsigned waiting =
            (state >> kSignalShift) != 0 ? state : state | (static_cast<unsigned>(signal) << kSignalShift);
        if (deferral.compare_exchange_weak(state, waiting)) {
            errno = savedErrno;
            return;
        }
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

bool IsOpen(int descriptor) { return ::fcntl(descriptor, F_GETFD) != -1 || errno != EBADF; }

// Puts /dev/null at a closed descriptor, so that no file opened later gets it.
void Reserve(int descriptor, int flags) {
    const int opened = ::open("/dev/null", flags | O_CLOEXEC);
    if (opened < 0 || opened == descriptor) return;
    ::dup2(opened, descriptor);
    ::close(opened);
}

}  // namespace

void PrepareProcessForOutput() {
    static std::once_flag once;
    std::call_once(once, InstallHandlers);
}

std::error_code CreateExclusive(const std::filesystem::path& path, TemporaryFile& file) {
    // Registered before it exists, so that a signal right after the creation
    // finds it; a name this process has just made up is nobody else's file.
    const int registration = Register(path);
    if (registration < 0) return {-registration, std::generic_category()};
    const int handle = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (handle < 0) {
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

std::error_code SyncAndClose(TemporaryFile& file) {
    std::error_code error;
    if (::fsync(file.handle) != 0) error = LastError();
    if (::close(file.handle) != 0 && !error && errno != EINTR) error = LastError();
    file.handle = kNoHandle;
    return error;
}

std::error_code CheckReplaceable(const std::filesystem::path& target) {
    struct stat status {};
    if (::lstat(target.c_str(), &status) != 0) return errno == ENOENT ? std::error_code() : LastError();
    if (S_ISDIR(status.st_mode)) return {EISDIR, std::generic_category()};
    return {};
}

std::error_code ReplaceTarget(TemporaryFile& file, const std::filesystem::path& target) {
    if (::rename(file.path.c_str(), target.c_str()) != 0) return LastError();
    Unregister(file.registration);
    file.registration = -1;
    return {};
}

void Discard(TemporaryFile& file) noexcept {
    if (file.handle != kNoHandle) ::close(file.handle);
    file.handle = kNoHandle;
    if (file.registration >= 0) ::unlink(file.path.c_str());
    Unregister(file.registration);
    file.registration = -1;
}

void SyncFolder(const std::filesystem::path& folder) noexcept {
    // Some file systems cannot sync a folder; the files are in place either way.
    const int handle = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (handle < 0) return;
    ::fsync(handle);
    ::close(handle);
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
