#pragma once

#include <cstdint>

namespace merivo::batch {

// The bytes of memory the process may still take: the least of the room left
// under its address-space and data limits (RLIMIT_AS, RLIMIT_DATA), its
// cgroup's memory limit and the memory the system has available; on Windows
// the physical and virtual memory available. The largest value when nothing
// can be read.
std::uint64_t UsableMemoryBytes();

}  // namespace merivo::batch
