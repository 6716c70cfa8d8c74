#pragma once

// The contract of one run of the task generation: the inputs it reads,
// the window it reads them from and writes its results to, and the run itself.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "merivo/arithmetic_backend.h"
#include "merivo/control_operation.h"
#include "merivo/line_texts.h"
#include "merivo/shared_sample_factors.h"

namespace merivo {

// The input fields, numbered as on the input tab (Edit1 to Edit8).
enum class InputField {
    Surname = 1,          // Edit1
    FirstName = 2,        // Edit2
    Patronymic = 3,       // Edit3
    NominalValue = 4,     // Edit4
    UpperPercent = 5,     // Edit5
    LowerPercent = 6,     // Edit6
    DefectPercent = 7,    // Edit7
    MeasurementCount = 8  // Edit8
};

// The checked inputs of one run. The numbers are kept with the texts they
// came from: wherever a number is used as a real, its text is read again as
// a real, and a text that passed the whole-number reading can still fail
// that (the hexadecimal forms).
struct TaskParameters {
    std::string Surname;
    std::string FirstName;
    std::string Patronymic;
    std::int32_t NominalValue = 0;
    std::string NominalText;
    bool LimitsKnown = true;
    std::int32_t UpperPercent = 0;  // read only when LimitsKnown
    std::string UpperPercentText;
    std::int32_t LowerPercent = 0;  // read only when LimitsKnown
    std::string LowerPercentText;
    std::int32_t DefectPercent = 0;
    std::string DefectPercentText;
    std::int32_t MeasurementCount = 0;
    std::string MeasurementCountText;
    ControlOperationNumber ControlOperation = ControlOperationNumber::First();
};

// What a run needs of the window. All texts are UTF-8.
class TaskView {
public:
    virtual ~TaskView() = default;

    virtual std::string FieldText(InputField field) const = 0;
    virtual bool LimitsKnown() const = 0;
    virtual ControlOperationNumber ControlOperation() const = 0;
    // One character (UTF-8) that separates the integer and fraction digits
    // in every number read or written by the run.
    virtual std::string DecimalSeparator() const = 0;

    // Shows the message modally, then moves the keyboard focus to the field.
    virtual void ReportInputError(const std::string& message, InputField focus) = 0;

    virtual void ClearSettledList() = 0;
    virtual void ClearStudiedList() = 0;
    virtual void SetDefectsText(const std::string& text) = 0;
    virtual std::string DefectsText() const = 0;
    virtual void SetProgressMaximum(std::int32_t maximum) = 0;
    virtual void SetProgressPosition(std::int32_t position) = 0;
    virtual void AppendSettledLine(const std::string& line) = 0;
    virtual void SetMeanText(const std::string& text) = 0;
    virtual void SetVarianceText(const std::string& text) = 0;
    virtual void AppendStudiedLine(const std::string& line) = 0;
    // Several lines at once, in their order: the same as appending them one
    // by one, which is what these do unless a view takes a batch itself. A run
    // hands its lists over in batches.
    virtual void AppendSettledLines(const LineTexts& lines) {
        for (const std::string_view line : lines) AppendSettledLine(std::string(line));
    }
    virtual void AppendStudiedLines(const LineTexts& lines) {
        for (const std::string_view line : lines) AppendStudiedLine(std::string(line));
    }
    // A whole list in one call, for a view that takes its lists whole
    // (TakesListsWhole): the same as appending the lines, which is what these
    // do unless the view keeps the list as it is given.
    virtual void TakeSettledLines(LineTexts&& lines) { AppendSettledLines(lines); }
    virtual void TakeStudiedLines(LineTexts&& lines) { AppendStudiedLines(lines); }
    // Returns after the user has closed the chart window.
    virtual void ShowControlChart(const std::vector<float>& studiedSeries, float upperLimit, float lowerLimit) = 0;

    // Whether something shows the progress: a view that shows none is not
    // told of the bar's steps as the measurements are found (the maximum and
    // the position where a run stops are set all the same).
    virtual bool ShowsProgress() const { return true; }
    // Whether the view takes each list only whole, watching nothing while the
    // run goes: it then gets the settled list once the selection is over and
    // the studied list at the end, each in one call (TakeSettledLines,
    // TakeStudiedLines), their lines made on all the run's threads. A view
    // that shows the lists as they grow, or that stops a run from within its
    // calls, takes them in batches as they are made.
    virtual bool TakesListsWhole() const { return false; }

    // Notifications of values a run derives that no window control shows;
    // a headless driver reports them.
    virtual void NameSeedComputed(std::uint32_t /*seed*/) {}
    virtual void LimitsComputed(float /*upperLimit*/, float /*lowerLimit*/) {}
};

// How a run computes its samples and shapes its studied series. Every choice
// gives the same results, bit for bit; they differ in time, memory and in how
// the progress moves.
//
// A run whose limits prove that the selection can accept no further sample
// (the range every sample lies in meets none of the bands it still needs)
// ends there, with the failure, the settled lines and the progress that the
// whole scan would have left, except with SerialWholePool.
enum class PoolStrategy {
    // The whole pool before the selection, computed on all usable CPUs;
    // the progress moves at every multiple of 10000 samples, in increasing
    // order, on the calling thread. When no sample can be
    // accepted at all, no sample is computed and the progress moves once, to
    // where the whole fill would have left it.
    ParallelWholePool,
    // The whole pool computed sample after sample on the calling thread, the
    // progress called after each one, and the whole scan, even when no sample
    // can be accepted: the plain form the others are checked against.
    SerialWholePool,
    // No pool: the samples the selection reads are computed in blocks as it
    // reads them, so a run costs what it reads and needs memory for its two
    // series only. The progress maximum is the whole pool's length all the
    // same; the position moves with the measurements accepted, to the
    // multiple of 10000 below accepted / count of the maximum, in increasing
    // order, and ends where the whole fill leaves it, also when the pool runs
    // out. The window's run.
    OnDemand,
};

enum class ShapingStrategy {
    Fast,        // the exchange passes computed with far less work, the same exchanges in the same order
    StepByStep,  // the exchange passes carried out step by step
};

struct RunOptions {
    PoolStrategy pool = PoolStrategy::ParallelWholePool;
    ShapingStrategy shaping = ShapingStrategy::Fast;
    // Threads for the samples computed in parallel; 0 for every usable CPU
    // (UsableCpuCount).
    unsigned threads = 0;
    // Factors kept for the runs of many students (owned by whoever runs
    // them), read by a run whose samples are computed on demand; none: the
    // run computes every factor itself.
    SharedSampleFactors* sharedFactors = nullptr;
    // The arithmetic the run computes with, the build's default unless
    // given; both give the same bits (see merivo/arithmetic_backend.h). One
    // this build does not hold is a failure of the run.
    std::optional<ArithmeticBackend> arithmetic = std::nullopt;
};

// Runs the Start command against the view. Input errors are reported through
// the view and end the run quietly; any later failure throws TaskError.
// Equal to RunTask(view, RunOptions{}).
void RunTask(TaskView& view);
void RunTask(TaskView& view, const RunOptions& options);

}  // namespace merivo
