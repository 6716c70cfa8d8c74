// The cgroups' CPU quota from the kernel's texts: the mounts, the process's
// cgroups and the quota files, as Linux systems and containers lay them out.

#include "engine/cpus/cgroup_cpu_quota.h"

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace merivo {
namespace {

TEST(CgroupCpuQuota, QuotaTextsRoundUpToWholeCpus) {
    struct Case {
        const char* cpuMax;
        std::optional<unsigned> cpus;
    };
    const Case cases[] = {
        {"max 100000\n", std::nullopt},
        {"max\n", std::nullopt},
        {"200000 100000\n", 2u},
        {"150000 100000\n", 2u},  // one and a half CPUs of time: two threads progress
        {"50000 100000", 1u},
        {"100001 100000", 2u},
        {"1 1000000", 1u},
        {"1500000 1000000", 2u},
        {"300000", 3u},  // the period defaults to 100000
        {"", std::nullopt},
        {"0 100000", std::nullopt},
        {"-5 100000", std::nullopt},
        {"12x 100000", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(CpusOfCpuMax(c.cpuMax), c.cpus) << '"' << c.cpuMax << '"';

    EXPECT_EQ(CpusOfCfsQuota("-1\n", "100000\n"), std::nullopt);
    EXPECT_EQ(CpusOfCfsQuota("250000\n", "100000\n"), 3u);
    EXPECT_EQ(CpusOfCfsQuota("100000", "100000"), 1u);
    EXPECT_EQ(CpusOfCfsQuota("100000", "0"), std::nullopt);
    EXPECT_EQ(CpusOfCfsQuota("", "100000"), std::nullopt);
}

std::vector<std::string> Paths(const std::vector<QuotaFolder>& folders, bool unified) {
    std::vector<std::string> paths;
    for (const QuotaFolder& folder : folders) {
        if (folder.unified == unified) paths.push_back(folder.path);
    }
    return paths;
}

TEST(CgroupCpuQuota, UnifiedHierarchyFromTheCgroupUpToTheMount) {
    const std::string mountInfo =
        "22 1 0:21 / /proc rw,nosuid - proc proc rw\n"
        "25 22 0:23 / /sys/fs/cgroup rw,nosuid,nodev,noexec,relatime shared:4 - cgroup2 cgroup2 rw,nsdelegate\n";
    const std::string cgroup = "0::/user.slice/user-1000.slice/session-3.scope\n";
    const std::vector<QuotaFolder> folders = QuotaFolders(mountInfo, cgroup);
    EXPECT_EQ(Paths(folders, true), (std::vector<std::string>{
                                        "/sys/fs/cgroup/user.slice/user-1000.slice/session-3.scope",
                                        "/sys/fs/cgroup/user.slice/user-1000.slice",
                                        "/sys/fs/cgroup/user.slice",
                                        "/sys/fs/cgroup",
                                    }));
    EXPECT_TRUE(Paths(folders, false).empty());
}

TEST(CgroupCpuQuota, ContainerSeesItsOwnCgroupAsTheRoot) {
    // A cgroup namespace: the process is at "/" of what the mount shows.
    const std::string mountInfo = "600 500 0:30 / /sys/fs/cgroup ro,nosuid,nodev,noexec,relatime - cgroup2 cgroup rw\n";
    EXPECT_EQ(Paths(QuotaFolders(mountInfo, "0::/\n"), true), (std::vector<std::string>{"/sys/fs/cgroup"}));

    // Without a namespace, the mount shows the container's folder of the host's hierarchy.
    const std::string bound = "600 500 0:30 /docker/abc /sys/fs/cgroup ro,nosuid - cgroup2 cgroup rw\n";
    EXPECT_EQ(Paths(QuotaFolders(bound, "0::/docker/abc/inner\n"), true),
              (std::vector<std::string>{"/sys/fs/cgroup/inner", "/sys/fs/cgroup"}));
    // A cgroup outside what the mount shows has no folder there.
    EXPECT_TRUE(QuotaFolders(bound, "0::/other\n").empty());
    // A sibling whose name only begins like the mount's root is outside it too.
    EXPECT_TRUE(QuotaFolders(bound, "0::/docker/abcdef\n").empty());
}

TEST(CgroupCpuQuota, VersionOneTakesTheHierarchyWithTheCpuController) {
    const std::string mountInfo =
        "36 27 0:32 / /sys/fs/cgroup rw,relatime - tmpfs tmpfs rw,mode=755\n"
        "37 36 0:33 / /sys/fs/cgroup/cpu,cpuacct rw,relatime shared:9 - cgroup cgroup rw,cpu,cpuacct\n"
        "39 36 0:35 / /sys/fs/cgroup/cpuset rw,relatime - cgroup cgroup rw,cpuset\n"
        "40 36 0:36 / /sys/fs/cgroup/memory rw,relatime - cgroup cgroup rw,memory\n";
    const std::string cgroup =
        "5:memory:/job\n"
        "4:cpuset:/\n"
        "3:cpu,cpuacct:/job/step\n"
        "0::/\n";
    const std::vector<QuotaFolder> folders = QuotaFolders(mountInfo, cgroup);
    EXPECT_EQ(Paths(folders, false), (std::vector<std::string>{
                                         "/sys/fs/cgroup/cpu,cpuacct/job/step",
                                         "/sys/fs/cgroup/cpu,cpuacct/job",
                                         "/sys/fs/cgroup/cpu,cpuacct",
                                     }));
    // No v2 hierarchy is mounted, so the "0::/" line leads nowhere.
    EXPECT_TRUE(Paths(folders, true).empty());
}

TEST(CgroupCpuQuota, OddTextsGiveNoFolderRatherThanAWrongOne) {
    const std::string escaped = "25 1 0:23 / /mnt/cgroup\\040two rw - cgroup2 cgroup2 rw\n";
    EXPECT_EQ(Paths(QuotaFolders(escaped, "0::/a\n"), true),
              (std::vector<std::string>{"/mnt/cgroup two/a", "/mnt/cgroup two"}));
    EXPECT_TRUE(QuotaFolders("25 1 0:23 / /sys/fs/cgroup rw\n", "0::/\n").empty());  // no "-" and type
    EXPECT_TRUE(QuotaFolders("", "0::/\n").empty());
    EXPECT_TRUE(QuotaFolders("25 1 0:23 / /sys/fs/cgroup rw - cgroup2 cgroup2 rw\n", "").empty());
    EXPECT_TRUE(QuotaFolders("25 1 0:23 / /sys/fs/cgroup rw - cgroup2 cgroup2 rw\n", "garbage\n").empty());
}

}  // namespace
}  // namespace merivo
