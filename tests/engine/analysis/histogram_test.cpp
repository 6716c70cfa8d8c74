#include "merivo/histogram.h"

#include <cmath>
#include <limits>
#include <numeric>
#include <vector>

#include <gtest/gtest.h>

namespace merivo {
namespace {

using Counts = std::vector<std::size_t>;

TEST(Histogram, BinsOfEqualWidthTheLastOneClosed) {
    // 0 … 10 in 5 bins of width 2: [0, 2) [2, 4) [4, 6) [6, 8) [8, 10].
    const std::vector<double> series = {0.0, 1.9, 2.0, 3.0, 5.0, 7.99, 8.0, 10.0, 10.0};
    const Histogram h = MakeHistogram(series, 5);
    EXPECT_EQ(h.low, 0.0);
    EXPECT_EQ(h.width, 2.0);
    EXPECT_EQ(h.counts, (Counts{2, 2, 1, 1, 3}));
    EXPECT_EQ(h.Edge(5), 10.0);
}

TEST(Histogram, EveryFiniteValueLandsInABin) {
    std::vector<double> series;
    series.reserve(1001);
    for (int k = 0; k < 1000; ++k) series.push_back(std::sin(0.37 * k) * 3.3 + 0.1 * k);
    series.push_back(std::numeric_limits<double>::quiet_NaN());
    const Histogram h = MakeHistogram(series, 17);
    ASSERT_EQ(h.counts.size(), 17u);
    EXPECT_EQ(std::accumulate(h.counts.begin(), h.counts.end(), std::size_t{0}), 1000u);
}

TEST(Histogram, EqualValuesGiveOneBinAroundThem) {
    const Histogram h = MakeHistogram(std::vector<double>(7, 4.5), 10);
    EXPECT_EQ(h.low, 4.0);
    EXPECT_EQ(h.width, 1.0);
    EXPECT_EQ(h.counts, (Counts{7}));
    EXPECT_TRUE(MakeHistogram(std::vector<double>{}, 10).counts.empty());
}

TEST(Histogram, SuggestedBinCounts) {
    const std::pair<std::size_t, std::size_t> cases[] = {{1, 5}, {50, 7}, {100, 10}, {1000, 32}, {100000, 40}};
    for (const auto& [count, bins] : cases) EXPECT_EQ(SuggestedBinCount(count), bins) << count << " values";
}

TEST(Histogram, TheNormalCurveHoldsTheWholeCountUnderIt) {
    // Summed over 1200 bins of width 0.02 (a tenth of sd), 60 sd to either side.
    double total = 0.0;
    for (int k = -600; k < 600; ++k) total += NormalCurveHeight(10.0 + 0.02 * (k + 0.5), 10.0, 0.2, 500, 0.02);
    EXPECT_NEAR(total, 500.0, 1e-6);
    // At the mean: count · width / (sd √(2π)).
    EXPECT_NEAR(NormalCurveHeight(10.0, 10.0, 0.2, 500, 0.02), 500 * 0.02 / (0.2 * 2.5066282746), 1e-6);
}

}  // namespace
}  // namespace merivo
