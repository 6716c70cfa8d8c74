// Counts at the end of the signed 32-bit pool index, and runs that cannot
// have the memory they need: each ends with a result or a clear failure.

#ifndef _WIN32
#include <sys/resource.h>
#endif

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/fpu/floating_point_environment.h"
#include "engine/pool/parallel_pool_fill.h"
#include "engine/pool/sample_pool.h"
#include "merivo/basic_task_view.h"
#include "merivo/task.h"
#include "merivo/task_error.h"
#include "support/address_space_limits.h"
#include "support/control_operations.h"

namespace merivo {
namespace {

using testing_support::OperationNumbered;

using testing::HasSubstr;

// Counts the lines instead of keeping them, so that two million
// measurements need no more than their two series.
class CountingView : public BasicTaskView {
public:
    explicit CountingView(std::string count, int operation = 1) : count_(std::move(count)), operation_(operation) {}

    std::string FieldText(InputField field) const override {
        switch (field) {
            case InputField::Surname: return "Иванов";
            case InputField::FirstName: return "Иван";
            case InputField::Patronymic: return "Иванович";
            case InputField::NominalValue: return "100";
            case InputField::DefectPercent: return "5";
            case InputField::MeasurementCount: return count_;
            default: return "0";
        }
    }
    bool LimitsKnown() const override { return false; }
    ControlOperationNumber ControlOperation() const override { return OperationNumbered(operation_); }
    void ReportInputError(const std::string& message, InputField) override { inputError = message; }
    void ClearSettledList() override { settledLines = 0; }
    void ClearStudiedList() override { studiedLines = 0; }
    void SetProgressMaximum(std::int32_t maximum) override { progressMaximum = maximum; }
    void SetProgressPosition(std::int32_t position) override { progressPosition = position; }
    void AppendSettledLine(const std::string&) override { ++settledLines; }
    void SetMeanText(const std::string& text) override { mean = text; }
    void SetVarianceText(const std::string& text) override { variance = text; }
    void AppendStudiedLine(const std::string&) override { ++studiedLines; }
    void ShowControlChart(const std::vector<float>& series, float, float) override { chartPoints = series.size(); }

    std::string inputError, mean, variance;
    std::int64_t settledLines = 0, studiedLines = 0;
    std::size_t chartPoints = 0;
    std::int32_t progressMaximum = -1, progressPosition = -1;

private:
    std::string count_;
    int operation_;
};

TEST(LargeCounts, TheLargestCountWhosePoolFitsCompletesOnDemand) {
    // 2147483 * 1000 = 2147483000, the largest pool below 2^31. On demand the
    // run reads a few million samples and keeps only its two series.
    CountingView view("2147483", 4);
    RunTask(view, RunOptions{.pool = PoolStrategy::OnDemand});
    EXPECT_EQ(view.inputError, "");
    EXPECT_EQ(view.progressMaximum, 2147483000);
    EXPECT_EQ(view.settledLines, 2147483);
    EXPECT_EQ(view.studiedLines, 2147483);
    EXPECT_EQ(view.chartPoints, 2147483u);
    EXPECT_EQ(view.DefectsText(), "107375");  // ceil(2147483 * 5 %)
    EXPECT_FALSE(view.mean.empty());
}

TEST(LargeCounts, OneMoreFailsWithThePoolLengthMessageOnEveryPath) {
    const RunOptions paths[] = {{.pool = PoolStrategy::ParallelWholePool},
                                {.pool = PoolStrategy::SerialWholePool},
                                {.pool = PoolStrategy::OnDemand}};
    for (const RunOptions& options : paths) {
        CountingView view("2147484");
        try {
            RunTask(view, options);
            ADD_FAILURE() << "no failure";
        } catch (const TaskError& error) {
            EXPECT_THAT(error.what(), HasSubstr("2147484"));
            EXPECT_THAT(error.what(), HasSubstr("не более 2147483 измерений"));
        }
        EXPECT_EQ(view.DefectsText(), "107375");  // the defect count came before
        EXPECT_EQ(view.progressMaximum, -1);      // the pool length never became the maximum
        EXPECT_EQ(view.settledLines, 0);
    }
}

#ifdef _WIN32
TEST(LargeCountsDeathTest, LeftOutOnWindows) {
    GTEST_SKIP() << "the memory-limit death tests limit the child's address space with setrlimit and read "
                    "/proc/self/statm, which Windows does not have";
}
#else
// The address space of the death test's child process, limited.
void LimitAddressSpace(rlim_t bytes) {
    const rlimit limit{bytes, bytes};
    if (setrlimit(RLIMIT_AS, &limit) != 0) std::_Exit(3);
}

// Runs a whole-pool run under a 1.5 GB limit and ends the child with its
// failure's text, or exit code 0 if it came through.
[[noreturn]] void RunUnderMemoryLimit(PoolStrategy pool, const char* count) {
    LimitAddressSpace(1500ull << 20);
    CountingView view(count);
    try {
        RunTask(view, RunOptions{.pool = pool});
    } catch (const TaskError& error) {
        std::cerr << "failure: " << error.what() << " (progress maximum " << view.progressMaximum << ", defects "
                  << view.DefectsText() << ")" << std::endl;
        std::_Exit(1);
    }
    std::_Exit(0);
}

TEST(LargeCountsDeathTest, AWholePoolThatCannotBeAllocatedIsAClearFailure) {
    if (!testing_support::kAddressSpaceLimitsWork) GTEST_SKIP() << testing_support::kNoAddressSpaceLimits;
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The window's run (parallel pool) and the serial one: 4 GB of pool.
    EXPECT_EXIT(RunUnderMemoryLimit(PoolStrategy::ParallelWholePool, "1000000"), testing::ExitedWithCode(1),
                "failure: Недостаточно памяти для данных задания: 1000000 измерений требуют 4000 МБ для пула "
                "значений \\(progress maximum 1000000000, defects 50000\\)");
    EXPECT_EXIT(RunUnderMemoryLimit(PoolStrategy::SerialWholePool, "2147483"), testing::ExitedWithCode(1),
                "failure: Недостаточно памяти для данных задания: 2147483 измерений требуют 8590 МБ");
    // On demand the same count needs its two series only.
    EXPECT_EXIT(RunUnderMemoryLimit(PoolStrategy::OnDemand, "1000000"), testing::ExitedWithCode(0), "");
}

std::size_t AddressSpaceInUse() {
    std::ifstream statm("/proc/self/statm");
    std::size_t pages = 0;
    statm >> pages;
    return pages * 4096;
}

// With no room left for another thread's stack, the calling thread computes
// every block itself.
[[noreturn]] void FillWithoutRoomForThreads() {
    RunEnvironment fpu;
    std::vector<float> serial(200000);
    FillSamplePool(OperationNumbered(2), 2416005272u, 5.0f, serial, [](std::int32_t) {});
    std::vector<float> parallel(serial.size());
    std::vector<std::int32_t> progress;
    progress.reserve(100);
    LimitAddressSpace(AddressSpaceInUse() + (2u << 20));
    try {
        std::thread probe([] {});
        probe.join();
        std::_Exit(4);  // a thread could still start: the limit proves nothing
    } catch (const std::system_error&) {
    }
    FillSamplePoolParallel(OperationNumbered(2), 2416005272u, 5.0f, parallel, ProgressInterval,
                           [&](std::int32_t stored) { progress.push_back(stored); });
    const bool same = parallel == serial && progress.size() == 20 && progress.back() == 200000;
    std::_Exit(same ? 0 : 2);
}

TEST(LargeCountsDeathTest, AFillWithoutThreadsIsDoneByTheCallingThread) {
    if (!testing_support::kAddressSpaceLimitsWork) GTEST_SKIP() << testing_support::kNoAddressSpaceLimits;
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(FillWithoutRoomForThreads(), testing::ExitedWithCode(0), "");
}

#endif  // _WIN32

}  // namespace
}  // namespace merivo
