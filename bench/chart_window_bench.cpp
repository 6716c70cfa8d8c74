// The control chart window at the sizes of the largest runs, plain and with
// every overlay on:
//
//   chart/open/<n>/<overlays>     a fresh window given the studied series of a
//                                 run of n measurements, shown, laid out and
//                                 drawn once (as far as the user waits for it)
//   chart/resize/<n>/<overlays>   the open window made larger or smaller by
//                                 100 × 60 pixels and drawn again
//
// <overlays> is "plain" (as the window opens by default) or "all" (control
// limits, rule marks, moving-range chart and histogram). The windows are drawn
// offscreen, into a picture. The counter extra_mb of chart/open is how far the
// process's peak resident memory while the window opens and draws rises above
// what was resident before, series_points the points that Series1 holds.
//
//   cli-chart/op1/<n>/<format>    the command line's run of n measurements
//                                 with --chart into a file of that format
//                                 (png, svg, pdf), or without a chart (none),
//                                 a process of its own; its peak_rss_mb

#include <string>
#include <vector>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLineSeries>
#include <QPixmap>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "bench/charted_run.h"
#include "bench/child_run.h"
#include "bench/peak_memory.h"
#include "bench/run_words.h"
#include "merivo/ui/chart_window/chart_overlays.h"
#include "merivo/ui/chart_window/control_chart_window.h"
#include "ui/chart_window/control_chart_panel.h"

namespace merivo {
namespace {

ui::ChartOverlays OverlaysNamed(bool all) {
    ui::ChartOverlays overlays;
    overlays.controlLimits = overlays.ruleViolations = overlays.movingRangeChart = overlays.histogram = all;
    return overlays;
}

// The window's size as a user finds it (the offscreen screen is smaller than
// the window wants to be, and the window keeps to the screen).
void SettleAndDraw(ui::TForm2& form) {
    for (int pass = 0; pass < 3; ++pass) QCoreApplication::processEvents();
    const QPixmap drawn = form.grab();
    benchmark::DoNotOptimize(drawn.cacheKey());
}

void Open(benchmark::State& state, std::int64_t count, bool all) {
    const ChartedRun run = RunForChart(1, count);
    ui::RememberedChartOverlays() = OverlaysNamed(all);
    double extra = 0;
    for (auto _ : state) {
        const double before = ResidentMegabytes();
        ResetPeakMemory();
        {
            ui::TForm2 form;
            form.Panel()->SetData(run.series, run.upper, run.lower);
            form.show();
            SettleAndDraw(form);
            extra = std::max(extra, PeakMemoryMegabytes() - before);
            state.PauseTiming();
            state.counters["series_points"] = static_cast<double>(form.Series1->points().size());
            form.close();
        }
        state.ResumeTiming();
    }
    state.counters["extra_mb"] = extra;
}

void Resize(benchmark::State& state, std::int64_t count, bool all) {
    const ChartedRun run = RunForChart(1, count);
    ui::RememberedChartOverlays() = OverlaysNamed(all);
    ui::TForm2 form;
    form.Panel()->SetData(run.series, run.upper, run.lower);
    form.show();
    SettleAndDraw(form);
    const QSize size = form.size();
    bool smaller = true;
    for (auto _ : state) {
        form.resize(smaller ? size - QSize(100, 60) : size);
        smaller = !smaller;
        SettleAndDraw(form);
    }
}

void CommandLineChart(benchmark::State& state, std::int64_t count, const std::string& format) {
    const QTemporaryDir folder;
    const std::string report = QDir(folder.path()).filePath(QStringLiteral("report.json")).toStdString();
    std::vector<std::string> words = BenchRunWords(1, count);
    words.emplace_back("--json");
    if (format != "none") {
        words.emplace_back("--chart");
        words.push_back(QDir(folder.path()).filePath(QStringLiteral("chart.")).toStdString() + format);
    }
    TimeCommandLine(state, words, report);
}

void Register() {
    for (const std::int64_t n : {100000, 1000000}) {
        for (const char* format : {"none", "png", "svg", "pdf"}) {
            const std::string name = "cli-chart/op1/" + std::to_string(n) + "/" + format;
            benchmark::RegisterBenchmark(name.c_str(), CommandLineChart, n, std::string(format))
                ->Unit(benchmark::kMillisecond)
                ->UseManualTime();
        }
    }
    for (const std::int64_t n : {1000, 100000, 1000000}) {
        for (const bool all : {false, true}) {
            const std::string suffix = "/" + std::to_string(n) + (all ? "/all" : "/plain");
            benchmark::RegisterBenchmark(("chart/open" + suffix).c_str(), Open, n, all)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
            benchmark::RegisterBenchmark(("chart/resize" + suffix).c_str(), Resize, n, all)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
        }
    }
}

}  // namespace
}  // namespace merivo

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    merivo::Register();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
