// The command line's lists on their way out, each against the form it
// replaced, on the same values in the same run:
//
//   lines/<n>/...        the settled texts of n values into the command line's
//                        view through the shielded view: a string and a call
//                        per line (the floating-point environment saved and
//                        restored around each), against batches written
//                        straight into one buffer
//   lines-whole/<n>/...  the same texts in batches, against the list made in
//                        pieces on all usable CPUs and handed over in one call,
//                        as the command line's run now makes its lists
//   report-json/<n>/...  the JSON report of n studied and n settled texts: a
//                        JSON string object per value, dumped and streamed,
//                        against the texts written into the stream in pieces
//                        made on all usable CPUs

#include <cstdint>
#include <optional>
#include <ostream>
#include <random>
#include <streambuf>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include "cli/report.h"
#include "engine/fpu/floating_point_environment.h"
#include "engine/fpu/shielded_view.h"
#include "engine/text/number_line_batch.h"
#include "engine/text/parallel_number_lines.h"
#include "merivo/batch/headless_task_view.h"
#include "merivo/number_text.h"
#include "merivo/usable_cpus.h"

namespace merivo {
namespace {

const std::int64_t kReportCounts[] = {100000, 1000000};

// Values of a run's magnitude: nominal 100, limits of 20 percent.
std::vector<float> RunLikeValues(std::int64_t count) {
    std::mt19937 random(11);
    std::uniform_real_distribution<float> value(80.0f, 120.0f);
    std::vector<float> values(static_cast<std::size_t>(count));
    for (float& v : values) v = value(random);
    return values;
}

void LinesOneByOne(benchmark::State& state, std::int64_t count) {
    const std::vector<float> values = RunLikeValues(count);
    RunEnvironment fpu;
    for (auto _ : state) {
        batch::HeadlessTaskView window(TaskFields{}, ".");
        ShieldedView view(window);
        for (const float value : values) view.AppendSettledLine(FormatNumberText(value, "."));
        benchmark::DoNotOptimize(window.Record().settled.Size());
    }
    state.SetItemsProcessed(state.iterations() * count);
}

void LinesInBatches(benchmark::State& state, std::int64_t count) {
    const std::vector<float> values = RunLikeValues(count);
    RunEnvironment fpu;
    for (auto _ : state) {
        batch::HeadlessTaskView window(TaskFields{}, ".");
        ShieldedView view(window);
        SettledLineBatch lines(view, ".");
        for (const float value : values) lines.Add(value);
        lines.Flush();
        benchmark::DoNotOptimize(window.Record().settled.Size());
    }
    state.SetItemsProcessed(state.iterations() * count);
}

void LinesWhole(benchmark::State& state, std::int64_t count) {
    const std::vector<float> values = RunLikeValues(count);
    RunEnvironment fpu;
    for (auto _ : state) {
        batch::HeadlessTaskView window(TaskFields{}, ".");
        ShieldedView view(window);
        view.TakeSettledLines(NumberLineTexts(values, ".", 0));
        benchmark::DoNotOptimize(window.Record().settled.Size());
    }
    state.SetItemsProcessed(state.iterations() * count);
    state.counters["threads"] = UsableCpuCount();
}

class DiscardingBuffer : public std::streambuf {
protected:
    int overflow(int c) override { return c; }
    std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

batch::RunRecord RecordOf(std::int64_t count) {
    RunEnvironment fpu;
    batch::RunRecord record;
    record.seed = 1;
    for (const float value : RunLikeValues(count)) {
        record.studied.Append(FormatNumberText(value, "."));
        record.settled.Append(FormatNumberText(value * 0.9f, "."));
    }
    return record;
}

// The lists as the report wrote them before: a JSON object per value.
void WriteArrayValueByValue(std::ostream& out, const LineTexts& values) {
    out << "[";
    for (std::size_t k = 0; k < values.Size(); ++k) {
        out << (k == 0 ? "\n    " : ",\n    ")
            << nlohmann::json(std::string(values[k])).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    }
    out << "\n  ]";
}

void ReportValueByValue(benchmark::State& state, std::int64_t count) {
    const batch::RunRecord record = RecordOf(count);
    DiscardingBuffer nothing;
    std::ostream out(&nothing);
    for (auto _ : state) {
        WriteArrayValueByValue(out, record.studied);
        WriteArrayValueByValue(out, record.settled);
    }
    state.SetItemsProcessed(state.iterations() * 2 * count);
}

void ReportInPieces(benchmark::State& state, std::int64_t count) {
    const batch::RunRecord record = RecordOf(count);
    DiscardingBuffer nothing;
    std::ostream out(&nothing);
    for (auto _ : state) cli::WriteJsonReport(out, record, std::nullopt);
    state.SetItemsProcessed(state.iterations() * 2 * count);
    state.counters["threads"] = UsableCpuCount();
}

const bool kRegistered = [] {
    for (const std::int64_t n : kReportCounts) {
        const std::string size = std::to_string(n);
        for (auto* b :
             {benchmark::RegisterBenchmark(("lines/" + size + "/straightforward").c_str(), LinesOneByOne, n),
              benchmark::RegisterBenchmark(("lines/" + size + "/fast").c_str(), LinesInBatches, n),
              benchmark::RegisterBenchmark(("lines-whole/" + size + "/straightforward").c_str(), LinesInBatches, n),
              benchmark::RegisterBenchmark(("lines-whole/" + size + "/fast").c_str(), LinesWhole, n),
              benchmark::RegisterBenchmark(("report-json/" + size + "/straightforward").c_str(), ReportValueByValue, n),
              benchmark::RegisterBenchmark(("report-json/" + size + "/fast").c_str(), ReportInPieces, n)}) {
            b->Unit(benchmark::kMillisecond)->UseRealTime();
        }
    }
    return true;
}();

}  // namespace
}  // namespace merivo
