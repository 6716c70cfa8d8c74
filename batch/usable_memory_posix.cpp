#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <limits>
#include <string>

#include "usable_memory.h"

namespace merivo::batch {
namespace {

constexpr std::uint64_t kUnlimited = std::numeric_limits<std::uint64_t>::max();

std::uint64_t PageSize() {
    const long size = ::sysconf(_SC_PAGESIZE);
    return size > 0 ? static_cast<std::uint64_t>(size) : 4096;
}

// The process's address space and data (heap and private mappings) in use,
// from /proc/self/statm (pages); zeros when it cannot be read.
struct InUse {
    std::uint64_t addressSpace = 0;
    std::uint64_t data = 0;
};

InUse MemoryInUse() {
    std::ifstream statm("/proc/self/statm");
    std::uint64_t size = 0, resident = 0, shared = 0, text = 0, library = 0, data = 0;
    if (!(statm >> size >> resident >> shared >> text >> library >> data)) return {};
    return {size * PageSize(), data * PageSize()};
}

std::uint64_t RoomUnder(int resource, std::uint64_t inUse) {
    rlimit limit{};
    if (::getrlimit(resource, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return kUnlimited;
    const auto cap = static_cast<std::uint64_t>(limit.rlim_cur);
    return cap > inUse ? cap - inUse : 0;
}

// MemAvailable of /proc/meminfo, in kB.
std::uint64_t AvailableMemory() {
    std::ifstream meminfo("/proc/meminfo");
    std::string key;
    std::uint64_t kilobytes = 0;
    std::string unit;
    while (meminfo >> key >> kilobytes >> unit) {
        if (key == "MemAvailable:") return kilobytes * 1024;
    }
    return kUnlimited;
}

// The cgroup v2 limit of the process's group, less what the group uses.
std::uint64_t CgroupRoom() {
    std::ifstream group("/proc/self/cgroup");
    std::string line;
    while (std::getline(group, line)) {
        if (!line.starts_with("0::")) continue;
        const std::string folder = "/sys/fs/cgroup" + line.substr(3);
        std::ifstream maximum(folder + "/memory.max");
        std::ifstream current(folder + "/memory.current");
        std::string limitText;
        std::uint64_t used = 0;
        if (!(maximum >> limitText) || limitText == "max" || !(current >> used)) return kUnlimited;
        const std::uint64_t cap = std::stoull(limitText);
        return cap > used ? cap - used : 0;
    }
    return kUnlimited;
}

}  // namespace

std::uint64_t UsableMemoryBytes() {
    const InUse inUse = MemoryInUse();
    std::uint64_t room = std::min(RoomUnder(RLIMIT_AS, inUse.addressSpace), RoomUnder(RLIMIT_DATA, inUse.data));
    try {
        room = std::min({room, AvailableMemory(), CgroupRoom()});
    } catch (const std::exception&) {
        // A limit that cannot be read limits nothing.
    }
    return room;
}

}  // namespace merivo::batch
