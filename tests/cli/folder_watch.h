#pragma once

// A folder watched for the files made in it (Linux's inotify), so that a test
// can act the moment a program begins a file.

#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <string_view>

namespace merivo::cli::testing_support {

class FolderWatch {
public:
    // Watches the folder, which must be there.
    explicit FolderWatch(const std::filesystem::path& folder) : handle_(::inotify_init1(IN_CLOEXEC)) {
        if (handle_ >= 0 && ::inotify_add_watch(handle_, folder.c_str(), IN_CREATE) < 0) {
            ::close(handle_);
            handle_ = -1;
        }
    }
    ~FolderWatch() {
        if (handle_ >= 0) ::close(handle_);
    }
    FolderWatch(const FolderWatch&) = delete;
    FolderWatch& operator=(const FolderWatch&) = delete;

    bool Watching() const { return handle_ >= 0; }

    // Waits, a minute at most, until an entry whose name begins with `prefix`
    // is made in the folder: whether one was.
    bool WaitForEntry(std::string_view prefix) const {
        alignas(inotify_event) char events[4096];
        pollfd ready{handle_, POLLIN, 0};
        while (handle_ >= 0 && ::poll(&ready, 1, 60000) == 1) {
            const ssize_t length = ::read(handle_, events, sizeof events);
            for (ssize_t at = 0; at < length;) {
                const auto* event = reinterpret_cast<const inotify_event*>(events + at);
                if (event->len > 0 && std::string_view(event->name).starts_with(prefix)) return true;
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
        return false;
    }

private:
    int handle_;
};

}  // namespace merivo::cli::testing_support
