#pragma once

// A full disk for a test: a small tmpfs that the test mounts (which needs the
// right to mount: root, as the tests run in CI) and removes again.

#include <sys/mount.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

namespace merivo::cli::testing_support {

class SmallDisk {
public:
    SmallDisk(std::filesystem::path mountPoint, const std::string& size) : mountPoint_(std::move(mountPoint)) {
        std::filesystem::create_directories(mountPoint_);
        mounted_ = ::mount("tmpfs", mountPoint_.c_str(), "tmpfs", 0, ("size=" + size).c_str()) == 0;
        if (!mounted_) failure_ = std::strerror(errno);
    }
    ~SmallDisk() {
        if (mounted_) ::umount(mountPoint_.c_str());
        std::filesystem::remove_all(mountPoint_);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool Mounted() const { return mounted_; }
    const std::string& Failure() const { return failure_; }
    const std::filesystem::path& Path() const { return mountPoint_; }

private:
    std::filesystem::path mountPoint_;
    bool mounted_ = false;
    std::string failure_;
};

}  // namespace merivo::cli::testing_support
