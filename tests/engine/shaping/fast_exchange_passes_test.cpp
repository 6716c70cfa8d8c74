// The fast exchange passes against the step-by-step ones: the same series in,
// the same bits out, on realistic series for every defect percentage and on
// series built to hit the corners of the fast passes (equal values, both
// zeros, values exactly at the threshold and one float step around it, block
// boundaries, long strictly rising or falling stretches).

#include "engine/shaping/fast_exchange_passes.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <random>
#include <sstream>
#include <vector>

#include <gtest/gtest.h>

#include "engine/fpu/floating_point_environment.h"
#include "engine/limits/tolerance_limits.h"
#include "engine/pool/on_demand_pool.h"
#include "engine/pool/sample_pool.h"
#include "engine/seed/name_seed.h"
#include "engine/selection/measurement_selection.h"
#include "engine/shaping/pattern_shaping.h"
#include "merivo/basic_task_view.h"
#include "support/control_operations.h"

namespace merivo {
namespace {

using testing_support::OperationNumbered;

using Series = std::vector<float>;

std::vector<std::uint32_t> Bits(const Series& series) {
    std::vector<std::uint32_t> bits;
    for (const float v : series) bits.push_back(std::bit_cast<std::uint32_t>(v));
    return bits;
}

std::string Describe(const Series& series) {
    std::ostringstream text;
    text.precision(9);
    const std::size_t shown = std::min<std::size_t>(series.size(), 40);
    for (std::size_t k = 0; k < shown; ++k) text << series[k] << (std::signbit(series[k]) ? "(-) " : " ");
    if (shown < series.size()) text << "... (" << series.size() << " values)";
    return text.str();
}

// Runs one operation's passes both ways on copies of the series and expects
// the same bits.
void ExpectSameOrder(const Series& input, int operation, Extended threshold, float lowerLine, float upperLine,
                     const std::string& what) {
    Series stepByStep = input;
    Series fast = input;
    switch (operation) {
        case 2:
            RisingTrendPass(stepByStep, threshold);
            FastRisingTrendPass(fast, threshold);
            break;
        case 3:
            FallingTrendPass(stepByStep, threshold);
            FastFallingTrendPass(fast, threshold);
            break;
        default:
            LowHighBlocksPasses(stepByStep, lowerLine, upperLine);
            FastLowHighBlocksPasses(fast, lowerLine, upperLine);
            break;
    }
    ASSERT_EQ(Bits(fast), Bits(stepByStep))
        << what << ", operation " << operation << ", threshold " << static_cast<double>(threshold) << ", lines "
        << lowerLine << " " << upperLine << ", n " << input.size() << "\ninput: " << Describe(input)
        << "\nstep by step: " << Describe(stepByStep) << "\nfast: " << Describe(fast);
}

float Uniform(std::mt19937& rng, float from, float to) { return std::uniform_real_distribution<float>(from, to)(rng); }

// A studied series as the selection leaves it: the good values within the
// limits, then the defective ones in the bands outside them; the limits and
// band edges themselves among them.
Series SelectedLikeSeries(std::mt19937& rng, std::size_t n, float upper, float lower, int defectPercent) {
    const auto defects = static_cast<std::size_t>(std::ceil(static_cast<double>(n) * defectPercent / 100.0));
    const float lowEdge = static_cast<float>(Extended(2) * lower - upper);
    const float highEdge = static_cast<float>(Extended(2) * upper - lower);
    Series series;
    for (std::size_t k = 0; k < n - defects; ++k) {
        const unsigned pick = rng() % 50;
        series.push_back(pick == 0 ? lower : pick == 1 ? upper : Uniform(rng, lower, upper));
    }
    for (std::size_t k = 0; k < defects; ++k) {
        const unsigned pick = rng() % 20;
        if (pick == 0) series.push_back(lowEdge);
        else if (pick == 1) series.push_back(upper);
        else if (rng() % 2 == 0) series.push_back(Uniform(rng, lowEdge, lower));
        else series.push_back(Uniform(rng, upper, highEdge));
    }
    return series;
}

struct Limits {
    const char* name;
    Extended nominal;
    bool known;
    int upperPercent, lowerPercent;
};

const Limits kRealisticLimits[] = {
    {"nominal 100, limits unknown", 100, false, 0, 0},     {"nominal 5, 10 and 5 percent", 5, true, 10, 5},
    {"nominal 7, limits unknown", 7, false, 0, 0},         {"nominal 123456, 1 and 3 percent", 123456, true, 1, 3},
    {"nominal 1, 100 and 100 percent", 1, true, 100, 100},
};

TEST(FastExchangePasses, EveryDefectPercentageWithRealisticLimits) {
    RunEnvironment fpu;
    std::mt19937 rng(20240611);
    for (const Limits& limits : kRealisticLimits) {
        const ToleranceLimits l =
            ComputeToleranceLimits(limits.nominal, limits.known, limits.upperPercent, limits.lowerPercent);
        for (int percent = 0; percent <= 100; ++percent) {
            const std::size_t n = 50 + rng() % 300;
            const Series series = SelectedLikeSeries(rng, n, l.upper, l.lower, percent);
            const Extended threshold = TrendThreshold(l.upper, l.lower, ComputeDefectFraction(percent));
            const std::string what = std::string(limits.name) + ", " + std::to_string(percent) + " percent";
            for (int operation = 2; operation <= 4; ++operation) {
                ExpectSameOrder(series, operation, threshold, LowerSplitLine(l.upper, l.lower),
                                UpperSplitLine(l.upper, l.lower), what);
            }
        }
    }
}

// Series whose shapes are hard on the fast passes; each generator gets the
// size and the random source.
struct Shape {
    const char* name;
    std::function<Series(std::mt19937&, std::size_t)> make;
};

const Shape kShapes[] = {
    {"few distinct values",
     [](std::mt19937& rng, std::size_t n) {
         Series s(n);
         for (float& v : s) v = static_cast<float>(rng() % 5);
         return s;
     }},
    {"both zeros among small values",
     [](std::mt19937& rng, std::size_t n) {
         const float values[] = {-0.0f, 0.0f, -0.0f, 0.0f, 1.0f, -1.0f, 0.5f, 2.0f, -2.0f};
         Series s(n);
         for (float& v : s) v = values[rng() % 9];
         return s;
     }},
    {"both zeros in rising stretches",
     [](std::mt19937& rng, std::size_t n) {
         Series s(n);
         for (std::size_t k = 0; k < n; ++k) {
             s[k] = (k % 7 == 3) ? ((rng() % 2) ? -0.0f : 0.0f) : static_cast<float>(k % 11) - 5.0f;
         }
         return s;
     }},
    {"rising",
     [](std::mt19937&, std::size_t n) {
         Series s(n);
         for (std::size_t k = 0; k < n; ++k) s[k] = static_cast<float>(k) * 0.25f;
         return s;
     }},
    {"falling",
     [](std::mt19937&, std::size_t n) {
         Series s(n);
         for (std::size_t k = 0; k < n; ++k) s[k] = static_cast<float>(n - k) * 0.25f;
         return s;
     }},
    {"saw teeth",
     [](std::mt19937&, std::size_t n) {
         Series s(n);
         for (std::size_t k = 0; k < n; ++k) s[k] = static_cast<float>(k % 70);
         return s;
     }},
    {"random magnitudes and signs, subnormal ones too",
     [](std::mt19937& rng, std::size_t n) {
         Series s(n);
         for (float& v : s) {
             const float mantissa = Uniform(rng, 1.0f, 2.0f);
             const int exponent = static_cast<int>(rng() % 280) - 150;
             v = std::ldexp(mantissa, exponent) * ((rng() % 2) ? 1.0f : -1.0f);
         }
         return s;
     }},
    {"all equal", [](std::mt19937&, std::size_t n) { return Series(n, 3.0f); }},
};

TEST(FastExchangePasses, AdversarialSeries) {
    RunEnvironment fpu;
    std::mt19937 rng(7);
    const Extended thresholds[] = {0, 0.5, 1, 3, 1e-30, 0x1p-149, 1e30};
    // Sizes around the block of 64 the trend passes skip by.
    const std::size_t sizes[] = {1, 2, 3, 50, 63, 64, 65, 127, 128, 129, 200, 700};
    for (const Shape& shape : kShapes) {
        for (const std::size_t n : sizes) {
            const Series series = shape.make(rng, n);
            for (const Extended threshold : thresholds) {
                ExpectSameOrder(series, 2, threshold, 0, 0, shape.name);
                ExpectSameOrder(series, 3, threshold, 0, 0, shape.name);
            }
            // Lines at values of the series, so that some values lie exactly on them.
            const float a = series[rng() % n];
            const float b = series[rng() % n];
            ExpectSameOrder(series, 4, 0, std::min(a, b), std::max(a, b), shape.name);
            ExpectSameOrder(series, 4, 0, std::max(a, b), std::min(a, b), shape.name);
            ExpectSameOrder(series, 4, 0, 0.0f, -0.0f, shape.name);
        }
    }
}

// Neighbouring floats of a value: the value and one step to either side.
void AddWithNeighbours(Series& series, float value) {
    series.push_back(value);
    series.push_back(std::nextafter(value, std::numeric_limits<float>::infinity()));
    series.push_back(std::nextafter(value, -std::numeric_limits<float>::infinity()));
}

TEST(FastExchangePasses, ValuesAtTheThresholdAndOneFloatStepAround) {
    RunEnvironment fpu;
    std::mt19937 rng(99);
    for (const Limits& limits : kRealisticLimits) {
        const ToleranceLimits l =
            ComputeToleranceLimits(limits.nominal, limits.known, limits.upperPercent, limits.lowerPercent);
        for (const int percent : {1, 2, 5, 7, 13, 33}) {
            const Extended threshold = TrendThreshold(l.upper, l.lower, ComputeDefectFraction(percent));
            // Pairs b and b + T (rounded both ways, and their neighbours), so
            // that many comparisons in both passes are decided by one float step.
            Series series;
            for (int k = 0; k < 40; ++k) {
                const float base = Uniform(rng, l.lower, l.upper);
                AddWithNeighbours(series, base);
                const Extended above = base + threshold;
                const Extended below = base - threshold;
                AddWithNeighbours(series, static_cast<float>(above));
                AddWithNeighbours(series, static_cast<float>(below));
            }
            std::shuffle(series.begin(), series.end(), rng);
            const std::string what = std::string(limits.name) + ", " + std::to_string(percent) + " percent";
            ExpectSameOrder(series, 2, threshold, 0, 0, what);
            ExpectSameOrder(series, 3, threshold, 0, 0, what);
            // The same for the split lines of operation 4.
            Series atLines = SelectedLikeSeries(rng, 150, l.upper, l.lower, percent);
            const float lowerLine = LowerSplitLine(l.upper, l.lower);
            const float upperLine = UpperSplitLine(l.upper, l.lower);
            for (int k = 0; k < 10; ++k) {
                AddWithNeighbours(atLines, lowerLine);
                AddWithNeighbours(atLines, upperLine);
            }
            std::shuffle(atLines.begin(), atLines.end(), rng);
            ExpectSameOrder(atLines, 4, 0, lowerLine, upperLine, what);
        }
    }
    // Thresholds and values chosen so that b + T is exactly a float.
    Series exact;
    for (int k = 0; k < 200; ++k) exact.push_back(static_cast<float>(rng() % 64) * 0.25f);
    for (const Extended threshold : std::initializer_list<Extended>{0.25, 0.5, 1.0, 2.75}) {
        ExpectSameOrder(exact, 2, threshold, 0, 0, "quarters");
        ExpectSameOrder(exact, 3, threshold, 0, 0, "quarters");
    }
}

TEST(FastExchangePasses, SeriesOfAFewThousand) {
    RunEnvironment fpu;
    std::mt19937 rng(3);
    const ToleranceLimits l = ComputeToleranceLimits(100, false, 0, 0);
    // 8000 values: 125 blocks of bounds, three levels of groups above them.
    for (const std::size_t n : {3000, 8000}) {
        for (const int percent : {0, 1, 5, 20}) {
            const Series series = SelectedLikeSeries(rng, n, l.upper, l.lower, percent);
            const Extended threshold = TrendThreshold(l.upper, l.lower, ComputeDefectFraction(percent));
            for (int operation = 2; operation <= 4; ++operation) {
                ExpectSameOrder(series, operation, threshold, LowerSplitLine(l.upper, l.lower),
                                UpperSplitLine(l.upper, l.lower), std::to_string(percent) + " percent");
            }
        }
    }
    // A threshold of 0 with both zeros present: long runs moved a place at a time.
    Series zeros = kShapes[2].make(rng, 2500);
    ExpectSameOrder(zeros, 2, 0, 0, 0, "both zeros, 2500 values");
    ExpectSameOrder(zeros, 3, 0, 0, 0, "both zeros, 2500 values");
}

// The trend passes over a tree of block bounds against the same passes with
// the bounds searched in order (the fast passes before the tree): series long
// enough for trees of several levels, in the shapes that load them most.
void ExpectSameAsBoundsInOrder(const Series& input, int operation, Extended threshold, const std::string& what) {
    Series inOrder = input;
    Series tree = input;
    if (operation == 2) {
        BoundsInOrderRisingTrendPass(inOrder, threshold);
        FastRisingTrendPass(tree, threshold);
    } else {
        BoundsInOrderFallingTrendPass(inOrder, threshold);
        FastFallingTrendPass(tree, threshold);
    }
    ASSERT_EQ(Bits(tree), Bits(inOrder)) << what << ", operation " << operation << ", n " << input.size();
}

TEST(FastExchangePasses, TreesOfSeveralLevelsAgreeWithTheBoundsInOrder) {
    RunEnvironment fpu;
    std::mt19937 rng(23);
    const ToleranceLimits l = ComputeToleranceLimits(100, false, 0, 0);
    // Around a group of 8 blocks (512 values), of 8 groups (4096 values) and
    // of 64 groups (32768 values), and a tree of five levels.
    for (const std::size_t n : {511, 512, 513, 4095, 4096, 4097, 32767, 32768, 32769, 100000}) {
        for (const int percent : {1, 5, 10}) {
            const Series series = SelectedLikeSeries(rng, n, l.upper, l.lower, percent);
            const Extended threshold = TrendThreshold(l.upper, l.lower, ComputeDefectFraction(percent));
            for (int operation = 2; operation <= 3; ++operation) {
                ExpectSameAsBoundsInOrder(series, operation, threshold, std::to_string(percent) + " percent");
            }
        }
    }
    // Rising, falling and saw-tooth series, and small magnitudes of both signs:
    // a series against its pass's direction takes about n * n / 2 exchanges,
    // so these stay at a few thousand values (80 blocks, three levels above).
    for (const std::size_t shape : {0u, 3u, 4u, 5u, 6u}) {
        const Series series = kShapes[shape].make(rng, 5100);
        for (const Extended threshold : std::initializer_list<Extended>{0.5, 3.0, 1e-30}) {
            ExpectSameAsBoundsInOrder(series, 2, threshold, kShapes[shape].name);
            ExpectSameAsBoundsInOrder(series, 3, threshold, kShapes[shape].name);
        }
    }
}

// The studied series of a whole run of a million measurements, as the
// selection gives it (Иванов Иван Иванович, nominal 100, limits unknown,
// 5 % defects), shaped both ways.
class RunOfAMillion : public testing::TestWithParam<int> {};

TEST_P(RunOfAMillion, TreeAndBoundsInOrderGiveTheSameOrder) {
    RunEnvironment fpu;
    const int operation = GetParam();
    constexpr std::int32_t kCount = 1000000;
    const ToleranceLimits l = ComputeToleranceLimits(100, false, 0, 0);
    const float defects = ComputeDefectCount(kCount, 5);
    OnDemandSamplePool pool(OperationNumbered(operation), ComputeNameSeed("Иванов", "Иван", "Иванович"), 100.0f,
                            kCount * SamplesPerMeasurement);
    Series studied(kCount), settled(kCount);
    BasicTaskView quiet;
    SelectMeasurements(pool, {l.upper, l.lower, kCount - static_cast<std::int32_t>(defects)}, studied, settled, quiet,
                       ".");
    const Extended threshold = TrendThreshold(l.upper, l.lower, ComputeDefectFraction(5));
    ExpectSameAsBoundsInOrder(studied, operation, threshold, "a run of a million");
}

INSTANTIATE_TEST_SUITE_P(Operations, RunOfAMillion, testing::Values(2, 3));

TEST(FastExchangePasses, OutsideWhatRunsProduceTheyStillAgree) {
    RunEnvironment fpu;
    const float inf = std::numeric_limits<float>::infinity();
    const float largest = std::numeric_limits<float>::max();
    const Series withInfinities = {3, inf, -1, -inf, 2, 0, inf, 5};
    const Series extremes = {largest, -largest, 0, largest, 1, -largest, -0.0f};
    for (const Extended threshold :
         std::initializer_list<Extended>{-1.0, 0.0, 2.0, ScaleByPowerOfTwo(Extended(1), 13287)}) {
        for (const Series* series : {&withInfinities, &extremes}) {
            ExpectSameOrder(*series, 2, threshold, 0, 0, "extremes");
            ExpectSameOrder(*series, 3, threshold, 0, 0, "extremes");
        }
    }
    ExpectSameOrder(withInfinities, 4, 0, 1.0f, 2.0f, "infinities");
}

TEST(FastExchangePasses, ThresholdsThatSwallowTinyValues) {
    RunEnvironment fpu;
    // With T = 1, v + T < 1 holds in extended precision for v = -2^-64 but not
    // for -2^-65 (a tie, rounded to even, to 1): the falling pass's edge lies
    // between tiny floats, billions of float steps away from 1 - T = 0.
    Series series = {1, 2, 0, -0.0f, 0.5f, 1.5f};
    for (const int exponent : {-62, -63, -64, -65, -66, -67}) {
        for (const float sign : {1.0f, -1.0f}) {
            AddWithNeighbours(series, sign * std::ldexp(1.0f, exponent));
        }
    }
    std::mt19937 rng(5);
    std::shuffle(series.begin(), series.end(), rng);
    for (const Extended threshold : std::initializer_list<Extended>{1.0, 2.0, 0.5, Extended(1) + 0x1p-63}) {
        ExpectSameOrder(series, 2, threshold, 0, 0, "tiny values");
        ExpectSameOrder(series, 3, threshold, 0, 0, "tiny values");
    }
    // Pairs decided right at that edge: c = T, and v at -c * 2^-65 (a tie,
    // not exchanged), -c * 2^-64 (exchanged) and one float step around each.
    for (const float c : {0.5f, 1.0f, 2.0f, 3.0f}) {
        for (const int exponent : {-64, -65}) {
            Series tiny;
            AddWithNeighbours(tiny, -c * std::ldexp(1.0f, exponent));
            for (const float v : tiny) {
                ExpectSameOrder({c, v}, 3, c, 0, 0, "c and a tiny v");
                ExpectSameOrder({v, c}, 3, c, 0, 0, "a tiny v and c");
                ExpectSameOrder({v, c}, 2, c, 0, 0, "a tiny v and c");
            }
        }
    }
}

TEST(FastExchangePasses, ShapeStudiedSeriesGivesTheSameOrderBothWays) {
    RunEnvironment fpu;
    std::mt19937 rng(11);
    const ToleranceLimits l = ComputeToleranceLimits(5, true, 10, 5);
    const Series series = SelectedLikeSeries(rng, 400, l.upper, l.lower, 5);
    for (const ControlOperationNumber operation : ControlOperationNumber::All()) {
        const ShapingPattern pattern = operation.Definition().pattern;
        Series stepByStep = series;
        Series fast = series;
        ShapeStudiedSeries(stepByStep, pattern, l.upper, l.lower, ComputeDefectFraction(5),
                           ShapingStrategy::StepByStep);
        ShapeStudiedSeries(fast, pattern, l.upper, l.lower, ComputeDefectFraction(5), ShapingStrategy::Fast);
        EXPECT_EQ(Bits(fast), Bits(stepByStep)) << "operation " << operation.Number();
    }
}

}  // namespace
}  // namespace merivo
