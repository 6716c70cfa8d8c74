#pragma once

// Files of this process may not grow beyond a number of bytes for as long as
// the limit lives (root is held to it too, where file rights would not hold
// it): a write past it fails with EFBIG instead of raising SIGXFSZ, which is
// ignored meanwhile. The limit and the signal's handling are restored after.
// POSIX only.

#include <sys/resource.h>

#include <csignal>

namespace merivo::testing_support {

class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) : previousHandler_(std::signal(SIGXFSZ, SIG_IGN)) {
        set_ = getrlimit(RLIMIT_FSIZE, &saved_) == 0;
        rlimit small = saved_;
        small.rlim_cur = bytes;
        set_ = set_ && setrlimit(RLIMIT_FSIZE, &small) == 0;
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previousHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    // Whether the limit holds.
    bool Set() const { return set_; }

private:
    rlimit saved_{};
    void (*previousHandler_)(int);
    bool set_ = false;
};

}  // namespace merivo::testing_support
