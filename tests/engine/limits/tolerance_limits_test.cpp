#include "engine/limits/tolerance_limits.h"

#include <bit>
#include <cstdint>

#include <gtest/gtest.h>

namespace merivo {
namespace {

TEST(PercentFactor, IsTheSingleNearestToOneHundredth) {
    EXPECT_EQ(std::bit_cast<std::uint32_t>(PercentFactor), 0x3C23D70Au);
    EXPECT_EQ(static_cast<double>(PercentFactor), 0.00999999977648258209228515625);
}

struct LimitsCase {
    double nominal;
    bool limitsKnown;
    double upperPercent;
    double lowerPercent;
    double upper;  // exact values of the single-precision results
    double lower;
    friend void PrintTo(const LimitsCase& c, std::ostream* os) {
        *os << "N=" << static_cast<double>(c.nominal) << (c.limitsKnown ? " known" : " default");
    }
};

class ToleranceLimitsTest : public testing::TestWithParam<LimitsCase> {};

TEST_P(ToleranceLimitsTest, WorkedExamples) {
    const auto& c = GetParam();
    const ToleranceLimits limits = ComputeToleranceLimits(c.nominal, c.limitsKnown, c.upperPercent, c.lowerPercent);
    EXPECT_EQ(static_cast<double>(limits.upper), c.upper);
    EXPECT_EQ(static_cast<double>(limits.lower), c.lower);
}

INSTANTIATE_TEST_SUITE_P(Examples, ToleranceLimitsTest,
                         testing::Values(LimitsCase{5, false, 0, 0, 6, 4},
                                         LimitsCase{7, false, 0, 0, 8.3999996185302734375, 5.599999904632568359375},
                                         LimitsCase{100, true, 10, 5, 110, 95},
                                         LimitsCase{1, true, 100, 100, 2, 0.000000022351741790771484375},
                                         LimitsCase{-100, false, 0, 0, -120, -80}, LimitsCase{0, false, 0, 0, 0, 0},
                                         // Known limits ignore nothing: 20 and 20 percent equal the default.
                                         LimitsCase{7, true, 20, 20, 8.3999996185302734375, 5.599999904632568359375}));

TEST(ToleranceLimits, UpperDeviationIsRoundedBeforeTheSumLowerIsNot) {
    // N = 16777217 is not a single: the lower side starts from single(N) =
    // 16777216, the upper side from N itself.
    const ToleranceLimits limits = ComputeToleranceLimits(16777217, true, 1, 1);
    const Extended f = PercentFactor;
    const Extended n = 16777217;
    EXPECT_EQ(limits.upper, static_cast<float>(n + static_cast<float>(n * (1 * f))));
    EXPECT_EQ(limits.lower, static_cast<float>(Extended(16777216) - n * (1 * f)));
}

struct DefectCase {
    int count;
    int percent;
    float defects;
    int goodCount;
};

TEST(DefectCount, WorkedExamples) {
    const DefectCase cases[] = {{100, 5, 5, 95},  {50, 10, 5, 45},    {73, 7, 6, 67},     {50, 3, 2, 48},
                                {100, 0, 0, 100}, {100, 100, 100, 0}, {1000, 1, 10, 990}, {55, 50, 28, 27}};
    for (const auto& c : cases) {
        const float defects = ComputeDefectCount(c.count, c.percent);
        EXPECT_EQ(defects, c.defects) << c.count << " x " << c.percent << "%";
        EXPECT_EQ(c.count - static_cast<int>(defects), c.goodCount);
    }
}

TEST(DefectFraction, IsThePercentTimesTheFactorInSingle) {
    EXPECT_EQ(ComputeDefectFraction(5), static_cast<float>(Extended(5) * 0.00999999977648258209228515625));
    EXPECT_EQ(ComputeDefectFraction(0), 0.0f);
    EXPECT_EQ(ComputeDefectFraction(100), static_cast<float>(Extended(0.999999977648258209228515625)));
}

}  // namespace
}  // namespace merivo
