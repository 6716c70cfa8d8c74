// The main window's whole run, from the press of "Старт" until the window
// takes input again, offscreen, the chart window replaced by one that closes
// at once (as in the window's tests):
//
//   window/run/op<k>/<n>/straightforward   the run as the window made it
//       before: on the window's own thread, the whole pool computed on all
//       hardware threads before the selection, the progress bar repainted at
//       every 10,000 samples
//   window/run/op<k>/<n>/fast              the window's run as it is
//
// For Иванов Иван Иванович, nominal value 100, limits unknown (±20 %), 5 %
// defects, n measurements, control operation k. The counter peak_rss_mb is the
// highest resident memory of the process during the iteration.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

#include <benchmark/benchmark.h>

#include "bench/peak_memory.h"
#include "bench/window_bench.h"
#include "merivo/task.h"
#include "merivo/task_error.h"
#include "merivo/ui/main_window/main_window.h"
#include "merivo/ui/main_window/window_dialogs.h"

namespace merivo {
namespace {

// The window as the run's view the way the window was before: the run on the
// window's thread, and at every multiple of 10,000 samples the progress bar
// set, repainted at once and the pending events handled; the lists' batches
// handled alike. Everything else goes to the window as it is.
// The window then took its lines in batches of this many, handling its
// events after each.
constexpr std::int64_t kBatchLinesBefore = 4096;

class WindowViewAsBefore final : public TaskView {
public:
    explicit WindowViewAsBefore(ui::TForm1& form)
        : form_(form), bar_(form.findChild<QProgressBar*>(QStringLiteral("ProgressBar1"))) {}

    std::string FieldText(InputField field) const override { return Window().FieldText(field); }
    bool LimitsKnown() const override { return Window().LimitsKnown(); }
    ControlOperationNumber ControlOperation() const override { return Window().ControlOperation(); }
    std::string DecimalSeparator() const override { return Window().DecimalSeparator(); }
    void ReportInputError(const std::string& message, InputField focus) override {
        Window().ReportInputError(message, focus);
    }
    void ClearSettledList() override { Window().ClearSettledList(); }
    void ClearStudiedList() override { Window().ClearStudiedList(); }
    void SetDefectsText(const std::string& text) override { Window().SetDefectsText(text); }
    std::string DefectsText() const override { return Window().DefectsText(); }
    void SetProgressMaximum(std::int32_t maximum) override { Window().SetProgressMaximum(maximum); }
    void SetProgressPosition(std::int32_t position) override {
        bar_->setValue(position);
        bar_->repaint();
        KeepScreenAlive();
    }
    void AppendSettledLine(const std::string& line) override {
        Window().AppendSettledLine(line);
        CountLine();
    }
    void SetMeanText(const std::string& text) override { Window().SetMeanText(text); }
    void SetVarianceText(const std::string& text) override { Window().SetVarianceText(text); }
    void AppendStudiedLine(const std::string& line) override {
        Window().AppendStudiedLine(line);
        CountLine();
    }
    void ShowControlChart(const std::vector<float>& series, float upper, float lower) override {
        Window().ShowControlChart(series, upper, lower);
    }
    void NameSeedComputed(std::uint32_t seed) override { Window().NameSeedComputed(seed); }

private:
    TaskView& Window() const { return form_; }
    static void KeepScreenAlive() { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); }
    void CountLine() {
        if (++lines_ % kBatchLinesBefore == 0) KeepScreenAlive();
    }

    ui::TForm1& form_;
    QProgressBar* bar_;
    std::int64_t lines_ = 0;
};

void RunAsBefore(ui::TForm1& form) {
    WindowViewAsBefore view(form);
    try {
        RunTask(view, RunOptions{.pool = PoolStrategy::ParallelWholePool});
    } catch (const TaskError& error) {
        benchmark::DoNotOptimize(error.what());
    }
}

void WindowRun(benchmark::State& state, int operation, std::int64_t count, bool straightforward) {
    ChartlessDialogs dialogs;
    ui::TForm1 form(dialogs);
    QPushButton* start = ShowWithRunInputs(form, operation, count);
    double peak = 0;
    for (auto _ : state) {
        ResetPeakMemory();
        if (straightforward) RunAsBefore(form);
        else start->click();  // returns when the run is over
        peak = std::max(peak, PeakMemoryMegabytes());
        if (dialogs.charts == 0) state.SkipWithError("the run showed no chart");
        dialogs.charts = 0;
    }
    state.counters["peak_rss_mb"] = peak;
}

void Register() {
    for (const std::int64_t n : {1000, 10000, 100000, 1000000}) {
        for (const int operation : {1, 2, 3, 4}) {
            if (operation != 1 && n < 1000000) continue;
            const std::string name = "window/run/op" + std::to_string(operation) + "/" + std::to_string(n);
            for (const bool straightforward : {true, false}) {
                auto* b =
                    benchmark::RegisterBenchmark((name + (straightforward ? "/straightforward" : "/fast")).c_str(),
                                                 WindowRun, operation, n, straightforward);
                b->Unit(benchmark::kMillisecond)->UseRealTime();
                if (n >= 100000) b->Iterations(1);
            }
        }
    }
}

}  // namespace
}  // namespace merivo

namespace merivo {
void RegisterListSaving();     // list_saving_bench.cpp
void RegisterWindowToChart();  // window_to_chart_bench.cpp
}  // namespace merivo

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    merivo::Register();
    merivo::RegisterListSaving();
    merivo::RegisterWindowToChart();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
