// The usable CPUs as the system gives them to the process.

#include "merivo/usable_cpus.h"

#include <thread>

#include <gtest/gtest.h>

#if defined(__linux__)
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace merivo {
namespace {

TEST(UsableCpus, AtLeastOneAndNoMoreThanTheMachineHas) {
    const unsigned cpus = UsableCpuCount();
    EXPECT_GE(cpus, 1u);
    if (std::thread::hardware_concurrency() != 0) {
        EXPECT_LE(cpus, std::thread::hardware_concurrency());
    }
}

TEST(UsableCpus, FollowTheAffinityMask) {
#if defined(__linux__)
    cpu_set_t mask;
    CPU_ZERO(&mask);
    ASSERT_EQ(sched_getaffinity(0, sizeof mask, &mask), 0);
    int first = -1;
    for (int cpu = 0; cpu < CPU_SETSIZE && first < 0; ++cpu) {
        if (CPU_ISSET(cpu, &mask)) first = cpu;
    }
    ASSERT_GE(first, 0);
    // In a child process, so that the test's own threads keep their CPUs.
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(first, &one);
        if (sched_setaffinity(0, sizeof one, &one) != 0) _exit(3);
        _exit(UsableCpuCount() == 1 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: the count did not follow the mask; 3: the mask could not be set";
#else
    GTEST_SKIP() << "the affinity mask is set with Linux's sched_setaffinity here";
#endif
}

}  // namespace
}  // namespace merivo
