// How far ahead a scan plans its samples: never further than it reads, and
// close to it, on runs of the sizes the course uses.

#include "engine/selection/sample_need.h"

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/fpu/floating_point_environment.h"
#include "engine/limits/tolerance_limits.h"
#include "engine/pool/on_demand_pool.h"
#include "engine/pool/sample_pool.h"
#include "engine/seed/name_seed.h"
#include "engine/selection/measurement_selection.h"
#include "merivo/basic_task_view.h"
#include "support/control_operations.h"

namespace merivo {
namespace {

using testing_support::OperationNumbered;

TEST(LeastReadsStillNeeded, BeforeAnythingIsReadEveryCandidateMayBeAccepted) {
    EXPECT_EQ(LeastReadsStillNeeded({}, 950, 50), 1000);
    EXPECT_EQ(LeastReadsStillNeeded({}, 0, 7), 7);
    EXPECT_EQ(LeastReadsStillNeeded({}, 0, 0), 0);
    // Nothing is still wanted, whatever was seen.
    EXPECT_EQ(LeastReadsStillNeeded({100000, 100000, 90500, 9000}, 0, 0), 0);
}

TEST(LeastReadsStillNeeded, BelowTheMeanByTheMarginAndNeverBelowTheValuesWanted) {
    struct Case {
        ScanTally tally;
        std::int64_t stillGood, stillDefective;
        double mean;  // of the reads, at the shares the tally shows
    };
    const Case cases[] = {
        {{100000, 100000, 90500, 9000}, 900000, 50000, 900000 / 0.905 + 50000 / 0.09},
        {{10000, 10000, 9050, 900}, 1000, 100, 1000 / 0.905 + 100 / 0.09},
        {{1500000, 1050000, 950000, 130000}, 0, 2000, 2000 / (130000 / 1500000.0)},
        {{256, 256, 232, 23}, 949768, 50000, 949768 / (232 / 256.0) + 50000 / (23 / 256.0)},
    };
    for (const Case& c : cases) {
        const auto least = static_cast<double>(LeastReadsStillNeeded(c.tally, c.stillGood, c.stillDefective));
        EXPECT_LT(least, c.mean) << c.mean;
        EXPECT_GE(least, static_cast<double>(c.stillGood + c.stillDefective)) << c.mean;
    }
    // With many hits seen the margin is small: some 3 / sqrt(hits) of the
    // share, 3 % for the 9,000 defects seen here, less for the good band.
    const Case& large = cases[0];
    EXPECT_GT(static_cast<double>(LeastReadsStillNeeded(large.tally, large.stillGood, large.stillDefective)),
              0.96 * large.mean);
}

TEST(LeastReadsStillNeeded, ABandNeverHitYetStillCountsAsPossible) {
    // No defect seen in 50,000 reads: fewer than 9 in 50,000 is what that
    // proves, so 10 defects take at least 50,000 reads more or so.
    const std::int64_t least = LeastReadsStillNeeded({50000, 50000, 45000, 0}, 0, 10);
    EXPECT_GT(least, 10);
    EXPECT_LT(least, 10 * 50000 / 9 + 1);
}

// The candidates the plain scan reads for a run: the pool sample after sample
// from index 1 until the run's measurements are accepted.
std::int64_t CandidatesRead(int operation, std::uint32_t seed, float nominal, const SelectionLimits& limits,
                            std::int32_t count) {
    const PhaseConstants phase = PhaseConstantsFor(OperationNumbered(operation));
    std::int64_t index = 1;
    for (std::int32_t accepted = 0; accepted < count; ++index) {
        if (IsAccepted(ComputeSample(static_cast<std::int32_t>(index), seed, phase, nominal), limits,
                       accepted >= limits.goodCount)) {
            ++accepted;
        }
    }
    return index - 1;
}

TEST(SelectMeasurements, OnDemandComputesWhatTheScanReadsWithinFivePercent) {
    RunEnvironment fpu;
    struct Case {
        int operation;
        float nominal;
        bool limitsKnown;
        int upper, lower, defects;
        std::int32_t count;
    };
    const Case cases[] = {
        {1, 100, false, 0, 0, 5, 200000},                                   // the course's default limits and defects
        {2, 100, false, 0, 0, 50, 100000}, {4, 7, true, 10, 5, 0, 100000},  // no defect phase
        {3, 100, true, 1, 1, 100, 20000},                                   // only defects, from narrow bands
        {1, 100, true, 1, 1, 5, 50000},                                     // few candidates in the good band
        {2, 123456, true, 7, 9, 3, 1000},
    };
    const std::uint32_t seed = ComputeNameSeed("Щербакова", "Ёлка", "Юрьевна");
    for (const Case& c : cases) {
        const ToleranceLimits limits = ComputeToleranceLimits(c.nominal, c.limitsKnown, c.upper, c.lower);
        const auto defects = static_cast<std::int32_t>(ComputeDefectCount(c.count, c.defects));
        const SelectionLimits bands{limits.upper, limits.lower, c.count - defects};
        const std::int64_t read = CandidatesRead(c.operation, seed, c.nominal, bands, c.count);
        for (const unsigned threads : {1u, 4u}) {
            OnDemandSamplePool pool(OperationNumbered(c.operation), seed, c.nominal, c.count * SamplesPerMeasurement,
                                    threads);
            std::vector<float> studied(static_cast<std::size_t>(c.count)), settled(studied.size());
            BasicTaskView quiet;
            SelectMeasurements(pool, bands, studied, settled, quiet, ".");
            const std::string name = "operation " + std::to_string(c.operation) + ", " + std::to_string(c.count) +
                                     " measurements, " + std::to_string(c.defects) + " % defects, threads " +
                                     std::to_string(threads) + ": read " + std::to_string(read);
            EXPECT_GE(pool.ComputedCount(), read) << name;
            EXPECT_LE(pool.ComputedCount(), read + read / 20 + SampleStream::kSmallestPiece) << name;
        }
    }
}

}  // namespace
}  // namespace merivo
