#pragma once

#include <string>

namespace merivo {

// Stands guard while the application object is made. When no platform plugin
// of Qt can start (the display cannot be reached, or the plugin itself
// fails), Qt ends the program with an abort and a suggestion to reinstall it;
// instead the program prints `notice` to standard error and exits with status
// 1. The messages Qt gives meanwhile are held back and passed on when the
// guard goes, the application object made.
class PlatformStartGuard {
public:
    explicit PlatformStartGuard(std::string notice);
    ~PlatformStartGuard();
    PlatformStartGuard(const PlatformStartGuard&) = delete;
    PlatformStartGuard& operator=(const PlatformStartGuard&) = delete;
};

}  // namespace merivo
