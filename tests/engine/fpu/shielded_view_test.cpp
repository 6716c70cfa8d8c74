// A run keeps its floating-point state apart from the window's: every call
// into the window goes through the shielded view.

#include "engine/fpu/shielded_view.h"

#include <initializer_list>
#include <string>

#include <gtest/gtest.h>

#include "engine/fpu/has_x87.h"
#if MERIVO_HAS_X87
#include "engine/fpu/x87.h"
#endif
#include "fpu/raise_faults.h"
#include "merivo/task.h"
#include "recording_view.h"
#include "support/control_operations.h"

namespace merivo {
namespace {

using testing_support::OperationNumbered;

using testing_support::RaiseInvalid;
using testing_support::RaiseOverflow;

// The window's own code may leave the x87 unit (where there is one) at
// another precision.
void ChangeThePrecision([[maybe_unused]] std::uint16_t controlWord) {
#if MERIVO_HAS_X87
    WriteX87ControlWord(controlWord);
#endif
}

// A window whose own code raises flags while the run calls it.
class NoisyView : public testing_support::RecordingView {
public:
    void SetDefectsText(const std::string& text) override {
        RaiseOverflow();
        RecordingView::SetDefectsText(text);
    }
    void AppendSettledLine(const std::string& line) override {
        RaiseInvalid();
        ChangeThePrecision(0x027F);  // 53-bit precision
        RecordingView::AppendSettledLine(line);
    }
};

// The same noise from a window that takes its lines a batch at a time; the
// run sets its control word and clears its flags once per batch.
class NoisyBatchView : public testing_support::RecordingView {
public:
    int settledBatches = 0;
    void AppendSettledLines(const LineTexts& lines) override {
        ++settledBatches;
        RaiseInvalid();
        ChangeThePrecision(0x027F);
        TaskView::AppendSettledLines(lines);
    }
    void AppendStudiedLines(const LineTexts& lines) override {
        RaiseOverflow();
        ChangeThePrecision(0x007F);  // 24-bit precision
        TaskView::AppendStudiedLines(lines);
    }
};

// With either arithmetic the build holds.
TEST(FloatingPointFaults, TheWindowsOwnFlagsDoNotFailTheRun) {
    using testing_support::RecordingView;
    for (const ArithmeticBackend backend : {ArithmeticBackend::X87, ArithmeticBackend::Portable}) {
        if (!HasArithmeticBackend(backend)) continue;
        const RunOptions options{.arithmetic = backend};
        NoisyView noisy;
        NoisyBatchView noisyBatches;
        RecordingView quiet;
        // 3000 measurements: the lists come in several batches.
        for (RecordingView* view : std::initializer_list<RecordingView*>{&noisy, &noisyBatches, &quiet}) {
            view->fields[InputField::Surname] = "a";
            view->limitsKnown = false;
            view->fields[InputField::DefectPercent] = "5";
            view->fields[InputField::MeasurementCount] = "3000";
            view->controlOperation = OperationNumbered(2);
        }
        RunTask(quiet, options);
        ASSERT_EQ(quiet.settled.size(), 3000u);
        for (RecordingView* view : std::initializer_list<RecordingView*>{&noisy, &noisyBatches}) {
            EXPECT_NO_THROW(RunTask(*view, options)) << ArithmeticBackendName(backend);
            EXPECT_EQ(view->settled, quiet.settled);
            EXPECT_EQ(view->meanText, quiet.meanText);
            EXPECT_EQ(view->studied, quiet.studied);
        }
        EXPECT_GT(noisyBatches.settledBatches, 1);
    }
}

}  // namespace
}  // namespace merivo
