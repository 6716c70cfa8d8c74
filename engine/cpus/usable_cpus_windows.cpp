#include <windows.h>

#include <bit>
#include <thread>

#include "merivo/usable_cpus.h"

namespace merivo {

// The processors of the process's affinity mask (in its processor group,
// where its threads start). A job object's CPU rate limit is not counted.
unsigned UsableCpuCount() {
    DWORD_PTR process = 0;
    DWORD_PTR system = 0;
    if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system) != 0 && process != 0) {
        return static_cast<unsigned>(std::popcount(static_cast<unsigned long long>(process)));
    }
    const unsigned cpus = std::thread::hardware_concurrency();
    return cpus == 0 ? 1 : cpus;
}

}  // namespace merivo
