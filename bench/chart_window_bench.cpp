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
// offscreen, into a picture.

#include <string>

#include <QApplication>
#include <QImage>
#include <QPixmap>

#include <benchmark/benchmark.h>

#include "bench/charted_run.h"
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
    for (auto _ : state) {
        ui::TForm2 form;
        form.Panel()->SetData(run.series, run.upper, run.lower);
        form.show();
        SettleAndDraw(form);
        state.PauseTiming();
        form.close();
        state.ResumeTiming();
    }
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

void Register() {
    for (const std::int64_t n : {1000, 100000}) {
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
