// The run's steps through a recording window, and the run on its fast paths
// (parallel pool, samples on demand, fast passes) against the plain run.

#include <bit>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/fpu/has_x87.h"
#if MERIVO_HAS_X87
#include "engine/fpu/x87.h"
#endif
#include "engine/pool/sample_pool.h"
#include "merivo/line_texts.h"
#include "merivo/number_text.h"
#include "merivo/task.h"
#include "merivo/task_error.h"
#include "recording_view.h"
#include "same_bits.h"
#include "support/control_operations.h"

namespace merivo {
namespace {

using testing_support::OperationNumbered;

using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::StartsWith;
using testing_support::Bits;
using testing_support::RecordingView;

// A view that will run through: names a, b, c, nominal 5, limits unknown.
RecordingView CompleteRunView(const char* count = "100", const char* defects = "5") {
    RecordingView view;
    view.fields[InputField::Surname] = "a";
    view.fields[InputField::FirstName] = "b";
    view.fields[InputField::Patronymic] = "c";
    view.fields[InputField::MeasurementCount] = count;
    view.fields[InputField::DefectPercent] = defects;
    view.limitsKnown = false;
    return view;
}

// The message of the failure that ends the run, or a test failure when the
// run does not fail.
std::string RunFailure(TaskView& view) {
    try {
        RunTask(view);
    } catch (const TaskError& error) {
        return error.what();
    }
    ADD_FAILURE() << "the run did not fail";
    return {};
}

TEST(RunTask, CompleteRunOrderOfEffects) {
    RecordingView view = CompleteRunView();
    RunTask(view);
    EXPECT_THAT(view.events, ElementsAre("clear settled", "clear studied", "defects:5", "progress maximum:100000",
                                         "first settled line", "mean", "variance", "first studied line", "chart"));
    EXPECT_EQ(view.settled.size(), 100u);
    EXPECT_EQ(view.studied.size(), 100u);
    EXPECT_EQ(view.chartUpper, 6.0f);
    EXPECT_EQ(view.chartLower, 4.0f);
    ASSERT_EQ(view.chartSeries.size(), 100u);
    for (std::size_t k = 0; k < 100; ++k) EXPECT_EQ(FormatNumberText(view.chartSeries[k], "."), view.studied[k]);
}

TEST(RunTask, StudiedSeriesHoldsGoodValuesThenDefectsForOperationOne) {
    RecordingView view = CompleteRunView();
    RunTask(view);
    for (std::size_t k = 0; k < 95; ++k) {
        EXPECT_GE(view.chartSeries[k], 4.0f);
        EXPECT_LE(view.chartSeries[k], 6.0f);
    }
    for (std::size_t k = 95; k < 100; ++k) {
        const float v = view.chartSeries[k];
        EXPECT_TRUE((v >= 2.0f && v < 4.0f) || (v >= 6.0f && v < 8.0f)) << v;
    }
}

TEST(RunTask, ProgressMovesAtEveryTenThousandSamples) {
    RecordingView view = CompleteRunView("55", "0");
    view.progressPosition = 777;
    RunTask(view);
    EXPECT_EQ(view.progressMaximum, 55000);
    EXPECT_THAT(view.progressPositions, ElementsAre(10000, 20000, 30000, 40000, 50000));

    RecordingView full = CompleteRunView("60", "0");
    RunTask(full);
    EXPECT_EQ(full.progressPositions.back(), 60000);
}

TEST(RunTask, SameInputsGiveTheSameTextsAndOperationsGiveOthers) {
    RecordingView first = CompleteRunView();
    RecordingView second = CompleteRunView();
    RunTask(first);
    RunTask(second);
    EXPECT_EQ(first.settled, second.settled);
    EXPECT_EQ(first.studied, second.studied);
    EXPECT_EQ(first.meanText, second.meanText);
    for (const ControlOperationNumber operation : ControlOperationNumber::All()) {
        if (operation == first.controlOperation) continue;
        RecordingView other = CompleteRunView();
        other.controlOperation = operation;
        RunTask(other);
        EXPECT_NE(other.settled, first.settled) << operation.Number();
    }
}

TEST(RunTask, DecimalSeparatorReachesEveryText) {
    RecordingView view = CompleteRunView();
    view.separator = ",";
    RunTask(view);
    EXPECT_NE(view.meanText.find(','), std::string::npos);
    EXPECT_EQ(view.meanText.find('.'), std::string::npos);
    for (const auto& line : view.settled) EXPECT_EQ(line.find('.'), std::string::npos) << line;
}

TEST(RunTask, PoolExhaustionLeavesThePartialSettledList) {
    RecordingView view = CompleteRunView();
    view.fields[InputField::NominalValue] = "0";
    view.meanText = "old";
    EXPECT_THAT(RunFailure(view), StartsWith("Пул исходных значений исчерпан"));
    // All samples are 0: the 95 good values are found, no defect ever is.
    EXPECT_EQ(view.settled.size(), 95u);
    EXPECT_TRUE(view.studied.empty());
    EXPECT_EQ(view.meanText, "old");
    EXPECT_EQ(view.defectsText, "5");
    EXPECT_EQ(view.chartsShown, 0);
}

TEST(RunTask, NegativeNominalRunsOutAtOnce) {
    RecordingView view = CompleteRunView("50", "0");
    view.fields[InputField::NominalValue] = "-100";
    EXPECT_THROW(RunTask(view), TaskError);
    EXPECT_TRUE(view.settled.empty());
}

TEST(RunTask, HexadecimalNominalFailsItsRealReading) {
    RecordingView view = CompleteRunView();
    view.fields[InputField::NominalValue] = "$1F";
    view.defectsText = "old";
    EXPECT_EQ(RunFailure(view), "'$1F' is not a valid floating point value");
    EXPECT_EQ(view.defectsText, "old");
    EXPECT_THAT(view.events, ElementsAre("clear settled", "clear studied"));
}

TEST(RunTask, HexadecimalCountFailsWhenTheDefectsAreCounted) {
    RecordingView view = CompleteRunView("0x64");
    EXPECT_EQ(RunFailure(view), "'0x64' is not a valid floating point value");
    EXPECT_EQ(view.defectsText, "0");
}

TEST(RunTask, PoolLengthBeyondSigned32BitsFailsAfterTheDefectCount) {
    RecordingView view = CompleteRunView("2147484", "0");
    EXPECT_THAT(RunFailure(view), testing::HasSubstr("2147483"));
    EXPECT_EQ(view.defectsText, "0");
    EXPECT_EQ(view.progressMaximum, 50);  // never set
}

TEST(RunTask, DefectCountThatDoesNotReadBackIsAFailure) {
    // single(2147483647) is 2^31, whose text is no signed 32-bit number.
    RecordingView view = CompleteRunView("2147483647", "100");
    EXPECT_EQ(RunFailure(view), "'2147483648' is not a valid integer value");
    EXPECT_EQ(view.defectsText, "2147483648");
}

#if MERIVO_HAS_X87
TEST(RunTask, RestoresTheCallersControlWord) {
    const std::uint16_t before = ReadX87ControlWord();
    const auto doublePrecision = static_cast<std::uint16_t>((before & ~0x0300) | 0x0200);
    WriteX87ControlWord(doublePrecision);
    RecordingView view = CompleteRunView("50", "0");
    RunTask(view);
    EXPECT_EQ(ReadX87ControlWord(), doublePrecision);
    RecordingView reference = CompleteRunView("50", "0");
    WriteX87ControlWord(before);
    RunTask(reference);
    EXPECT_EQ(view.settled, reference.settled);
    EXPECT_EQ(view.meanText, reference.meanText);
}
#endif

// --- Whole runs. ---

struct RunCase {
    const char* name;
    const char* surname;
    const char* firstName;
    const char* patronymic;
    const char* nominal;
    bool limitsKnown;
    const char* upperPercent;
    const char* lowerPercent;
    const char* defectPercent;
    const char* count;
    int operation;
    friend void PrintTo(const RunCase& c, std::ostream* os) { *os << c.name; }
};

struct RunResult {
    RecordingView view;
    std::optional<std::string> failure;
};

// A view that shows no progress and, when `whole`, takes its lists whole, as
// the command line's does; it counts the calls that hand it lines.
class QuietView : public RecordingView {
public:
    bool whole = false;
    int settledCalls = 0;
    int studiedCalls = 0;

    bool ShowsProgress() const override { return false; }
    bool TakesListsWhole() const override { return whole; }
    void AppendSettledLines(const LineTexts& lines) override {
        ++settledCalls;
        RecordingView::AppendSettledLines(lines);
    }
    void AppendStudiedLines(const LineTexts& lines) override {
        ++studiedCalls;
        RecordingView::AppendStudiedLines(lines);
    }
};

template <typename View = RecordingView>
RunResult RunCaseWith(const RunCase& c, const std::optional<RunOptions>& options, View&& given = View()) {
    RunResult result;
    View& view = given;
    view.fields[InputField::Surname] = c.surname;
    view.fields[InputField::FirstName] = c.firstName;
    view.fields[InputField::Patronymic] = c.patronymic;
    view.fields[InputField::NominalValue] = c.nominal;
    view.fields[InputField::UpperPercent] = c.upperPercent;
    view.fields[InputField::LowerPercent] = c.lowerPercent;
    view.fields[InputField::DefectPercent] = c.defectPercent;
    view.fields[InputField::MeasurementCount] = c.count;
    view.limitsKnown = c.limitsKnown;
    view.controlOperation = OperationNumbered(c.operation);
    try {
        if (options) RunTask(view, *options);
        else RunTask(view);
    } catch (const TaskError& error) {
        result.failure = error.what();
    }
    result.view = view;
    return result;
}

void ExpectSameResults(const RunResult& run, const RunResult& reference, bool sameProgress) {
    EXPECT_EQ(run.failure, reference.failure);
    EXPECT_EQ(run.view.events, reference.view.events);
    EXPECT_EQ(run.view.defectsText, reference.view.defectsText);
    EXPECT_EQ(run.view.meanText, reference.view.meanText);
    EXPECT_EQ(run.view.varianceText, reference.view.varianceText);
    EXPECT_EQ(run.view.settled, reference.view.settled);
    EXPECT_EQ(run.view.studied, reference.view.studied);
    EXPECT_EQ(Bits(run.view.chartSeries), Bits(reference.view.chartSeries));
    EXPECT_EQ(std::bit_cast<std::uint32_t>(run.view.chartUpper),
              std::bit_cast<std::uint32_t>(reference.view.chartUpper));
    EXPECT_EQ(std::bit_cast<std::uint32_t>(run.view.chartLower),
              std::bit_cast<std::uint32_t>(reference.view.chartLower));
    EXPECT_EQ(run.view.progressMaximum, reference.view.progressMaximum);
    if (sameProgress) {
        EXPECT_EQ(run.view.progressPositions, reference.view.progressPositions);
    }
}

// A run that computes its samples on demand moves the bar with the
// measurements accepted: at the acceptance that first takes
// accepted / count of the maximum to a new multiple of 10000, to that
// multiple, and when the pool runs out, on to where the whole fill leaves the
// bar (the plain run's last position).
void ExpectProgressFollowsAcceptance(const RunResult& onDemand, const RunResult& reference) {
    const RecordingView& view = onDemand.view;
    ASSERT_EQ(view.progressPositions.size(), view.settledAtProgress.size());
    if (reference.view.progressPositions.empty()) {
        EXPECT_TRUE(view.progressPositions.empty());
        return;
    }
    const std::int64_t maximum = view.progressMaximum;
    const std::int64_t count = maximum / SamplesPerMeasurement;
    const auto positionAt = [&](std::int64_t accepted) { return accepted * maximum / count / 10000 * 10000; };
    std::vector<std::int32_t> expected;
    for (std::int64_t accepted = 1; accepted <= static_cast<std::int64_t>(view.settled.size()); ++accepted) {
        const std::int64_t position = positionAt(accepted);
        if (position > 0 && (expected.empty() || position > expected.back())) {
            expected.push_back(static_cast<std::int32_t>(position));
        }
    }
    const std::int32_t last = reference.view.progressPositions.back();
    if (expected.empty() || expected.back() < last) expected.push_back(last);
    EXPECT_EQ(view.progressPositions, expected);
    EXPECT_EQ(view.progressPosition, reference.view.progressPosition);
    // Each move but the pool's end comes right after the acceptance that makes it.
    const std::size_t moves = view.progressPositions.size();
    const std::size_t movesByAcceptance = onDemand.failure && moves > 0 ? moves - 1 : moves;
    for (std::size_t i = 0; i < movesByAcceptance; ++i) {
        const auto accepted = static_cast<std::int64_t>(view.settledAtProgress[i]);
        EXPECT_EQ(positionAt(accepted), view.progressPositions[i]) << "move " << i;
        EXPECT_LT(positionAt(accepted - 1), view.progressPositions[i]) << "move " << i;
    }
}

class FastRunTest : public testing::TestWithParam<RunCase> {};

// The window's run (parallel pool, fast passes) and the command line's (samples
// on demand, fast passes) against the plain run: one thread, whole pool,
// passes step by step.
TEST_P(FastRunTest, GivesThePlainRunsResults) {
    const RunCase& c = GetParam();
    const RunResult reference =
        RunCaseWith(c, RunOptions{.pool = PoolStrategy::SerialWholePool, .shaping = ShapingStrategy::StepByStep});
    {
        SCOPED_TRACE("window run");
        ExpectSameResults(RunCaseWith(c, std::nullopt), reference, true);
    }
    {
        SCOPED_TRACE("parallel pool on two threads");
        ExpectSameResults(
            RunCaseWith(
                c, RunOptions{.pool = PoolStrategy::ParallelWholePool, .shaping = ShapingStrategy::Fast, .threads = 2}),
            reference, true);
    }
    {
        SCOPED_TRACE("samples on demand");
        const RunResult onDemand =
            RunCaseWith(c, RunOptions{.pool = PoolStrategy::OnDemand, .shaping = ShapingStrategy::Fast});
        ExpectSameResults(onDemand, reference, false);
        ExpectProgressFollowsAcceptance(onDemand, reference);
    }
    for (const bool whole : {false, true}) {
        SCOPED_TRACE(whole ? "samples on demand, the lists taken whole, no progress shown"
                           : "samples on demand, no progress shown");
        QuietView quiet;
        quiet.whole = whole;
        const RunResult run = RunCaseWith(
            c, RunOptions{.pool = PoolStrategy::OnDemand, .shaping = ShapingStrategy::Fast, .threads = 3}, quiet);
        ExpectSameResults(run, reference, false);
        EXPECT_TRUE(run.view.progressPositions.empty());
        if (whole) {
            // Each list in one call, the settled one also when the run fails.
            EXPECT_EQ(quiet.settledCalls, run.view.settled.empty() ? 0 : 1);
            EXPECT_EQ(quiet.studiedCalls, run.view.studied.empty() ? 0 : 1);
        }
    }
}

constexpr const char* kIvanov[] = {"Иванов", "Иван", "Иванович"};
constexpr const char* kShcherbakova[] = {"Щербакова", "Ёлка", "Юрьевна"};

INSTANTIATE_TEST_SUITE_P(
    Runs, FastRunTest,
    testing::Values(
        RunCase{"Op1Count50", "a", "b", "c", "5", false, "0", "0", "5", "50", 1},
        RunCase{"Op2Count55", "a", "b", "c", "5", false, "0", "0", "7", "55", 2},
        RunCase{"Op3Count100", kIvanov[0], kIvanov[1], kIvanov[2], "100", true, "10", "5", "5", "100", 3},
        RunCase{"Op4Count100", kIvanov[0], kIvanov[1], kIvanov[2], "100", true, "10", "5", "5", "100", 4},
        RunCase{"Op2ZeroDefects", kShcherbakova[0], kShcherbakova[1], kShcherbakova[2], "7", false, "0", "0", "0",
                "1000", 2},
        RunCase{"Op3ZeroDefects", kShcherbakova[0], kShcherbakova[1], kShcherbakova[2], "7", false, "0", "0", "0",
                "1000", 3},
        RunCase{"Op4ZeroDefects", kShcherbakova[0], kShcherbakova[1], kShcherbakova[2], "7", false, "0", "0", "0",
                "1000", 4},
        RunCase{"Op2HalfDefects", "a", "b", "c", "123456", true, "1", "3", "50", "1000", 2},
        RunCase{"Op4AllDefects", "a", "b", "c", "100", false, "0", "0", "100", "1000", 4},
        RunCase{"Op3AllDefects", kIvanov[0], kIvanov[1], kIvanov[2], "5", true, "20", "20", "100", "100", 3},
        RunCase{"Op1Count10000", kIvanov[0], kIvanov[1], kIvanov[2], "100", false, "0", "0", "5", "10000", 1},
        RunCase{"Op2Count10000", kIvanov[0], kIvanov[1], kIvanov[2], "100", false, "0", "0", "5", "10000", 2},
        RunCase{"Op4Count10000", kShcherbakova[0], kShcherbakova[1], kShcherbakova[2], "5", true, "10", "5", "0",
                "10000", 4},
        // The pool runs out: nominal 0 with defects (after the good values),
        // limits so wide that the defect bands hold too few samples.
        RunCase{"ExhaustedByNominalZero", "a", "b", "c", "0", false, "0", "0", "5", "50", 2},
        RunCase{"ExhaustedByWideLimits", kShcherbakova[0], kShcherbakova[1], kShcherbakova[2], "5", true, "100", "100",
                "5", "1000", 4},
        RunCase{"NominalZeroWithoutDefects", "a", "b", "c", "0", false, "0", "0", "0", "60", 3},
        // Failures after the checks.
        RunCase{"HexadecimalNominal", "a", "b", "c", "$10", false, "0", "0", "5", "100", 1},
        RunCase{"PoolBeyond32Bits", "a", "b", "c", "5", false, "0", "0", "5", "2147484", 2}),
    [](const testing::TestParamInfo<RunCase>& info) { return std::string(info.param.name); });

// Runs long enough for the lists to be made in several pieces on several
// threads, and the trend pass to run beside them: a view that takes its lists
// whole gets what a view that takes them in batches gets, also when the pool
// runs out after tens of thousands of settled lines.
TEST(RunTask, ListsTakenWholeAreTheBatchesLinesInLongRuns) {
    const RunCase cases[] = {
        {"Op2Count40000", kIvanov[0], kIvanov[1], kIvanov[2], "100", false, "0", "0", "5", "40000", 2},
        {"Op4Count70000", kShcherbakova[0], kShcherbakova[1], kShcherbakova[2], "7", true, "10", "5", "3", "70000", 4},
        {"ExhaustedAfter38000", "a", "b", "c", "0", false, "0", "0", "5", "40000", 1},
    };
    for (const RunCase& c : cases) {
        SCOPED_TRACE(c.name);
        const RunOptions options{.pool = PoolStrategy::OnDemand, .shaping = ShapingStrategy::Fast, .threads = 4};
        const RunResult inBatches = RunCaseWith(c, options);
        QuietView quiet;
        quiet.whole = true;
        const RunResult whole = RunCaseWith(c, options, quiet);
        ExpectSameResults(whole, inBatches, false);
        EXPECT_GT(whole.view.settled.size(), 2 * LineTexts::kBlockLines);
        EXPECT_EQ(quiet.settledCalls, 1);
    }
}

// Runs whose limits no sample can meet: the window's run computes no sample
// and the command line's reads none, yet both end as the plain run does after
// filling and scanning the whole pool.
class HopelessRunTest : public testing::TestWithParam<RunCase> {};

TEST_P(HopelessRunTest, EndsAtOnceWithThePlainRunsFailureListsAndProgress) {
    const RunCase& c = GetParam();
    const RunResult reference =
        RunCaseWith(c, RunOptions{.pool = PoolStrategy::SerialWholePool, .shaping = ShapingStrategy::StepByStep});
    ASSERT_TRUE(reference.failure.has_value());
    ASSERT_THAT(*reference.failure, StartsWith("Пул исходных значений исчерпан"));
    ASSERT_TRUE(reference.view.settled.empty());
    ASSERT_GT(reference.view.progressPositions.size(), 1u);  // the plain run fills the whole pool
    for (const unsigned threads : {0u, 2u}) {
        SCOPED_TRACE("window run on " + std::to_string(threads) + " threads (0: all)");
        const RunResult window =
            RunCaseWith(c, RunOptions{.pool = PoolStrategy::ParallelWholePool, .threads = threads});
        ExpectSameResults(window, reference, false);
        // One move, straight to where the whole fill leaves the bar.
        EXPECT_THAT(window.view.progressPositions, ElementsAre(reference.view.progressPositions.back()));
        EXPECT_EQ(window.view.progressPosition, reference.view.progressPosition);
    }
    {
        SCOPED_TRACE("samples on demand");
        const RunResult onDemand = RunCaseWith(c, RunOptions{.pool = PoolStrategy::OnDemand});
        ExpectSameResults(onDemand, reference, false);
        // One move, straight to where the whole fill leaves the bar.
        EXPECT_THAT(onDemand.view.progressPositions, ElementsAre(reference.view.progressPositions.back()));
    }
    {
        SCOPED_TRACE("samples on demand, the lists taken whole");
        QuietView quiet;
        quiet.whole = true;
        const RunResult run = RunCaseWith(c, RunOptions{.pool = PoolStrategy::OnDemand}, quiet);
        ExpectSameResults(run, reference, false);
        EXPECT_EQ(quiet.settledCalls, 0);
        EXPECT_TRUE(run.view.progressPositions.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Limits, HopelessRunTest,
    testing::Values(
        // A negative nominal value: the upper limit lies below the lower, so
        // every band is empty.
        RunCase{"NegativeNominal", kIvanov[0], kIvanov[1], kIvanov[2], "-100", false, "0", "0", "0", "100", 1},
        RunCase{"NegativeNominalKnownLimits", "a", "b", "c", "-5", true, "10", "5", "5", "55", 2},
        RunCase{"NegativeNominalAllDefects", kShcherbakova[0], kShcherbakova[1], kShcherbakova[2], "-7", false, "0",
                "0", "100", "60", 3},
        RunCase{"NegativeNominalWideLimits", "a", "b", "c", "-1", true, "100", "100", "50", "70", 4},
        RunCase{"SmallestNominal", "a", "b", "c", "-2147483648", false, "0", "0", "5", "50", 4},
        // A nominal value of 0: every sample is 0 and the defect bands are empty.
        RunCase{"NominalZeroAllDefects", kIvanov[0], kIvanov[1], kIvanov[2], "0", false, "0", "0", "100", "50", 1},
        RunCase{"NominalZeroAllDefectsKnownLimits", "a", "b", "c", "0", true, "30", "40", "100", "65", 2}),
    [](const testing::TestParamInfo<RunCase>& info) { return std::string(info.param.name); });

// A view whose progress records the thread it is called on, and can fail.
class ProgressProbe : public RecordingView {
public:
    std::vector<std::thread::id> progressThreads;
    int failAtCall = -1;
    void SetProgressPosition(std::int32_t position) override {
        progressThreads.push_back(std::this_thread::get_id());
        if (static_cast<int>(progressThreads.size()) == failAtCall) throw std::runtime_error("window gone");
        RecordingView::SetProgressPosition(position);
    }
};

ProgressProbe CompleteRun(const char* count) {
    ProgressProbe view;
    view.fields[InputField::Surname] = "a";
    view.fields[InputField::FirstName] = "b";
    view.fields[InputField::Patronymic] = "c";
    view.fields[InputField::MeasurementCount] = count;
    view.fields[InputField::DefectPercent] = "5";
    view.limitsKnown = false;
    return view;
}

TEST(WindowRun, MovesTheProgressOnTheThreadThatStartedTheRun) {
    ProgressProbe view = CompleteRun("205");
    RunTask(view);
    std::vector<std::int32_t> expected;
    for (std::int32_t k = ProgressInterval; k <= 205000; k += ProgressInterval) expected.push_back(k);
    EXPECT_THAT(view.progressPositions, ElementsAreArray(expected));
    for (const auto& id : view.progressThreads) EXPECT_EQ(id, std::this_thread::get_id());
}

TEST(WindowRun, AFailingWindowStopsTheFillAndTheNextRunIsWhole) {
    ProgressProbe failing = CompleteRun("500");
    failing.failAtCall = 3;
    EXPECT_THROW(RunTask(failing), std::runtime_error);
    EXPECT_TRUE(failing.settled.empty());

    ProgressProbe next = CompleteRun("500");
    RunTask(next);
    ProgressProbe reference = CompleteRun("500");
    RunTask(reference, RunOptions{.pool = PoolStrategy::SerialWholePool, .shaping = ShapingStrategy::StepByStep});
    EXPECT_EQ(next.settled, reference.settled);
    EXPECT_EQ(next.studied, reference.studied);
    EXPECT_EQ(next.progressPositions.size(), 50u);
}

}  // namespace
}  // namespace merivo
