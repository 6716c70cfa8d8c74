#include "merivo/control_chart_analysis.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "analysis/printed_digits.h"
#include "merivo/task.h"
#include "recording_view.h"
#include "support/control_operations.h"

namespace merivo {
namespace {

using testing_support::OperationNumbered;

using testing_support::PrintedDigits;

// NIST/SEMATECH e-Handbook of Statistical Methods, section 6.3.2.2
// "Individuals Control Charts" (https://www.itl.nist.gov/div898/handbook/pmc/section3/pmc322.htm):
// the flow rate of the first 10 batches of a new process. The handbook prints
// x̄ = 50.81, MR̄ = 1.8778, UCL = 55.8041 and LCL = 45.8159, and finds the
// process in control on both charts.
TEST(ControlChartAnalysis, HandbookFlowRateExample) {
    const std::vector<double> flowRate = {49.6, 47.6, 49.9, 51.3, 47.8, 51.2, 52.6, 52.4, 53.6, 52.1};
    const ControlChartAnalysis analysis = AnalyseControlChart(flowRate, 60.0, 40.0);
    ASSERT_TRUE(analysis.limits);
    const IndividualsLimits& limits = *analysis.limits;
    EXPECT_EQ(PrintedDigits(limits.centre, 2), 50.81);
    EXPECT_EQ(PrintedDigits(limits.meanMovingRange, 4), 1.8778);
    EXPECT_EQ(PrintedDigits(limits.upper, 4), 55.8041);
    EXPECT_EQ(PrintedDigits(limits.lower, 4), 45.8159);

    EXPECT_TRUE(analysis.breaks.Of(NelsonRule::BeyondThreeSigma).empty());
    ASSERT_EQ(analysis.movingRanges.size(), 9u);
    EXPECT_LT(*std::max_element(analysis.movingRanges.begin(), analysis.movingRanges.end()), limits.movingRangeUpper);
}

// D. C. Montgomery and G. C. Runger, "Applied Statistics and Probability for
// Engineers", 3rd ed., Wiley, section 16-6, Table 16-3 "Chemical process
// concentration measurements" (p. 617): 20 observations with their moving
// ranges; x̄ = 99.1, mr̄ = 2.59, and no indication of an out-of-control
// condition. The book's limits, UCL = 105.99 and LCL = 92.21, are worked out
// from x̄ and mr̄ as printed; from the unrounded figures (x̄ = 99.095,
// mr̄ = 2.5895) the upper one is 105.982.
TEST(ControlChartAnalysis, TextbookConcentrationTable) {
    const std::vector<double> concentration = {102.0, 94.8, 98.3,  98.4, 102.0, 98.5, 99.0,  97.7,  100.0, 98.1,
                                               101.3, 98.7, 101.1, 98.4, 97.0,  96.7, 100.3, 101.4, 97.2,  101.0};
    const std::vector<double> printedRanges = {7.2, 3.5, 0.1, 3.6, 3.5, 0.5, 1.3, 2.3, 1.9, 3.2,
                                               2.6, 2.4, 2.7, 1.4, 0.3, 3.6, 1.1, 4.2, 3.8};
    const ControlChartAnalysis analysis = AnalyseControlChart(concentration, 110.0, 90.0);
    ASSERT_TRUE(analysis.limits);
    EXPECT_EQ(PrintedDigits(analysis.limits->centre, 1), 99.1);
    EXPECT_EQ(PrintedDigits(analysis.limits->meanMovingRange, 2), 2.59);
    const IndividualsLimits printed = ControlLimitsFrom(99.1, 2.59);
    EXPECT_EQ(PrintedDigits(printed.upper, 2), 105.99);
    EXPECT_EQ(PrintedDigits(printed.lower, 2), 92.21);
    EXPECT_NEAR(analysis.limits->upper, printed.upper, 0.01);
    EXPECT_NEAR(analysis.limits->lower, printed.lower, 0.01);

    ASSERT_EQ(analysis.movingRanges.size(), printedRanges.size());
    for (std::size_t k = 0; k < printedRanges.size(); ++k) {
        EXPECT_EQ(PrintedDigits(analysis.movingRanges[k], 1), printedRanges[k])
            << "moving range of observation " << k + 2;
    }
    EXPECT_TRUE(analysis.breaks.Of(NelsonRule::BeyondThreeSigma).empty());
}

// NIST Statistical Reference Datasets, univariate summary statistics
// (https://www.itl.nist.gov/div898/strd/univ/homepage.html), certified sample
// standard deviations of data with a large common offset. NumAcc3's values
// (1000000.1 and so on) have no exact binary form, and the error of their
// doubles is about a billionth of the spread: nine digits are what the data
// themselves carry.
TEST(ControlChartAnalysis, ReferenceDatasetsStandardDeviation) {
    const std::vector<double> numAcc1 = {10000001.0, 10000003.0, 10000002.0};
    const ControlChartAnalysis first = AnalyseControlChart(numAcc1, 0.0, 0.0);
    ASSERT_TRUE(first.standardDeviation);
    EXPECT_EQ(first.limits->centre, 10000002.0);
    EXPECT_EQ(*first.standardDeviation, 1.0);

    std::vector<double> numAcc3 = {1000000.2};
    for (int k = 0; k < 500; ++k) {
        numAcc3.push_back(1000000.1);
        numAcc3.push_back(1000000.3);
    }
    const ControlChartAnalysis third = AnalyseControlChart(numAcc3, 0.0, 0.0);
    ASSERT_TRUE(third.standardDeviation);
    EXPECT_NEAR(third.limits->centre, 1000000.2, 1e-9);
    EXPECT_NEAR(*third.standardDeviation, 0.1, 1e-9);
}

// A run of the task generation with the default limits and no defects, its
// studied series as the chart receives it.
struct ChartedRun {
    std::vector<float> series;
    float upper, lower;
};

ChartedRun RunOperation(int operation) {
    testing_support::RecordingView view;
    view.limitsKnown = false;
    view.controlOperation = OperationNumbered(operation);
    RunTask(view);
    return {view.chartSeries, view.chartUpper, view.chartLower};
}

TEST(ControlChartAnalysis, ARisingTrendBreaksTheTrendRule) {
    const ChartedRun run = RunOperation(2);
    ASSERT_EQ(run.series.size(), 100u);
    const ControlChartAnalysis analysis = AnalyseControlChart(run.series, run.upper, run.lower);
    // Without defects the trend pass sorts the series, so every point from the
    // sixth on ends a rise of six, unless it repeats the value before it.
    const auto& trend = analysis.breaks.Of(NelsonRule::Trend);
    EXPECT_GT(trend.size(), run.series.size() / 2);
    EXPECT_EQ(trend.back(), run.series.size() - 1);
    // A sorted series also lies first below, then above the centre line.
    EXPECT_FALSE(analysis.breaks.Of(NelsonRule::RunOnOneSide).empty());
}

TEST(ControlChartAnalysis, LowAndHighBlocksBreakTheRunRule) {
    const ChartedRun run = RunOperation(4);
    const ControlChartAnalysis analysis = AnalyseControlChart(run.series, run.upper, run.lower);
    ASSERT_TRUE(analysis.limits);
    const auto& runs = analysis.breaks.Of(NelsonRule::RunOnOneSide);
    const auto lowRun =
        std::find_if(runs.begin(), runs.end(), [&](std::size_t i) { return run.series[i] < analysis.limits->centre; });
    const auto highRun =
        std::find_if(runs.begin(), runs.end(), [&](std::size_t i) { return run.series[i] > analysis.limits->centre; });
    ASSERT_NE(lowRun, runs.end()) << "the block of low values";
    ASSERT_NE(highRun, runs.end()) << "the block of high values";
    EXPECT_LT(*lowRun, *highRun);
    // The same series in the order of acceptance breaks no such rule as often.
    const ChartedRun unshaped = RunOperation(1);
    const ControlChartAnalysis plain = AnalyseControlChart(unshaped.series, unshaped.upper, unshaped.lower);
    EXPECT_LT(plain.breaks.Of(NelsonRule::RunOnOneSide).size(), runs.size());
}

TEST(ControlChartAnalysis, ShortSeriesHaveNoLimits) {
    const ControlChartAnalysis none = AnalyseControlChart(std::vector<double>{}, 1.0, 0.0);
    EXPECT_EQ(none.count, 0u);
    EXPECT_FALSE(none.limits);
    EXPECT_FALSE(none.counted);

    const ControlChartAnalysis one = AnalyseControlChart(std::vector<double>{2.0}, 1.0, 0.0);
    EXPECT_EQ(one.count, 1u);
    EXPECT_FALSE(one.limits);
    EXPECT_FALSE(one.standardDeviation);
    EXPECT_FALSE(one.capability.cp);
    ASSERT_TRUE(one.counted);
    EXPECT_EQ(one.counted->above, 1.0);
}

TEST(ControlChartAnalysis, ASeriesWithANonFiniteValueHasNoFigures) {
    for (const double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        const ControlChartAnalysis analysis = AnalyseControlChart(std::vector<double>{1.0, bad, 2.0}, 3.0, 0.0);
        EXPECT_EQ(analysis.count, 3u);
        EXPECT_FALSE(analysis.limits);
        EXPECT_FALSE(analysis.counted);
        EXPECT_TRUE(analysis.movingRanges.empty());
    }
}

TEST(ControlChartAnalysis, AConstantSeriesHasLimitsOnItsValueAndNoCapability) {
    const std::vector<float> constant(60, 5.25f);
    const ControlChartAnalysis analysis = AnalyseControlChart(constant, 6.0f, 4.0f);
    ASSERT_TRUE(analysis.limits);
    EXPECT_EQ(analysis.limits->centre, 5.25);
    EXPECT_EQ(analysis.limits->sigma, 0.0);
    EXPECT_EQ(analysis.limits->upper, 5.25);
    EXPECT_EQ(analysis.limits->lower, 5.25);
    EXPECT_EQ(*analysis.standardDeviation, 0.0);
    EXPECT_FALSE(analysis.capability.cp);
    EXPECT_FALSE(analysis.capability.pp);
    for (const auto& points : analysis.breaks.points) EXPECT_TRUE(points.empty());
    EXPECT_EQ(analysis.counted->outside, 0.0);
}

TEST(ControlChartAnalysis, CapabilityComesFromTheSeriesOwnFigures) {
    // 10, 12, 10, 12, …: x̄ = 11, MR̄ = 2, σ̂ = 2 / 1.128; s is a little above 1.
    std::vector<double> series(50);
    for (std::size_t k = 0; k < series.size(); ++k) series[k] = k % 2 == 0 ? 10.0 : 12.0;
    const ControlChartAnalysis analysis = AnalyseControlChart(series, 17.0, 5.0);
    ASSERT_TRUE(analysis.capability.cp && analysis.capability.pp);
    EXPECT_DOUBLE_EQ(analysis.limits->centre, 11.0);
    EXPECT_DOUBLE_EQ(analysis.limits->meanMovingRange, 2.0);
    EXPECT_DOUBLE_EQ(*analysis.capability.cp, 12.0 / (6.0 * 2.0 / 1.128));
    EXPECT_DOUBLE_EQ(*analysis.standardDeviation, std::sqrt(50.0 / 49.0));
    EXPECT_DOUBLE_EQ(*analysis.capability.pp, 12.0 / (6.0 * std::sqrt(50.0 / 49.0)));
    EXPECT_EQ(analysis.counted->outside, 0.0);
    // Every point alternates: rule 4 from the fourteenth point on.
    EXPECT_EQ(analysis.breaks.Of(NelsonRule::Alternation).front(), 13u);
}

}  // namespace
}  // namespace merivo
