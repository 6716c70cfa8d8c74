#pragma once

namespace merivo {

// The CPUs this process may use at once, at least 1: those of its affinity
// mask (`taskset`, a container's cpuset; on Windows the process affinity
// mask), and on Linux no more than its cgroups' CPU-time quota, rounded up
// (the quota as it was when first asked for).
// Every thread count that defaults to "all CPUs" takes this, not the number
// of CPUs the machine has: under `taskset -c 12,13` it is 2.
unsigned UsableCpuCount();

}  // namespace merivo
