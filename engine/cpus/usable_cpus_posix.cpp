#include <cerrno>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>

#if defined(__linux__)
#include <sched.h>
#endif

#include "engine/cpus/cgroup_cpu_quota.h"
#include "merivo/usable_cpus.h"

namespace merivo {
namespace {

#if defined(__linux__)
// A file of /proc or /sys read whole, or nothing when it cannot be read.
std::optional<std::string> FileText(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return std::nullopt;
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (file.bad()) return std::nullopt;
    return text;
}

// The CPUs of the calling thread's affinity mask, which a new thread inherits;
// the mask is grown until it holds every CPU the kernel knows of.
std::optional<unsigned> AffinityCpus() {
    for (int size = 1024; size <= (1 << 20); size *= 2) {
        cpu_set_t* set = CPU_ALLOC(static_cast<std::size_t>(size));
        if (set == nullptr) return std::nullopt;
        const std::size_t bytes = CPU_ALLOC_SIZE(static_cast<std::size_t>(size));
        CPU_ZERO_S(bytes, set);
        const bool read = sched_getaffinity(0, bytes, set) == 0;
        const int count = read ? CPU_COUNT_S(bytes, set) : 0;
        CPU_FREE(set);
        if (read) return count > 0 ? std::optional<unsigned>(static_cast<unsigned>(count)) : std::nullopt;
        if (errno != EINVAL) return std::nullopt;
    }
    return std::nullopt;
}

std::optional<unsigned> ReadQuotaCpus() {
    const std::optional<std::string> mountInfo = FileText("/proc/self/mountinfo");
    const std::optional<std::string> cgroups = FileText("/proc/self/cgroup");
    if (!mountInfo || !cgroups) return std::nullopt;
    std::optional<unsigned> least;
    for (const QuotaFolder& folder : QuotaFolders(*mountInfo, *cgroups)) {
        std::optional<unsigned> cpus;
        if (folder.unified) {
            if (const auto text = FileText(folder.path + "/cpu.max")) cpus = CpusOfCpuMax(*text);
        } else {
            const auto quota = FileText(folder.path + "/cpu.cfs_quota_us");
            const auto period = FileText(folder.path + "/cpu.cfs_period_us");
            if (quota && period) cpus = CpusOfCfsQuota(*quota, *period);
        }
        if (cpus && (!least || *cpus < *least)) least = cpus;
    }
    return least;
}
// Reading the mounts and the cgroups' files takes a tenth of a millisecond,
// which a short run would pay at every thread count it asks for: the quota
// is read once, when first asked; the affinity mask every time.
std::optional<unsigned> QuotaCpus() {
    static const std::optional<unsigned> quota = ReadQuotaCpus();
    return quota;
}
#else
std::optional<unsigned> AffinityCpus() { return std::nullopt; }
std::optional<unsigned> QuotaCpus() { return std::nullopt; }
#endif

}  // namespace

unsigned UsableCpuCount() {
    unsigned cpus = std::thread::hardware_concurrency();
    if (const std::optional<unsigned> affinity = AffinityCpus()) cpus = *affinity;
    if (const std::optional<unsigned> quota = QuotaCpus(); quota && *quota < cpus) cpus = *quota;
    return cpus == 0 ? 1 : cpus;
}

}  // namespace merivo
