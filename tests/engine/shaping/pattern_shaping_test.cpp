#include "engine/shaping/pattern_shaping.h"

#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#include "engine/limits/tolerance_limits.h"
#include "engine/shaping/fast_exchange_passes.h"

namespace merivo {
namespace {

using Series = std::vector<float>;

struct TrendCase {
    int operation;
    Extended threshold;
    Series expected;
};

TEST(TrendPasses, WorkedExamples) {
    const Series input = {5, 3, 8, 4, 6, 2};
    const TrendCase cases[] = {
        {2, 0, {2, 3, 4, 5, 6, 8}},
        {2, 1, {3, 2, 4, 6, 5, 8}},
        {3, 0, {8, 6, 5, 4, 3, 2}},
        {3, 1, {8, 5, 6, 4, 3, 2}},
    };
    // The step-by-step passes and the fast ones give the same orders.
    for (const bool fast : {false, true}) {
        for (const auto& c : cases) {
            Series series = input;
            if (c.operation == 2) (fast ? FastRisingTrendPass : RisingTrendPass)(series, c.threshold);
            else (fast ? FastFallingTrendPass : FallingTrendPass)(series, c.threshold);
            EXPECT_EQ(series, c.expected) << (fast ? "fast " : "") << "operation " << c.operation << ", threshold "
                                          << static_cast<double>(c.threshold);
        }
    }
}

TEST(TrendPasses, ADifferenceEqualToTheThresholdIsNotExchanged) {
    Series rising = {3, 2};
    RisingTrendPass(rising, 1);
    EXPECT_EQ(rising, (Series{3, 2}));
    Series falling = {2, 3};
    FallingTrendPass(falling, 1);
    EXPECT_EQ(falling, (Series{2, 3}));
}

TEST(TrendPasses, ThresholdStaysInExtendedPrecision) {
    // Rounded to single the threshold would be 1, and 0 + 1 < 1 would fail.
    const Extended threshold = Extended(1) - 0x1p-40;
    Series rising = {1, 0};
    RisingTrendPass(rising, threshold);
    EXPECT_EQ(rising, (Series{0, 1}));
    Series falling = {0, 1};
    FallingTrendPass(falling, threshold);
    EXPECT_EQ(falling, (Series{1, 0}));
}

TEST(LowHighBlocks, WorkedExamples) {
    for (const auto passes : {&LowHighBlocksPasses, &FastLowHighBlocksPasses}) {
        const bool fast = passes == &FastLowHighBlocksPasses;
        Series series = {5, 1, 7, 2, 9, 4, 6, 3};
        passes(series, 3.5f, 5.5f);
        EXPECT_EQ(series, (Series{2, 1, 6, 9, 7, 4, 5, 3})) << (fast ? "fast" : "step by step");

        Series lowAtTheEnd = {5, 1, 7, 2, 9, 4, 6, 0};
        passes(lowAtTheEnd, 3.5f, 5.5f);
        EXPECT_EQ(lowAtTheEnd, (Series{2, 1, 6, 9, 7, 4, 5, 0})) << (fast ? "fast" : "step by step");
    }
}

TEST(LowHighBlocks, AllLowButTheLastLeavesTheSecondPassNothing) {
    Series series = {1, 2, 3, 9};
    LowHighBlocksPasses(series, 3.5f, 5.5f);
    // The first pass rotates through the low values; the last stays.
    EXPECT_EQ(series.back(), 9.0f);
    EXPECT_TRUE(std::all_of(series.begin(), series.end() - 1, [](float v) { return v < 3.5f; }));
}

TEST(LowHighBlocks, WithoutLowValuesTheHighOnesGatherAtTheFront) {
    Series series = {4, 6, 5, 7, 4.5f};
    LowHighBlocksPasses(series, 3.5f, 5.5f);
    EXPECT_GT(series[0], 5.5f);
    EXPECT_GT(series[1], 5.5f);
    EXPECT_TRUE(std::all_of(series.begin() + 2, series.end(), [](float v) { return v <= 5.5f; }));
}

TEST(ShapeStudiedSeries, TheOrderOfAcceptanceIsKept) {
    Series series = {5, 3, 8, 4, 6, 2};
    ShapeStudiedSeries(series, ShapingPattern::AcceptanceOrder, 6, 4, 0.05f, ShapingStrategy::StepByStep);
    EXPECT_EQ(series, (Series{5, 3, 8, 4, 6, 2}));
}

TEST(ShapeStudiedSeries, ZeroDefectsSortsAndHalfOrMoreChangesNothing) {
    const Series input = {5.5f, 4.1f, 5.9f, 4.0f, 6.0f, 4.5f, 3.0f, 7.5f};
    Series rising = input;
    ShapeStudiedSeries(rising, ShapingPattern::RisingTrend, 6, 4, ComputeDefectFraction(0),
                       ShapingStrategy::StepByStep);
    EXPECT_TRUE(std::is_sorted(rising.begin(), rising.end()));
    Series falling = input;
    ShapeStudiedSeries(falling, ShapingPattern::FallingTrend, 6, 4, ComputeDefectFraction(0),
                       ShapingStrategy::StepByStep);
    EXPECT_TRUE(std::is_sorted(falling.rbegin(), falling.rend()));
    for (int percent : {50, 75, 100}) {
        for (const ShapingPattern pattern : {ShapingPattern::RisingTrend, ShapingPattern::FallingTrend}) {
            Series series = input;
            ShapeStudiedSeries(series, pattern, 6, 4, ComputeDefectFraction(percent), ShapingStrategy::StepByStep);
            EXPECT_EQ(series, input) << static_cast<int>(pattern) << " at " << percent << "%";
        }
    }
}

TEST(SplitLines, LieThreeAndFourSeventhsFromLowerToUpper) {
    const Extended oneSeventh = Extended(1) / 7;
    EXPECT_EQ(LowerSplitLine(6, 4), static_cast<float>(Extended(2) * 3 * oneSeventh + 4));
    EXPECT_EQ(UpperSplitLine(6, 4), static_cast<float>(Extended(2) * 4 * oneSeventh + 4));
    EXPECT_NEAR(LowerSplitLine(6, 4), 5 - 5.0 / 35, 1e-6);
    EXPECT_NEAR(UpperSplitLine(6, 4), 5 + 5.0 / 35, 1e-6);
}

TEST(TrendThreshold, IsSixTimesTheSpanTimesTheFraction) {
    const float fraction = ComputeDefectFraction(5);
    EXPECT_TRUE(TrendThreshold(6, 4, fraction) == Extended(2) * fraction * 6);
    EXPECT_TRUE(TrendThreshold(6, 4, 0) == 0);
}

}  // namespace
}  // namespace merivo
