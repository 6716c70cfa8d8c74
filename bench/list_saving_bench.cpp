// Saving a list of the main window, a list of n lines as a run of n
// measurements leaves it (the settled list of Иванов Иван Иванович, nominal
// value 100, limits unknown, 5 % defects):
//
//   list-bytes/<n>/straightforward   the file's bytes from the box's text by
//                                    replacing the line breaks one kind after
//                                    the other, then converting (as before)
//   list-bytes/<n>/fast              the same bytes in one pass
//   save/<n>/straightforward         the whole "Сохранить" as it was: the
//                                    box's text, those bytes, the file written
//   save/<n>/fast                    the window's "Сохранить" as it is
//   list/copy-all/<n>                Ctrl+A and Ctrl+C in the list, until the
//                                    text is on the clipboard

#include <cstdint>
#include <string>
#include <vector>

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "bench/charted_run.h"
#include "bench/window_bench.h"
#include "merivo/ui/main_window/main_window.h"
#include "ui/main_window/line_list_view.h"
#include "ui/main_window/list_file.h"
#include "ui/main_window/reference_list_file.h"

namespace merivo {
namespace {

// The window with its settled list holding the lines of a run of `count`.
struct FilledWindow {
    ChartlessDialogs dialogs;
    ui::TForm1 form{dialogs};
    ui::LineListView* box = nullptr;

    explicit FilledWindow(std::int64_t count) {
        form.ClearSettledList();
        form.AppendSettledLines(RecordedRun(1, count).settled);
        form.ShowControlChart({}, 0, 0);  // the lists are complete before the chart
        box = form.findChild<ui::LineListView*>(QStringLiteral("Memo2"));
    }
};

void ListBytes(benchmark::State& state, std::int64_t count, bool straightforward) {
    const FilledWindow window(count);
    const QString text = window.box->PlainText();
    for (auto _ : state) {
        const QByteArray bytes = straightforward ? ui::ReferenceListFileBytes(text) : ui::ListFileBytes(text);
        benchmark::DoNotOptimize(bytes.data());
        state.counters["bytes"] = static_cast<double>(bytes.size());
    }
}

void Save(benchmark::State& state, std::int64_t count, bool straightforward) {
    FilledWindow window(count);
    QTemporaryDir folder;
    const QString name = folder.filePath(QStringLiteral("settled.txt"));
    window.dialogs.saveName = name;
    auto* save = window.form.findChild<QPushButton*>(QStringLiteral("Button3"));
    for (auto _ : state) {
        if (straightforward) ui::WriteListFile(name, ui::ReferenceListFileBytes(window.box->PlainText()));
        else save->click();
        state.PauseTiming();
        if (QFile(name).size() == 0) state.SkipWithError("nothing saved");
        QFile::remove(name);
        state.ResumeTiming();
    }
}

void CopyAll(benchmark::State& state, std::int64_t count) {
    FilledWindow window(count);
    window.box->setFocus();
    for (auto _ : state) {
        for (const auto& [key, ascii] : {std::pair{Qt::Key_A, u'\x01'}, std::pair{Qt::Key_C, u'\x03'}}) {
            QKeyEvent press(QEvent::KeyPress, key, Qt::ControlModifier, QString(QChar(ascii)));
            QCoreApplication::sendEvent(window.box, &press);
        }
        state.PauseTiming();
        state.counters["characters"] = static_cast<double>(QGuiApplication::clipboard()->text().size());
        QGuiApplication::clipboard()->clear();
        state.ResumeTiming();
    }
}

void RegisterSaving() {
    for (const std::int64_t n : {100000, 1000000}) {
        benchmark::RegisterBenchmark(("list/copy-all/" + std::to_string(n)).c_str(), CopyAll, n)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }
    for (const std::int64_t n : {100000, 1000000}) {
        for (const bool straightforward : {true, false}) {
            const std::string form = straightforward ? "/straightforward" : "/fast";
            benchmark::RegisterBenchmark(("list-bytes/" + std::to_string(n) + form).c_str(), ListBytes, n,
                                         straightforward)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
            benchmark::RegisterBenchmark(("save/" + std::to_string(n) + form).c_str(), Save, n, straightforward)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
        }
    }
}

}  // namespace

// Registered from the window benchmarks' main.
void RegisterListSaving() { RegisterSaving(); }

}  // namespace merivo
