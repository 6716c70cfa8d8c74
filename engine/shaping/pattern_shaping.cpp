/*
 * Reorders a series in place by pairwise exchanges, as a rising or falling trend or as low values
 * followed by high ones. ShapeStudiedSeries picks a table of three passes by strategy, derives the
 * threshold or split lines from the limits, and runs the pass for the pattern. The step-by-step
 * passes here define the exact order of exchanges that the fast ones reproduce, so changing a
 * comparison, loop bound or rounding here means changing the fast passes too.
 */
#include "engine/shaping/pattern_shaping.h"

#include "engine/series/checked_access.h"
#include "engine/shaping/fast_exchange_passes.h"

namespace merivo {
inline namespace MERIVO_BACKEND_NAMESPACE {
namespace {

void Exchange(std::span<float> series, std::int64_t p, std::int64_t q) {
    const float a = CheckedAt(series, p);
    const float b = CheckedAt(series, q);
    CheckedAt(series, p) = b;
    CheckedAt(series, q) = a;
}

// Stays in extended precision until the single rounding at the return. Limits 10 and 3 with 3
// sevenths give 7 * 3 / 7 + 3 = 6.
float SplitLine(float upper, float lower, int sevenths) {
    const Extended kOneSeventh = Extended(1) / 7;
    const Extended u = upper;
    return static_cast<float>((u - lower) * sevenths * kOneSeventh + lower);
}

// The passes of one way of shaping.
struct ExchangePasses {
    void (*risingTrend)(std::span<float> series, Extended threshold);
    void (*fallingTrend)(std::span<float> series, Extended threshold);
    void (*lowHighBlocks)(std::span<float> series, float lowerSplitLine, float upperSplitLine);
};

constexpr ExchangePasses kStepByStepPasses{RisingTrendPass, FallingTrendPass, LowHighBlocksPasses};
constexpr ExchangePasses kFastPasses{FastRisingTrendPass, FastFallingTrendPass, FastLowHighBlocksPasses};

}  // namespace

// Limits 12 and 4 with a fraction of 0.125 give 8 * 0.125 * 6 = 6.
Extended TrendThreshold(float upper, float lower, float defectFraction) {
    const Extended u = upper;
    return (u - lower) * defectFraction * 6;
}

float LowerSplitLine(float upper, float lower) { return SplitLine(upper, lower, 3); }
float UpperSplitLine(float upper, float lower) { return SplitLine(upper, lower, 4); }

void RisingTrendPass(std::span<float> series, Extended threshold) {
    const auto n = static_cast<std::int64_t>(series.size());
    // Position i is read afresh after each exchange, and j starts at 0, which is what makes the
    // order rise. With threshold 0, {2, 3, 1} becomes {3, 2, 1}, {2, 3, 1}, {1, 3, 2} and finally
    // {1, 2, 3}.
    for (std::int64_t i = 0; i < n; ++i) {
        for (std::int64_t j = 0; j < n; ++j) {
            if (CheckedAt(series, i) + threshold < CheckedAt(series, j)) Exchange(series, i, j);
        }
    }
}

void FallingTrendPass(std::span<float> series, Extended threshold) {
    const auto n = static_cast<std::int64_t>(series.size());
    for (std::int64_t i = 0; i < n; ++i) {
        for (std::int64_t j = 0; j < n; ++j) {
            // The threshold is added to the value at j, not subtracted from the one at i, since
            // the two can round differently; Falling::Edge tests the same sum.
            if (CheckedAt(series, j) + threshold < CheckedAt(series, i)) Exchange(series, i, j);
        }
    }
}

std::int64_t HighGatheringStart(std::span<const float> series, float lowerSplitLine) {
    const auto n = static_cast<std::int64_t>(series.size());
    // The end of the low block is held in single precision.
    bool lowBlockFound = false;
    float lowBlockEnd = 0;
    for (std::int64_t i = 0; i <= n - 2; ++i) {
        if (CheckedAt(series, i) < lowerSplitLine) {
            // Above 2^24 the position may round: 16777217 is held as 16777216, so the start
            // becomes 16777217.
            lowBlockEnd = static_cast<float>(i);
            lowBlockFound = true;
        }
    }
    return lowBlockFound ? static_cast<std::int64_t>(Extended(lowBlockEnd) + 1) : 0;
}

void LowHighBlocksPasses(std::span<float> series, float lowerSplitLine, float upperSplitLine) {
    const auto n = static_cast<std::int64_t>(series.size());
    // The last position takes no part in gathering the low values.
    for (std::int64_t i = 0; i <= n - 2; ++i) {
        for (std::int64_t j = i + 1; j <= n - 2; ++j) {
            // The value at i is not tested, so low values also trade places among themselves. With
            // a line of 3, {5, 1, 2, 9} ends as {2, 1, 5, 9}, and high gathering starts at 2.
            if (CheckedAt(series, j) < lowerSplitLine) Exchange(series, i, j);
        }
    }
    const std::int64_t start = HighGatheringStart(series, lowerSplitLine);
    for (std::int64_t i = start; i < n; ++i) {
        for (std::int64_t j = i + 1; j < n; ++j) {
            if (CheckedAt(series, j) > upperSplitLine) Exchange(series, i, j);
        }
    }
}

void ShapeStudiedSeries(std::span<float> studied, ShapingPattern pattern, float upper, float lower,
                        float defectFraction, ShapingStrategy strategy) {
    const ExchangePasses& passes = strategy == ShapingStrategy::Fast ? kFastPasses : kStepByStepPasses;
    switch (pattern) {
        case ShapingPattern::AcceptanceOrder: break;
        case ShapingPattern::RisingTrend:
            passes.risingTrend(studied, TrendThreshold(upper, lower, defectFraction));
            break;
        case ShapingPattern::FallingTrend:
            passes.fallingTrend(studied, TrendThreshold(upper, lower, defectFraction));
            break;
        case ShapingPattern::LowHighBlocks:
            passes.lowHighBlocks(studied, LowerSplitLine(upper, lower), UpperSplitLine(upper, lower));
            break;
    }
}

}  // namespace MERIVO_BACKEND_NAMESPACE
}  // namespace merivo
