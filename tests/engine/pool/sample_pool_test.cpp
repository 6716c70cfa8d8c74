/*
 * Tests the sample formula at single indexes, over whole pools and over ranges of indexes.
 * Expected values are rebuilt factor by factor from Sine and Cosine, narrowing to float after each
 * multiplication, and must match exactly, without a tolerance. ComputeSample serves as the
 * reference for SerialPool and ComputeSamples, and SampleRangeFor is checked first on its own and
 * then against computed samples. The tests that compute samples construct a RunEnvironment before
 * any arithmetic, so the expected and the tested values are computed under the same floating-point
 * settings.
 */
#include "engine/pool/sample_pool.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "engine/fpu/extended.h"
#include "engine/fpu/floating_point_environment.h"
#include "merivo/task_error.h"
#include "pool/computable.h"
#include "pool/serial_pool.h"
#include "same_bits.h"
#include "support/control_operations.h"

namespace merivo {
namespace {

using testing_support::Computable;
using testing_support::OperationNumbered;
using testing_support::SameBits;
using testing_support::SerialPool;

TEST(SamplePool, IndexZeroIsNominalTimesTheProductOfTheFirstFactors) {
    RunEnvironment fpu;
    const std::uint32_t seed = 2416005272u;
    for (const ControlOperationNumber operation : ControlOperationNumber::All()) {
        const PhaseConstants c = PhaseConstantsFor(operation);
        // sin(c1), cos(s), sin(c2), cos(0) = 1, cos(c3), cos(0) = 1
        float product = static_cast<float>(Sine(c.firstFactor));
        // Each step is narrowed to float on its own. Multiplying all factors first and narrowing
        // once could round differently in the last bit and fail the exact comparison below.
        product = static_cast<float>(product * Cosine(static_cast<double>(seed)));
        product = static_cast<float>(product * Sine(c.thirdFactor));
        product = static_cast<float>(product * Cosine(c.fifthFactor));
        const float expected = static_cast<float>(Extended(5) + Extended(5) * product);
        EXPECT_EQ(ComputeSample(0, seed, c, 5.0f), expected) << "operation " << operation.Number();
    }
}

TEST(SamplePool, OddIndexesFlipTheSignAndSamplesStayWithinTwiceTheNominal) {
    RunEnvironment fpu;
    // A sample is 5 plus or minus 5 times a product of sines and cosines. The product lies within
    // -1 and 1, which puts the sample within 0 and 10.
    const auto pool = SerialPool(1, 1730372799u, 5.0f, 20000);
    for (float sample : pool) {
        EXPECT_GE(sample, 0.0f);
        EXPECT_LE(sample, 10.0f);
    }
    // Negating the nominal negates both terms of the sum, so each sample must be the exact
    // negative of the one at the same index. The 2000 samples are held against the first 2000 of
    // the longer pool.
    const auto negative = SerialPool(1, 1730372799u, -5.0f, 2000);
    for (std::size_t i = 0; i < negative.size(); ++i) EXPECT_EQ(negative[i], -pool[i]) << i;
    const auto zero = SerialPool(3, 1730372799u, 0.0f, 1000);
    for (float sample : zero) EXPECT_EQ(sample, 0.0f);
}

TEST(SamplePool, WrappedProductsForASeedOfTwoToTheThirtyOne) {
    RunEnvironment fpu;
    // u alternates 0 and 2^31 and w is 0: the fifth factor is cos(c3) or
    // cos(2^31 + c3), the sixth always 1.
    const std::uint32_t seed = 0x80000000u;
    const PhaseConstants c = PhaseConstantsFor(OperationNumbered(2));
    for (std::int32_t i : {2, 3, 1000, 1001}) {
        // The product of index and seed wraps at 2^32. For i = 3 it is 3 * 2^31 = 6442450944, less
        // 4294967296 leaves 2147483648; for an even i nothing is left.
        const Extended u = (i % 2 == 0) ? 0.0 : 2147483648.0;
        float product =
            static_cast<float>(Sine(static_cast<double>(Extended(i) * Extended(0.1) * seed + c.firstFactor)));
        product = static_cast<float>(product * Cosine(static_cast<double>(CosineOfIndex(i) * seed)));
        // Integer division makes this argument step once per ten indexes and the next one once per
        // hundred: i = 1001 gives 100 here and 10 below.
        product = static_cast<float>(product * Sine(static_cast<double>(Extended(i / 10) + c.thirdFactor)));
        product = static_cast<float>(product * Cosine(i / 100));
        product = static_cast<float>(product * Cosine(static_cast<double>(u + c.fifthFactor)));
        const Extended sign = i % 2 == 0 ? 1 : -1;
        EXPECT_EQ(ComputeSample(i, seed, c, 7.0f), static_cast<float>(sign * 7 * product + 7)) << i;
    }
}

TEST(SamplePool, IsAFunctionOfIndexAloneAcrossPoolLengths) {
    RunEnvironment fpu;
    const auto shorter = SerialPool(4, 2416005272u, 5.0f, 50000);
    const auto longer = SerialPool(4, 2416005272u, 5.0f, 100000);
    EXPECT_TRUE(std::equal(shorter.begin(), shorter.end(), longer.begin()));
}

TEST(SamplePool, OperationsDifferOnlyThroughTheirConstants) {
    RunEnvironment fpu;
    const auto first = SerialPool(1, 2416005272u, 5.0f, 1000);
    const auto second = SerialPool(2, 2416005272u, 5.0f, 1000);
    // One differing sample among the 1000 is enough here; the loop below then ties the first pool
    // to the constants of operation 1.
    EXPECT_NE(first, second);
    const PhaseConstants c1 = PhaseConstantsFor(OperationNumbered(1));
    for (std::int32_t i = 0; i < 1000; ++i) EXPECT_EQ(first[i], ComputeSample(i, 2416005272u, c1, 5.0f));
}

TEST(SamplePool, ReportsEveryStoredEntryInOrder) {
    RunEnvironment fpu;
    std::vector<float> pool(123);
    std::vector<std::int32_t> reports;
    // The callback gets the number of entries stored so far, not the index: the first call passes
    // 1 and the last 123.
    FillSamplePool(OperationNumbered(1), 1u, 5.0f, pool, [&](std::int32_t stored) { reports.push_back(stored); });
    ASSERT_EQ(reports.size(), 123u);
    for (std::int32_t k = 0; k < 123; ++k) EXPECT_EQ(reports[k], k + 1);
}

TEST(ComputeSamples, SharesFactorsWithoutChangingABit) {
    RunEnvironment fpu;
    // Starts and ends inside and at the edges of the groups of 10 and 100
    // indexes that share the third and fourth factors.
    struct Range {
        std::int32_t first;
        std::int32_t length;
    };
    // {9, 2} crosses from one group of 10 to the next, {95, 10} crosses index 100, and {99, 102}
    // covers 99 to 200 and so holds one whole group of 100 with a neighbour on each side. The last
    // range ends at index 2147483646, which keeps first + length within int32.
    const Range ranges[] = {{0, 1}, {0, 250}, {9, 2}, {95, 10}, {99, 102}, {12345, 1000}, {2147483647 - 300, 300}};
    for (const ControlOperationNumber operation : ControlOperationNumber::All()) {
        const PhaseConstants phase = PhaseConstantsFor(operation);
        for (const std::uint32_t seed : {0u, 0x80000000u, 2416005272u}) {
            for (const Range& range : ranges) {
                std::vector<float> shared(static_cast<std::size_t>(range.length));
                // A range that Computable rejects must be refused with a TaskError, not filled
                // with values that differ.
                if (!Computable(range.first, range.length)) {
                    EXPECT_THROW(ComputeSamples(range.first, shared, seed, phase, 100.0f), TaskError);
                    continue;
                }
                ComputeSamples(range.first, shared, seed, phase, 100.0f);
                std::vector<float> single;
                single.reserve(shared.size());
                for (std::int32_t k = 0; k < range.length; ++k) {
                    single.push_back(ComputeSample(range.first + k, seed, phase, 100.0f));
                }
                EXPECT_TRUE(SameBits(shared, single))
                    << "operation " << operation.Number() << ", seed " << seed << ", first " << range.first;
            }
        }
    }
}

TEST(SampleRangeFor, IsFromNMinusItsMagnitudeToNPlusIt) {
    struct Case {
        float nominal;
        double lowest;
        double highest;
    };
    // Taking the magnitude keeps lowest below highest for a negative nominal: -7 gives -7 - 7 =
    // -14 and -7 + 7 = 0. For 2^31 the upper end is 2^32.
    const Case cases[] = {{5, 0, 10}, {-100, -200, 0}, {0, 0, 0}, {2147483648.0f, 0, 4294967296.0}, {-7, -14, 0}};
    for (const Case& c : cases) {
        const SampleRange range = SampleRangeFor(c.nominal);
        EXPECT_TRUE(range.lowest == c.lowest) << c.nominal;
        EXPECT_TRUE(range.highest == c.highest) << c.nominal;
    }
}

TEST(SampleRangeFor, HoldsEverySampleOfTheFormula) {
    RunEnvironment fpu;
    struct Case {
        int operation;
        std::uint32_t seed;
        float nominal;
        std::int32_t first;
        std::int32_t length;
    };
    // Ordinary pools, the largest seeds and indexes (the largest sine
    // arguments), nominal values of both signs up to 2^31 in magnitude.
    const Case cases[] = {
        {1, 2416005272u, 5.0f, 0, 200000},
        {2, 1730372799u, -100.0f, 0, 200000},
        {3, 0xFFFFFFFFu, 2147483648.0f, 2147483647 - 200000, 200000},
        {4, 0xFFFFFFFFu, -2147483648.0f, 2147483647 - 200000, 200000},
        {1, 0x80000000u, 123456.0f, 1000000000, 100000},
        {2, 1u, 16777217.0f, 20971520, 100000},
        {3, 0u, 0.0f, 0, 10000},
    };
    for (const Case& c : cases) {
        const SampleRange range = SampleRangeFor(c.nominal);
        std::vector<float> samples(static_cast<std::size_t>(c.length));
        if (!Computable(c.first, c.length)) continue;  // beyond the portable arithmetic's list
        ComputeSamples(c.first, samples, c.seed, PhaseConstantsFor(OperationNumbered(c.operation)), c.nominal);
        std::size_t outside = 0;
        for (const float sample : samples) {
            // Written as a negated "inside" test so that a NaN, for which both comparisons are
            // false, counts as outside.
            if (!(range.lowest <= sample && sample <= range.highest)) ++outside;
        }
        EXPECT_EQ(outside, 0u) << "operation " << c.operation << ", seed " << c.seed << ", nominal " << c.nominal;
    }
}

}  // namespace
}  // namespace merivo
