// The main window's run as the user waits for it, against the command line's
// same run:
//
//   window/to-chart/op<k>/<n>   from the press of "Старт" until the control
//                               chart window is on the screen and drawn (the
//                               lists complete on the results tab); then the
//                               chart is closed, which is not timed
//   cli/op<k>/<n>               the command line's same run (merivo-cli
//                               --json, the report into a file), a process
//                               of its own, from its start to its end
//
// For Иванов Иван Иванович, nominal value 100, limits unknown (±20 %), 5 %
// defects, n measurements, control operation k. The counter peak_rss_mb is
// the highest resident memory of the process (the window's, from the press
// until the chart is drawn; the command line's, its whole life).

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include "bench/child_run.h"
#include "bench/peak_memory.h"
#include "bench/run_words.h"
#include "bench/window_bench.h"
#include "merivo/ui/chart_window/control_chart_window.h"
#include "merivo/ui/main_window/main_window.h"

namespace merivo {
namespace {

using Clock = std::chrono::steady_clock;

// The window's dialogs, but the chart is the real one: it opens, is drawn,
// and closes once it has been drawn; `drawn` is that moment, `peak` the
// process's peak memory until then.
class DrawnChartDialogs final : public ui::WindowDialogs {
public:
    Clock::time_point drawn;
    double peak = 0;
    int charts = 0;

    void ShowMessage(QWidget*, const QString&, const QString&) override {}
    void ShowError(QWidget*, const QString&, const QString&) override {}
    std::optional<QString> AskSaveFileName(QWidget*, const QString&, const QString&, const QString&,
                                           const ui::SaveNameCheck&) override {
        return std::nullopt;
    }
    std::optional<QString> AskOpenFileName(QWidget*, const QString&, const QString&, const QString&) override {
        return std::nullopt;
    }
    std::optional<QString> AskFolder(QWidget*, const QString&, const QString&) override { return std::nullopt; }
    bool AskYesNo(QWidget*, const QString&, const QString&) override { return false; }
    void ShowAbout(QWidget*) override {}

    void ShowControlChart(QWidget* owner, const std::vector<float>& series, float upper, float lower,
                          const ui::ChartSubject& subject) override {
        ++charts;
        auto* poll = new QTimer;
        QObject::connect(poll, &QTimer::timeout, [this, poll] {
            auto* chart = qobject_cast<ui::TForm2*>(QApplication::activeModalWidget());
            if (chart == nullptr) return;
            poll->deleteLater();
            // The chart's own posted work (the layout, the axes' scaling)
            // is part of what the user waits for.
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
            benchmark::DoNotOptimize(chart->grab().cacheKey());
            drawn = Clock::now();
            peak = PeakMemoryMegabytes();
            chart->close();
        });
        poll->start(1);
        ui::ShowControlChart(owner, series, upper, lower, subject);
    }
};

void WindowToChart(benchmark::State& state, int operation, std::int64_t count) {
    DrawnChartDialogs dialogs;
    ui::TForm1 form(dialogs);
    QPushButton* start = ShowWithRunInputs(form, operation, count);
    double peak = 0;
    for (auto _ : state) {
        // The lists of the last iteration go first, as the next press empties them.
        form.ClearSettledList();
        form.ClearStudiedList();
        QCoreApplication::processEvents();
        ResetPeakMemory();
        const Clock::time_point pressed = Clock::now();
        start->click();  // returns when the run is over
        if (dialogs.charts == 0) state.SkipWithError("the run showed no chart");
        dialogs.charts = 0;
        state.SetIterationTime(std::chrono::duration<double>(dialogs.drawn - pressed).count());
        peak = std::max(peak, dialogs.peak);
    }
    state.counters["peak_rss_mb"] = peak;
}

void CommandLine(benchmark::State& state, int operation, std::int64_t count) {
    const QTemporaryDir folder;
    const std::string report = QDir(folder.path()).filePath(QStringLiteral("report.json")).toStdString();
    std::vector<std::string> words = BenchRunWords(operation, count);
    words.emplace_back("--json");
    TimeCommandLine(state, words, report);
}

}  // namespace

// Registered from the window benchmarks' main.
void RegisterWindowToChart() {
    for (const std::int64_t n : {100000, 1000000}) {
        const std::string suffix = "/op1/" + std::to_string(n);
        for (auto* b : {benchmark::RegisterBenchmark(("window/to-chart" + suffix).c_str(), WindowToChart, 1, n),
                        benchmark::RegisterBenchmark(("cli" + suffix).c_str(), CommandLine, 1, n)}) {
            b->Unit(benchmark::kMillisecond)->UseManualTime();
            if (n >= 1000000) b->Iterations(1);
        }
    }
}

}  // namespace merivo
