// The pool filled on several threads against the one-thread fill: the same
// bits, the same progress on the calling thread, the same faults.

#include "engine/pool/parallel_pool_fill.h"

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/fpu/floating_point_environment.h"
#include "engine/fpu/has_x87.h"
#if MERIVO_HAS_X87
#include "engine/fpu/x87.h"
#endif
#include "engine/pool/sample_pool.h"
#include "merivo/task_error.h"
#include "pool/serial_pool.h"
#include "same_bits.h"
#include "support/control_operations.h"

namespace merivo {
namespace {

using testing_support::OperationNumbered;
using testing_support::OverflowingRun;
using testing_support::RunOverflowingOnce;
using testing_support::SameBits;
using testing_support::SerialPool;

struct PoolCase {
    int operation;
    std::uint32_t seed;
    float nominal;
    std::int32_t length;
};

const PoolCase kPoolCases[] = {
    {1, 2416005272u, 5.0f, 100000},      {2, 0u, 100.0f, 55000}, {3, 0x80000000u, -100.0f, 50001},
    {4, 0xFFFFFFFFu, 123456.0f, 123457}, {1, 1u, 0.0f, 4097},    {2, 0x9E3779B9u, 16777217.0f, 1},
    {3, 1730372799u, 7.0f, 0},
};

TEST(ParallelPoolFill, GivesTheSerialPoolBitForBit) {
    RunEnvironment fpu;
    for (const PoolCase& c : kPoolCases) {
        const std::vector<float> serial = SerialPool(c.operation, c.seed, c.nominal, c.length);
        for (const unsigned threads : {1u, 2u, 3u, 0u}) {
            std::vector<float> parallel(static_cast<std::size_t>(c.length), -1.0f);
            FillSamplePoolParallel(OperationNumbered(c.operation), c.seed, c.nominal, parallel, ProgressInterval, {},
                                   threads);
            EXPECT_TRUE(SameBits(parallel, serial)) << "operation " << c.operation << ", seed " << c.seed << ", length "
                                                    << c.length << ", threads " << threads;
        }
    }
}

TEST(ParallelPoolFill, ReportsTheSerialProgressInOrderOnTheCallingThread) {
    RunEnvironment fpu;
    const std::thread::id caller = std::this_thread::get_id();
    for (const std::int32_t length : {55000, 60000, 9999, 10000, 123457}) {
        // What the window sees from the one-thread fill.
        std::vector<std::int32_t> expected;
        std::vector<float> pool(static_cast<std::size_t>(length));
        FillSamplePool(OperationNumbered(2), 77u, 5.0f, pool, [&](std::int32_t stored) {
            if (stored % ProgressInterval == 0) expected.push_back(stored);
        });
        for (const unsigned threads : {0u, 4u}) {
            std::vector<std::int32_t> reported;
            bool elsewhere = false;
            FillSamplePoolParallel(
                OperationNumbered(2), 77u, 5.0f, pool, ProgressInterval,
                [&](std::int32_t stored) {
                    reported.push_back(stored);
                    elsewhere = elsewhere || std::this_thread::get_id() != caller;
                },
                threads);
            EXPECT_EQ(reported, expected) << "length " << length << ", threads " << threads;
            EXPECT_FALSE(elsewhere) << "progress reported off the calling thread";
        }
    }
}

#if MERIVO_HAS_X87
TEST(ParallelPoolFill, ComputesInTheRunsStateWhateverTheCallersControlWord) {
    std::vector<float> reference;
    {
        RunEnvironment fpu;
        reference = SerialPool(1, 2416005272u, 100.0f, 60000);
    }
    const std::uint16_t before = ReadX87ControlWord();
    const auto doublePrecision = static_cast<std::uint16_t>((kX87RunControlWord & ~0x0300) | 0x0200);
    WriteX87ControlWord(doublePrecision);
    std::vector<float> parallel(60000);
    FillSamplePoolParallel(OperationNumbered(1), 2416005272u, 100.0f, parallel, ProgressInterval, {}, 4);
    const std::uint16_t after = ReadX87ControlWord();
    WriteX87ControlWord(before);
    EXPECT_EQ(after, doublePrecision);
    EXPECT_TRUE(SameBits(parallel, reference));
}
#endif

TEST(ParallelPoolFill, KeepsTheCallersFlags) {
    RunEnvironment fpu;
    std::feraiseexcept(FE_DIVBYZERO);
    std::vector<float> pool(50000);
    FillSamplePoolParallel(OperationNumbered(3), 5u, 5.0f, pool, ProgressInterval, {}, 4);
    EXPECT_NE(std::fetestexcept(FE_DIVBYZERO), 0);
    EXPECT_EQ(std::fetestexcept(FE_OVERFLOW | FE_INVALID), 0);
    std::feclearexcept(FE_ALL_EXCEPT);
}

#if MERIVO_HAS_X87
std::uint32_t ReadSseControlAndStatus() {
    std::uint32_t word = 0;
    __asm__ volatile("stmxcsr %0" : "=m"(word));
    return word;
}

void WriteSseControlAndStatus(std::uint32_t word) { __asm__ volatile("ldmxcsr %0" : : "m"(word)); }

// The SSE unit's exception masks and rounding (its control bits, above the six
// flags) are the caller's after the fill, with or without flags raised before
// it: a fill that unmasked them would turn the caller's next inexact or
// underflowing float operation into a crash.
TEST(ParallelPoolFill, KeepsTheCallersSseMasksAndRounding) {
    constexpr std::uint32_t kControlBits = ~std::uint32_t{0x3F};
    RunEnvironment fpu;
    const std::uint32_t saved = ReadSseControlAndStatus();
    for (const int flagsBefore : {0, FE_INEXACT, FE_INEXACT | FE_DIVBYZERO}) {
        for (const unsigned threads : {1u, 4u}) {
            std::feclearexcept(FE_ALL_EXCEPT);
            if (flagsBefore != 0) std::feraiseexcept(flagsBefore);
            std::vector<float> pool(50000);
            FillSamplePoolParallel(OperationNumbered(2), 9u, 5.0f, pool, ProgressInterval, {}, threads);
            const std::uint32_t after = ReadSseControlAndStatus();
            WriteSseControlAndStatus(saved);
            EXPECT_EQ(after & kControlBits, saved & kControlBits)
                << std::hex << "flags before " << flagsBefore << ", threads " << threads;
        }
    }
    std::feclearexcept(FE_ALL_EXCEPT);
}
#endif

TEST(ParallelPoolFill, AnOverflowOnAnyThreadFailsTheRunAsInTheSerialFill) {
    RunEnvironment fpu;
    constexpr std::int32_t kLength = 16 * 4096;
    const std::optional<OverflowingRun> overflowing = RunOverflowingOnce(kLength);
    ASSERT_TRUE(overflowing) << "no nominal value found that overflows exactly one sample";
    const std::uint32_t seed = overflowing->seed;
    const std::optional<float> nominal = overflowing->nominal;

    ClearFloatingPointFlags();
    std::vector<float> pool(kLength);
    FillSamplePool(OperationNumbered(1), seed, *nominal, pool, [](std::int32_t) {});
    ASSERT_TRUE(RaisedFloatingPointFaults().Any());
    std::string serialMessage;
    try {
        ThrowOnFloatingPointFault();
    } catch (const TaskError& error) {
        serialMessage = error.what();
    }
    ASSERT_FALSE(serialMessage.empty());

    // The one overflowing block falls to one of eight threads, most of the
    // time not the calling one; every time the caller must see the fault.
    for (int attempt = 0; attempt < 20; ++attempt) {
        ClearFloatingPointFlags();
        FillSamplePoolParallel(OperationNumbered(1), seed, *nominal, pool, ProgressInterval, {}, 8);
        try {
            ThrowOnFloatingPointFault();
            ADD_FAILURE() << "the overflow was lost, attempt " << attempt;
        } catch (const TaskError& error) {
            EXPECT_EQ(error.what(), serialMessage);
        }
    }
}

TEST(ParallelPoolFill, RangesOutsideSigned32BitIndexesAreRefused) {
    RunEnvironment fpu;
    std::vector<float> out(10);
    EXPECT_THROW(FillSampleRange(PhaseConstantsFor(OperationNumbered(1)), 1u, 5.0f,
                                 std::numeric_limits<std::int32_t>::max() - 5, out),
                 TaskError);
    EXPECT_THROW(FillSampleRange(PhaseConstantsFor(OperationNumbered(1)), 1u, 5.0f, -1, out), TaskError);
}

}  // namespace
}  // namespace merivo
