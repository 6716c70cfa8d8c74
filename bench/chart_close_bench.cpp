// Closing the control chart of the largest runs, as the user closes it (the
// title bar's close button), once the chart is on the screen and drawn:
//
//   chart/close/<n>           ShowControlChart given the studied series of a
//                             run of n measurements: from the close to
//                             ShowControlChart's return, the window destroyed
//   window/close-chart/<n>    the whole run of n measurements started with
//                             "Старт": from the chart's close to the moment
//                             the main window takes input again (the run's
//                             end, its arrays released, its lists complete)
//
// Only that span is timed (manual time); the run and the opening of the
// chart are not. One iteration of window/close-chart/1000000 runs the task of
// a million measurements, about a minute. The windows are drawn offscreen.

#include <chrono>
#include <cstdint>
#include <string>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <benchmark/benchmark.h>

#include "bench/charted_run.h"
#include "merivo/ui/chart_window/control_chart_window.h"
#include "merivo/ui/main_window/main_window.h"
#include "merivo/ui/main_window/window_dialogs.h"

namespace merivo {
namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double>(to - from).count();
}

// Once the chart window is open, lets it settle and draw, then closes it as
// the user would; `closed` is the moment of the close.
void CloseChartWhenDrawn(Clock::time_point& closed) {
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, &closed] {
        auto* chart = qobject_cast<ui::TForm2*>(QApplication::activeModalWidget());
        if (chart == nullptr) return;
        poll->deleteLater();
        // From a timer, not from a posted event, so that the chart's posted
        // work (the axes' scaling) is done before the close.
        QTimer::singleShot(200, chart, [chart, &closed] {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
            benchmark::DoNotOptimize(chart->grab().cacheKey());
            QCoreApplication::sendPostedEvents();
            closed = Clock::now();
            chart->close();
        });
    });
    poll->start(20);
}

void CloseChart(benchmark::State& state) {
    const ChartedRun run = RunForChart(1, state.range(0));
    QWidget owner;
    owner.show();
    for (auto _ : state) {
        Clock::time_point closed;
        CloseChartWhenDrawn(closed);
        ui::ShowControlChart(&owner, run.series, run.upper, run.lower);
        state.SetIterationTime(Seconds(closed, Clock::now()));
    }
    state.counters["points"] = static_cast<double>(run.series.size());
}

void CloseChartOfRun(benchmark::State& state) {
    ui::TForm1 form(ui::TheSystemDialogs());
    form.show();
    form.findChild<QCheckBox*>(QStringLiteral("CheckBox1"))->setChecked(false);  // 20 % on both sides
    form.findChild<QLineEdit*>(QStringLiteral("Edit8"))->setText(QString::number(state.range(0)));
    for (auto _ : state) {
        Clock::time_point closed;
        CloseChartWhenDrawn(closed);
        // Returns when the run is over and the window takes input again.
        form.findChild<QPushButton*>(QStringLiteral("Button1"))->click();
        state.SetIterationTime(Seconds(closed, Clock::now()));
    }
}

BENCHMARK(CloseChart)
    ->Name("chart/close")
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);

BENCHMARK(CloseChartOfRun)
    ->Name("window/close-chart")
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1);

}  // namespace
}  // namespace merivo
