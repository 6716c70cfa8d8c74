#pragma once

// The peak resident memory of the process over a stretch of a benchmark, in
// megabytes: Linux keeps the high-water mark (VmHWM) and resets it on request.

#include <fstream>
#include <string>

namespace merivo {

// Starts a new stretch: the high-water mark falls to what is resident now.
inline void ResetPeakMemory() { std::ofstream("/proc/self/clear_refs") << "5"; }

// A figure of /proc/self/status in megabytes; 0 where the system does not tell it.
inline double StatusMegabytes(const std::string& wanted) {
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == wanted) {
            double kilobytes = 0;
            status >> kilobytes;
            return kilobytes / 1000.0;
        }
        std::getline(status, key);
    }
    return 0;
}

// The high-water mark since the last reset, in megabytes.
inline double PeakMemoryMegabytes() { return StatusMegabytes("VmHWM:"); }

// What is resident now, in megabytes.
inline double ResidentMegabytes() { return StatusMegabytes("VmRSS:"); }

}  // namespace merivo
