#include "engine/selection/measurement_selection.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/pool/on_demand_pool.h"
#include "engine/pool/sample_pool.h"
#include "engine/text/number_line_batch.h"
#include "merivo/line_texts.h"
#include "merivo/number_text.h"
#include "merivo/task_error.h"
#include "recording_view.h"
#include "support/control_operations.h"

namespace merivo {
namespace {

using testing_support::OperationNumbered;
using testing_support::RecordingView;

struct BandCase {
    float candidate;
    bool goodPhase;
    bool defectPhase;
};

TEST(IsAccepted, BandEdgesWithLimitsSixAndFour) {
    const SelectionLimits limits{6, 4, 0};
    const BandCase cases[] = {
        {5, true, false},     {6, true, true},      {4, true, false},      {2, false, true},     {8, false, false},
        {7.99f, false, true}, {3.99f, false, true}, {1.99f, false, false}, {6.01f, false, true}, {0, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsAccepted(c.candidate, limits, false), c.goodPhase) << c.candidate;
        EXPECT_EQ(IsAccepted(c.candidate, limits, true), c.defectPhase) << c.candidate;
    }
}

TEST(IsAccepted, BandEdgesAreNotRoundedToSingle) {
    // 2U - L = 2^25 + 1, which rounded to single would be 2^25 itself.
    const SelectionLimits limits{16777218.0f, 3.0f, 0};
    ASSERT_EQ(static_cast<float>(Extended(2) * 16777218.0f - 3.0f), 33554432.0f);
    EXPECT_TRUE(IsAccepted(33554432.0f, limits, true));
    EXPECT_FALSE(IsAccepted(33554436.0f, limits, true));
}

TEST(IsAccepted, EqualLimitsAcceptOnlyInTheGoodPhase) {
    const SelectionLimits limits{0, 0, 0};
    EXPECT_TRUE(IsAccepted(0, limits, false));
    EXPECT_FALSE(IsAccepted(0, limits, true));
}

TEST(SettledValue, AlternatesWithTheAcceptanceIndex) {
    EXPECT_EQ(SettledValue(5, 0), static_cast<float>(Extended(5) - Extended(5) * Extended(0.1)));
    EXPECT_EQ(SettledValue(5, 1), static_cast<float>(Extended(5) + Extended(5) * Extended(0.1)));
    EXPECT_EQ(FormatNumberText(SettledValue(5, 0), "."), "4.5");
    EXPECT_EQ(FormatNumberText(SettledValue(5, 1), "."), "5.5");
    EXPECT_EQ(SettledValue(5, 2), SettledValue(5, 0));
}

TEST(SelectMeasurements, SkipsIndexZeroAndFillsGoodThenDefective) {
    // index:             0    1    2    3    4    5    6    7
    const std::vector<float> pool = {5.0f, 9.0f, 5.5f, 3.0f, 4.5f, 7.0f, 6.0f, 5.0f};
    std::vector<float> studied(3), settled(3);
    RecordingView view;
    SelectMeasurements(pool, {6, 4, 2}, studied, settled, view, ".");
    // Good: 5.5 (index 2), 4.5 (index 4); then a defect: 7 (index 5); the
    // rejected 3 at index 3 is never reconsidered.
    EXPECT_EQ(studied, (std::vector<float>{5.5f, 4.5f, 7.0f}));
    EXPECT_EQ(settled, (std::vector<float>{SettledValue(5.5f, 0), SettledValue(4.5f, 1), SettledValue(7.0f, 2)}));
    EXPECT_EQ(view.settled,
              (std::vector<std::string>{FormatNumberText(settled[0], "."), FormatNumberText(settled[1], "."),
                                        FormatNumberText(settled[2], ".")}));
}

TEST(SelectMeasurements, ExhaustionKeepsTheLinesAcceptedSoFar) {
    const std::vector<float> pool = {5.0f, 5.0f, 5.0f, 9.0f};
    std::vector<float> studied(3), settled(3);
    RecordingView view;
    EXPECT_THROW(SelectMeasurements(pool, {6, 4, 3}, studied, settled, view, "."), TaskError);
    EXPECT_EQ(view.settled.size(), 2u);
}

// A window that takes the settled lines a batch at a time.
class BatchView : public RecordingView {
public:
    std::vector<LineTexts> batches;
    void AppendSettledLines(const LineTexts& lines) override { batches.push_back(lines); }
};

LineTexts Joined(const std::vector<LineTexts>& batches) {
    LineTexts all;
    for (const LineTexts& batch : batches) all.Append(batch);
    return all;
}

// A pool of `accepted` good values at 1, 2, 3, ... and then only values
// outside the limits: the selection accepts them all and the defects run out.
std::vector<float> GoodValuesThenNothing(int accepted) {
    std::vector<float> pool = {0.0f};
    for (int k = 1; k <= accepted; ++k) pool.push_back(static_cast<float>(k));
    pool.resize(pool.size() + 100, 1e30f);
    return pool;
}

TEST(SelectMeasurements, TheSettledLinesReachTheWindowInBatchesInTheirOrder) {
    constexpr std::size_t kBatch = SettledLineBatch::kLines;
    for (const std::size_t count : {std::size_t{1}, kBatch - 1, kBatch, kBatch + 1, 3 * kBatch + 5}) {
        const std::vector<float> pool = GoodValuesThenNothing(static_cast<int>(count));
        std::vector<float> studied(count), settled(count);
        BatchView view;
        SelectMeasurements(pool, {1e9f, 0, static_cast<std::int32_t>(count)}, studied, settled, view, ",");
        LineTexts expected;
        for (const float value : settled) expected.Append(FormatNumberText(value, ","));
        EXPECT_EQ(Joined(view.batches), expected) << count;
        EXPECT_EQ(view.batches.size(), (count + kBatch - 1) / kBatch) << count;
        EXPECT_TRUE(view.settled.empty()) << "no line one at a time";
    }
}

TEST(SelectMeasurements, ThePoolRunningOutHandsOverEveryLineAcceptedBeforeIt) {
    constexpr std::size_t kAccepted = SettledLineBatch::kLines + 300;
    const std::vector<float> pool = GoodValuesThenNothing(static_cast<int>(kAccepted));
    std::vector<float> studied(kAccepted + 1), settled(kAccepted + 1);
    BatchView view;
    EXPECT_THROW(SelectMeasurements(pool, {1e9f, 0, static_cast<std::int32_t>(kAccepted)}, studied, settled, view, "."),
                 TaskError);
    const LineTexts lines = Joined(view.batches);
    ASSERT_EQ(lines.Size(), kAccepted);
    EXPECT_EQ(lines[kAccepted - 1], FormatNumberText(settled[kAccepted - 1], "."));
}

TEST(SelectMeasurements, ACountOfZeroGoodValuesStartsWithDefects) {
    const std::vector<float> pool = {7.0f, 5.0f, 7.0f, 3.0f};
    std::vector<float> studied(2), settled(2);
    RecordingView view;
    SelectMeasurements(pool, {6, 4, 0}, studied, settled, view, ",");
    EXPECT_EQ(studied, (std::vector<float>{7.0f, 3.0f}));
    EXPECT_EQ(view.settled[0], "6,30000019073486");  // 7 - 0.7 in single
}

TEST(PhaseCanAccept, OnlyWhenTheBandAndTheRangeShareAValue) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        SelectionLimits limits;
        SampleRange range;
        bool goodPhase;
        bool defectPhase;
    };
    const Case cases[] = {
        {"ordinary limits", {6, 4, 1}, {0, 10}, true, true},
        {"upper below lower: every band empty", {-120, -80, 1}, {-200, 0}, false, false},
        {"equal limits: only the good band, a point", {0, 0, 1}, {0, 0}, true, false},
        {"equal limits outside the range", {1, 1, 1}, {0, 0}, false, false},
        {"range above the upper defect band", {6, 4, 1}, {8.5, 20}, false, false},
        {"range at the upper band's open end", {6, 4, 1}, {8, 9}, false, false},
        {"range just inside the upper band", {6, 4, 1}, {7.99, 9}, false, true},
        {"range at the upper limit: both phases", {6, 4, 1}, {6, 6}, true, true},
        {"range below the lower defect band", {6, 4, 1}, {-5, 1.5}, false, false},
        {"range at the lower band's closed end", {6, 4, 1}, {-5, 2}, false, true},
        {"range at the lower limit: good only", {6, 4, 1}, {4, 4}, true, false},
        {"range inside the good band", {6, 4, 1}, {4.5, 5.5}, true, false},
        {"a limit that is not a number proves nothing", {nan, 4, 1}, {100, 200}, true, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PhaseCanAccept(c.range, c.limits, false), c.goodPhase) << c.name;
        EXPECT_EQ(PhaseCanAccept(c.range, c.limits, true), c.defectPhase) << c.name;
    }
}

// The singles of the range near both ends, where the band edges lie, and a
// thousand between them.
std::vector<float> SinglesOf(const SampleRange& range) {
    std::vector<float> singles;
    const auto lowest = static_cast<float>(range.lowest);
    const auto highest = static_cast<float>(range.highest);
    float up = lowest, down = highest;
    for (int k = 0; k < 100000 && up <= highest; ++k, up = std::nextafter(up, highest + 1)) singles.push_back(up);
    for (int k = 0; k < 100000 && down >= lowest; ++k, down = std::nextafter(down, lowest - 1)) singles.push_back(down);
    for (int k = 0; k <= 1000; ++k)
        singles.push_back(static_cast<float>(range.lowest + (range.highest - range.lowest) * k / 1000));
    return singles;
}

TEST(PhaseCanAccept, NoSingleOfTheRangeIsAcceptedWhereItSaysNoneCanBe) {
    const SelectionLimits limitSets[] = {{6, 4, 1}, {0, 0, 1}, {-120, -80, 1}, {16777218.0f, 3.0f, 1}};
    const SampleRange ranges[] = {{0, 10}, {8, 9}, {-3, 1.5}, {33554436.0, 33554440.0}, {6, 6}, {-200, 0}};
    int proofs = 0;
    for (const SelectionLimits& limits : limitSets) {
        for (const SampleRange& range : ranges) {
            for (const bool defectPhase : {false, true}) {
                if (PhaseCanAccept(range, limits, defectPhase)) continue;
                ++proofs;
                for (const float v : SinglesOf(range)) {
                    ASSERT_FALSE(IsAccepted(v, limits, defectPhase))
                        << v << " in [" << static_cast<double>(range.lowest) << ", "
                        << static_cast<double>(range.highest) << "], limits " << limits.upper << " and " << limits.lower
                        << (defectPhase ? ", defect phase" : ", good phase");
                }
            }
        }
    }
    EXPECT_GT(proofs, 10);  // the table holds proofs to check, not only ranges that meet the bands
}

// The scan with and without the proof, on samples computed as it reads them.
struct ProvenScanCase {
    const char* name;
    float nominal;
    SelectionLimits limits;
    std::int32_t count;
    std::size_t acceptedBeforeTheEnd;
};

TEST(SelectMeasurements, EndsAtOnceWhereNoSampleCanBeAcceptedWithTheWholeScansResult) {
    const ProvenScanCase cases[] = {
        {"negative nominal", -5, {-6, -4, 50}, 50, 0},
        {"negative nominal, all defects", -5, {-6, -4, 0}, 50, 0},
        {"nominal zero, all defects", 0, {0, 0, 0}, 50, 0},
        {"nominal zero: the good values, then no defect", 0, {0, 0, 45}, 50, 45},
    };
    for (const ProvenScanCase& c : cases) {
        const std::int32_t poolLength = c.count * 1000;
        std::string wholeFailure, provenFailure;
        RecordingView wholeView, provenView;
        std::vector<float> wholeStudied(c.count), wholeSettled(c.count), provenStudied(c.count), provenSettled(c.count);
        OnDemandSamplePool wholePool(OperationNumbered(1), 2416005272u, c.nominal, poolLength);
        OnDemandSamplePool provenPool(OperationNumbered(1), 2416005272u, c.nominal, poolLength);
        try {
            SelectMeasurements(wholePool, c.limits, wholeStudied, wholeSettled, wholeView, ".");
        } catch (const TaskError& error) {
            wholeFailure = error.what();
        }
        try {
            SelectMeasurements(provenPool, c.limits, provenStudied, provenSettled, provenView, ".",
                               SampleRangeFor(c.nominal));
        } catch (const TaskError& error) {
            provenFailure = error.what();
        }
        EXPECT_EQ(wholePool.ComputedCount(), poolLength - 1) << c.name;  // every candidate; index 0 is none
        EXPECT_EQ(provenFailure, wholeFailure) << c.name;
        EXPECT_NE(provenFailure.find("отобрано только " + std::to_string(c.acceptedBeforeTheEnd) + " "),
                  std::string::npos)
            << provenFailure;
        EXPECT_EQ(provenView.settled, wholeView.settled) << c.name;
        EXPECT_EQ(provenView.settled.size(), c.acceptedBeforeTheEnd) << c.name;
        EXPECT_EQ(provenStudied, wholeStudied) << c.name;
        EXPECT_EQ(provenSettled, wholeSettled) << c.name;
        // Only the samples before the hopeless phase were computed.
        if (c.acceptedBeforeTheEnd == 0) EXPECT_EQ(provenPool.ComputedCount(), 0) << c.name;
        else EXPECT_LT(provenPool.ComputedCount(), poolLength / 100) << c.name;
    }
}

TEST(SelectMeasurements, WithTheProofAPoolThatCanYieldRunsAsBefore) {
    // Index:                 0     1     2     3     4     5     6     7
    const std::vector<float> pool = {5.0f, 9.0f, 5.5f, 3.0f, 4.5f, 7.0f, 6.0f, 5.0f};
    std::vector<float> studied(3), settled(3);
    RecordingView view;
    SelectMeasurements(pool, {6, 4, 2}, studied, settled, view, ".", SampleRangeFor(5.0f));
    EXPECT_EQ(studied, (std::vector<float>{5.5f, 4.5f, 7.0f}));
}

}  // namespace
}  // namespace merivo
