#pragma once

// The CPU-time quota of a Linux process's cgroups, read from the texts the
// kernel gives in /proc/self/mountinfo, /proc/self/cgroup and the cgroups'
// files. No system call here: the platform file reads the texts.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/internal.h"

namespace merivo {

// The CPUs that a quota of `quota` microseconds of CPU time in every `period`
// amounts to, rounded up (1.5 CPUs of time keep two threads going half the
// time); none when either is not positive (no quota).
std::optional<unsigned> CpusOfQuota(std::int64_t quota, std::int64_t period);

// The quota of a cgroup v2 `cpu.max` text: "max 100000" is none, "200000
// 100000" two CPUs.
std::optional<unsigned> CpusOfCpuMax(std::string_view text);

// The quota of cgroup v1's `cpu.cfs_quota_us` and `cpu.cfs_period_us` texts
// ("-1" is none).
std::optional<unsigned> CpusOfCfsQuota(std::string_view quotaText, std::string_view periodText);

// A folder whose quota bounds the process's CPUs, with the kind of file that
// holds it.
struct QuotaFolder {
    std::string path;
    bool unified;  // cgroup v2 (cpu.max); otherwise v1 (cpu.cfs_quota_us, cpu.cfs_period_us)
};

// The folders of the process's cgroups that can hold a CPU quota, each cgroup
// from its own folder up to its hierarchy's mount point (a quota anywhere on
// the way bounds the process): the v1 hierarchy with the `cpu` controller and
// the v2 one, where the process's cgroup lies below the mount's root.
std::vector<QuotaFolder> QuotaFolders(std::string_view mountInfo, std::string_view procSelfCgroup);

}  // namespace merivo
