// Benchmarks of the task generation's steps, each fast path next to the
// straightforward one it replaces, on the same inputs in the same run:
//
//   sample/...            one sample: ComputeSample alone, ComputeSamples in a block
//   fill/<n>/...          the whole pool of n measurements: one thread as the
//                         plain run fills it (progress after every sample), and
//                         the window's parallel fill; blocks-one-thread is the
//                         parallel fill's work on one thread
//   select/<n>/...        the selection alone over a filled pool, and on demand
//                         (computing the samples it reads); not a pair: the
//                         pool's cost is in fill/ and cli/
//   op<k>/<n>/...         the exchange passes of control operation k on a
//                         studied series of n measurements, step by step and fast
//   trend-search/op<k>/<n>/...  the trend pass of operation 2 or 3 alone:
//                         the block bounds searched in order, and the tree of
//                         bounds
//   number_text/...       FormatNumberText of one value of a run, against the
//                         digit-string routine it replaced; -random-bits over
//                         any float; appended: the texts in one buffer
//   cli/op<k>/<n>/...     a whole merivo-cli run with --json: whole pool with the
//                         step-by-step passes (the plain program), and the default
//   cli-hopeless/<n>/...  the same for a run that no sample can meet (a negative
//                         nominal value): the whole scan, and the end at once
//   cli-fpu/op<k>/1000000/x87, .../portable  the default run of a million
//                         measurements with the x87 unit and with the portable
//                         arithmetic (--fpu)
//
// The pairs are named ".../straightforward" and ".../fast"; bench/speedups.py
// turns a JSON output into their ratios.

#include <bit>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <random>
#include <span>
#include <streambuf>
#include <string>
#include <string_view>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/run_words.h"
#include "engine/fpu/floating_point_environment.h"
#include "engine/fpu/soft_extended.h"
#include "engine/limits/tolerance_limits.h"
#include "engine/pool/index_cosines.h"
#include "engine/pool/on_demand_pool.h"
#include "engine/pool/parallel_pool_fill.h"
#include "engine/pool/sample_pool.h"
#include "engine/seed/name_seed.h"
#include "engine/selection/measurement_selection.h"
#include "engine/shaping/fast_exchange_passes.h"
#include "engine/shaping/pattern_shaping.h"
#include "engine/text/reference_number_text.h"
#include "merivo/basic_task_view.h"
#include "merivo/cli/cli_run.h"
#include "merivo/number_text.h"
#include "merivo/task.h"
#include "merivo/usable_cpus.h"
#include "tests/support/control_operations.h"

namespace merivo {
namespace {

using testing_support::OperationNumbered;

const std::uint32_t kSeed = ComputeNameSeed("Иванов", "Иван", "Иванович");
constexpr float kNominal = 100.0f;
constexpr int kDefectPercent = 5;
const std::int64_t kCounts[] = {100, 1000, 10000, 100000};

// A view that keeps nothing: the selection's lines go nowhere.
class NullView final : public BasicTaskView {
public:
    void SetProgressPosition(std::int32_t position) override { benchmark::DoNotOptimize(position); }
    void AppendSettledLine(const std::string& line) override { benchmark::DoNotOptimize(line.data()); }
};

struct Limits {
    ToleranceLimits limits;
    std::int32_t goodCount;
    float defectFraction;
};

Limits RunLimits(std::int64_t count, int defectPercent) {
    const ToleranceLimits limits = ComputeToleranceLimits(kNominal, false, 0, 0);
    const float defects = ComputeDefectCount(Extended(count), defectPercent);
    return {limits, static_cast<std::int32_t>(count - static_cast<std::int64_t>(defects)),
            ComputeDefectFraction(defectPercent)};
}

// The studied series of a run of `count` measurements with control operation
// `operation`, as the selection leaves it.
std::vector<float> StudiedSeries(std::int64_t count, int operation, int defectPercent) {
    RunEnvironment fpu;
    const Limits l = RunLimits(count, defectPercent);
    OnDemandSamplePool pool(OperationNumbered(operation), kSeed, kNominal,
                            static_cast<std::int32_t>(count * SamplesPerMeasurement));
    std::vector<float> studied(static_cast<std::size_t>(count)), settled(static_cast<std::size_t>(count));
    NullView view;
    SelectMeasurements(pool, {l.limits.upper, l.limits.lower, l.goodCount}, studied, settled, view, ".");
    return studied;
}

// --- Samples. ---

void SampleAlone(benchmark::State& state) {
    RunEnvironment fpu;
    const PhaseConstants phase = PhaseConstantsFor(OperationNumbered(1));
    std::int32_t index = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ComputeSample(index, kSeed, phase, kNominal));
        index = (index + 1) % 100000000;
    }
    state.SetItemsProcessed(state.iterations());
}

// The same block with the cosines of the indexes read from those a class's
// batch keeps for all its students (computed before the timing).
void SamplesWithSharedCosines(benchmark::State& state) {
    RunEnvironment fpu;
    const PhaseConstants phase = PhaseConstantsFor(OperationNumbered(1));
    IndexCosines cosines;
    std::vector<float> block(4096);
    constexpr std::int32_t kKept = 1 << 20;
    for (std::int32_t first = 0; first < kKept; first += 4096)
        ComputeSamples(first, block, kSeed, phase, kNominal, &cosines);
    std::int32_t first = 0;
    for (auto _ : state) {
        ComputeSamples(first, block, kSeed, phase, kNominal, &cosines);
        benchmark::DoNotOptimize(block.data());
        first = (first + 4096) % kKept;
    }
    state.SetItemsProcessed(state.iterations() * 4096);
}

void SamplesInABlock(benchmark::State& state) {
    RunEnvironment fpu;
    const PhaseConstants phase = PhaseConstantsFor(OperationNumbered(1));
    std::vector<float> block(4096);
    std::int32_t first = 0;
    for (auto _ : state) {
        ComputeSamples(first, block, kSeed, phase, kNominal);
        benchmark::DoNotOptimize(block.data());
        first = (first + 4096) % 100000000;
    }
    state.SetItemsProcessed(state.iterations() * 4096);
}

// --- The whole pool. ---

void FillSerial(benchmark::State& state, std::int64_t count) {
    RunEnvironment fpu;
    NullView view;
    SamplePool pool(static_cast<std::int32_t>(count * SamplesPerMeasurement));
    for (auto _ : state) {
        FillSamplePool(OperationNumbered(1), kSeed, kNominal, pool.Entries(), [&view](std::int32_t stored) {
            if (stored % ProgressInterval == 0) view.SetProgressPosition(stored);
        });
        benchmark::DoNotOptimize(pool.Entries().data());
    }
    state.SetItemsProcessed(state.iterations() * pool.Length());
}

void FillParallel(benchmark::State& state, std::int64_t count) {
    RunEnvironment fpu;
    NullView view;
    SamplePool pool(static_cast<std::int32_t>(count * SamplesPerMeasurement));
    for (auto _ : state) {
        FillSamplePoolParallel(OperationNumbered(1), kSeed, kNominal, pool.Entries(), ProgressInterval,
                               [&view](std::int32_t stored) { view.SetProgressPosition(stored); });
        benchmark::DoNotOptimize(pool.Entries().data());
    }
    state.SetItemsProcessed(state.iterations() * pool.Length());
    state.counters["threads"] = UsableCpuCount();
}

// The parallel fill's blocks on the calling thread alone: what the shared
// factors save, apart from the threads.
void FillBlocksOneThread(benchmark::State& state, std::int64_t count) {
    RunEnvironment fpu;
    SamplePool pool(static_cast<std::int32_t>(count * SamplesPerMeasurement));
    for (auto _ : state) {
        FillSampleRange(PhaseConstantsFor(OperationNumbered(1)), kSeed, kNominal, 0, pool.Entries(), 1);
        benchmark::DoNotOptimize(pool.Entries().data());
    }
    state.SetItemsProcessed(state.iterations() * pool.Length());
}

// --- The selection. ---

void SelectFromPool(benchmark::State& state, std::int64_t count) {
    RunEnvironment fpu;
    const Limits l = RunLimits(count, kDefectPercent);
    SamplePool pool(static_cast<std::int32_t>(count * SamplesPerMeasurement));
    FillSamplePoolParallel(OperationNumbered(1), kSeed, kNominal, pool.Entries(), ProgressInterval, {});
    std::vector<float> studied(static_cast<std::size_t>(count)), settled(static_cast<std::size_t>(count));
    NullView view;
    for (auto _ : state) {
        SelectMeasurements(pool.Entries(), {l.limits.upper, l.limits.lower, l.goodCount}, studied, settled, view, ".");
        benchmark::DoNotOptimize(studied.data());
    }
}

// The candidates the plain scan reads: the samples a run needs.
std::int64_t CandidatesRead(std::int64_t count) {
    const Limits l = RunLimits(count, kDefectPercent);
    const SelectionLimits bands{l.limits.upper, l.limits.lower, l.goodCount};
    const PhaseConstants phase = PhaseConstantsFor(OperationNumbered(1));
    std::int64_t index = 1;
    for (std::int64_t accepted = 0; accepted < count; ++index) {
        if (IsAccepted(ComputeSample(static_cast<std::int32_t>(index), kSeed, phase, kNominal), bands,
                       accepted >= l.goodCount)) {
            ++accepted;
        }
    }
    return index - 1;
}

void SelectOnDemand(benchmark::State& state, std::int64_t count) {
    RunEnvironment fpu;
    const Limits l = RunLimits(count, kDefectPercent);
    state.counters["samples_read"] = static_cast<double>(CandidatesRead(count));
    std::vector<float> studied(static_cast<std::size_t>(count)), settled(static_cast<std::size_t>(count));
    NullView view;
    std::int64_t computed = 0;
    for (auto _ : state) {
        OnDemandSamplePool pool(OperationNumbered(1), kSeed, kNominal,
                                static_cast<std::int32_t>(count * SamplesPerMeasurement));
        SelectMeasurements(pool, {l.limits.upper, l.limits.lower, l.goodCount}, studied, settled, view, ".");
        benchmark::DoNotOptimize(studied.data());
        computed = pool.ComputedCount();
    }
    state.counters["samples_computed"] = static_cast<double>(computed);
}

// --- The exchange passes. ---

void ShapeSeries(benchmark::State& state, std::int64_t count, int operation, int defectPercent, bool fast) {
    const std::vector<float> input = StudiedSeries(count, operation, defectPercent);
    const Limits l = RunLimits(count, defectPercent);
    RunEnvironment fpu;
    std::vector<float> series;
    for (auto _ : state) {
        series = input;
        ShapeStudiedSeries(series, OperationNumbered(operation).Definition().pattern, l.limits.upper, l.limits.lower,
                           l.defectFraction, fast ? ShapingStrategy::Fast : ShapingStrategy::StepByStep);
        benchmark::DoNotOptimize(series.data());
    }
}

// The trend pass of operation 2 or 3 alone with its search for the next
// exchange: the block bounds in order (quadratic) or the tree of bounds. The
// two must leave the same order; a benchmark whose result differs fails.
void TrendSearch(benchmark::State& state, std::int64_t count, int operation, bool tree) {
    const std::vector<float> input = StudiedSeries(count, operation, kDefectPercent);
    const Limits l = RunLimits(count, kDefectPercent);
    RunEnvironment fpu;
    const Extended threshold = TrendThreshold(l.limits.upper, l.limits.lower, l.defectFraction);
    using Pass = void (*)(std::span<float>, Extended);
    const Pass pass = operation == 2 ? (tree ? FastRisingTrendPass : BoundsInOrderRisingTrendPass)
                                     : (tree ? FastFallingTrendPass : BoundsInOrderFallingTrendPass);
    const Pass other = operation == 2 ? (tree ? BoundsInOrderRisingTrendPass : FastRisingTrendPass)
                                      : (tree ? BoundsInOrderFallingTrendPass : FastFallingTrendPass);
    std::vector<float> series;
    for (auto _ : state) {
        series = input;
        pass(series, threshold);
        benchmark::DoNotOptimize(series.data());
    }
    std::vector<float> check = input;
    other(check, threshold);
    if (std::memcmp(check.data(), series.data(), series.size() * sizeof(float)) != 0) {
        state.SkipWithError("the tree and the bounds in order left different orders");
    }
}

// --- Number text. ---

// The texts of a run's values: the settled values of 4096 measurements, and
// random float bit patterns (every magnitude, NaNs and infinities among them).
std::vector<float> RunValues() {
    RunEnvironment fpu;
    const Limits l = RunLimits(4096, kDefectPercent);
    OnDemandSamplePool pool(OperationNumbered(1), kSeed, kNominal, 4096 * SamplesPerMeasurement);
    std::vector<float> studied(4096), settled(4096);
    NullView view;
    SelectMeasurements(pool, {l.limits.upper, l.limits.lower, l.goodCount}, studied, settled, view, ".");
    return settled;
}

std::vector<float> RandomFloats() {
    std::mt19937 random(7);
    std::vector<float> values(4096);
    for (float& value : values) value = std::bit_cast<float>(static_cast<std::uint32_t>(random()));
    return values;
}

// The reference from the value's bits, as the public routine takes them.
std::string ReferenceText(double value, std::string_view separator) {
    return ReferenceNumberText(SoftExtended(value).Bits(), separator);
}

template <std::string (*Format)(double, std::string_view)>
void NumberText(benchmark::State& state, const std::vector<float>& values) {
    RunEnvironment fpu;
    std::size_t k = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Format(values[k], "."));
        k = (k + 1) % values.size();
    }
    state.SetItemsProcessed(state.iterations());
}

// The texts appended to one buffer, as a run's lists are written.
void NumberTextAppended(benchmark::State& state, const std::vector<float>& values) {
    RunEnvironment fpu;
    std::string buffer;
    std::size_t k = 0;
    for (auto _ : state) {
        if (k == 0) buffer.clear();
        AppendNumberText(buffer, values[k], ".");
        buffer += '\n';
        k = (k + 1) % values.size();
    }
    benchmark::DoNotOptimize(buffer.data());
    state.SetItemsProcessed(state.iterations());
}

// --- The command line. ---

class NullBuffer : public std::streambuf {
protected:
    int overflow(int c) override { return c; }
    std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

std::vector<std::string> CliWords(std::int64_t count, int operation, const char* nominal, bool straightforward) {
    std::vector<std::string> words = {"merivo-cli"};
    const std::vector<std::string> run = BenchRunWords(operation, count, nominal);
    words.insert(words.end(), run.begin(), run.end());
    words.emplace_back("--json");
    if (straightforward) {
        for (const char* word : {"--pool", "whole-serial", "--step-by-step-passes"}) words.emplace_back(word);
    }
    return words;
}

void RunCliRepeatedly(benchmark::State& state, const std::vector<std::string>& words, int expectedExit) {
    std::vector<const char*> argv;
    argv.reserve(words.size());
    for (const auto& word : words) argv.push_back(word.c_str());
    NullBuffer nothing;
    std::ostream out(&nothing);
    for (auto _ : state) {
        const int code = merivo::cli::RunCli(static_cast<int>(argv.size()), argv.data(), ".", out, out);
        if (code != expectedExit) state.SkipWithError("the run did not end as expected");
    }
}

void CliRun(benchmark::State& state, std::int64_t count, int operation, bool straightforward) {
    RunCliRepeatedly(state, CliWords(count, operation, "100", straightforward), 0);
}

// The same default run computed with the x87 unit or with the portable
// arithmetic (--fpu): the portable one's cost at a million measurements.
void CliRunWithArithmetic(benchmark::State& state, std::int64_t count, int operation, const char* arithmetic) {
    std::vector<std::string> words = CliWords(count, operation, "100", false);
    words.insert(words.end(), {"--fpu", arithmetic});
    RunCliRepeatedly(state, words, 0);
}

// A negative nominal value: no sample can ever be accepted. The plain program
// fills and scans the whole pool before it fails; the default run fails at once.
void HopelessCliRun(benchmark::State& state, std::int64_t count, bool straightforward) {
    RunCliRepeatedly(state, CliWords(count, 1, "-100", straightforward), 1);
}

// The straightforward forms take n * 1000 samples of 0.3 to 0.4 microseconds,
// or n * n exchange steps of 10 to 20 ns: from 10,000 measurements on they
// run once (a single iteration is seconds to minutes long).
benchmark::internal::Benchmark* Sized(benchmark::internal::Benchmark* b, std::int64_t count, bool straightforward) {
    b->Unit(benchmark::kMillisecond)->UseRealTime();
    if (straightforward && count >= 10000) b->Iterations(1);
    return b;
}

void Register() {
    benchmark::RegisterBenchmark("sample/straightforward", SampleAlone)->Unit(benchmark::kNanosecond);
    benchmark::RegisterBenchmark("sample/fast", SamplesInABlock)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("sample-shared-cosines/straightforward", SamplesInABlock)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("sample-shared-cosines/fast", SamplesWithSharedCosines)->Unit(benchmark::kMicrosecond);
    for (const std::int64_t n : kCounts) {
        const std::string size = std::to_string(n);
        Sized(benchmark::RegisterBenchmark(("fill/" + size + "/straightforward").c_str(), FillSerial, n), n, true);
        Sized(benchmark::RegisterBenchmark(("fill/" + size + "/fast").c_str(), FillParallel, n), n, false);
        if (n <= 10000) {
            Sized(benchmark::RegisterBenchmark(("fill/" + size + "/blocks-one-thread").c_str(), FillBlocksOneThread, n),
                  n, true);
        }
    }
    for (const std::int64_t n : kCounts) {
        const std::string size = std::to_string(n);
        Sized(benchmark::RegisterBenchmark(("select/" + size + "/filled-pool").c_str(), SelectFromPool, n), n, false);
        Sized(benchmark::RegisterBenchmark(("select/" + size + "/on-demand").c_str(), SelectOnDemand, n), n, false);
    }
    Sized(benchmark::RegisterBenchmark("select/1000000/on-demand", SelectOnDemand, 1000000), 1000000, false);
    for (const int operation : {2, 3, 4}) {
        for (const std::int64_t n : kCounts) {
            const std::string name = "op" + std::to_string(operation) + "/" + std::to_string(n);
            Sized(benchmark::RegisterBenchmark((name + "/straightforward").c_str(), ShapeSeries, n, operation,
                                               kDefectPercent, false),
                  n, true);
            Sized(
                benchmark::RegisterBenchmark((name + "/fast").c_str(), ShapeSeries, n, operation, kDefectPercent, true),
                n, false);
        }
    }
    // Without defects the trend threshold is 0: the step-by-step trend passes
    // then exchange about n * n / 4 times.
    for (const int operation : {2, 3}) {
        for (const std::int64_t n : {1000, 10000}) {
            const std::string name = "op" + std::to_string(operation) + "-no-defects/" + std::to_string(n);
            Sized(
                benchmark::RegisterBenchmark((name + "/straightforward").c_str(), ShapeSeries, n, operation, 0, false),
                n, true);
            Sized(benchmark::RegisterBenchmark((name + "/fast").c_str(), ShapeSeries, n, operation, 0, true), n, false);
        }
    }
    // The search for the next exchange of the trend passes: the block bounds
    // in order against the tree of bounds, at the counts where the quadratic
    // search shows.
    for (const int operation : {2, 3}) {
        for (const std::int64_t n : {100000, 1000000, 2000000}) {
            const std::string name = "trend-search/op" + std::to_string(operation) + "/" + std::to_string(n);
            Sized(benchmark::RegisterBenchmark((name + "/straightforward").c_str(), TrendSearch, n, operation, false),
                  n, false);
            Sized(benchmark::RegisterBenchmark((name + "/fast").c_str(), TrendSearch, n, operation, true), n, false);
        }
    }
    static const std::vector<float> runValues = RunValues();
    static const std::vector<float> randomFloats = RandomFloats();
    benchmark::RegisterBenchmark("number_text/straightforward", NumberText<ReferenceText>, runValues);
    benchmark::RegisterBenchmark("number_text/fast", NumberText<FormatNumberText>, runValues);
    benchmark::RegisterBenchmark("number_text/appended", NumberTextAppended, runValues);
    benchmark::RegisterBenchmark("number_text-random-bits/straightforward", NumberText<ReferenceText>, randomFloats);
    benchmark::RegisterBenchmark("number_text-random-bits/fast", NumberText<FormatNumberText>, randomFloats);
    for (const int operation : {1, 2}) {
        for (const std::int64_t n : kCounts) {
            // The plain program at 100,000 measurements with operation 2 would
            // take minutes for its passes alone; operation 1 has none.
            if (operation == 2 && n > 10000) continue;
            const std::string name = "cli/op" + std::to_string(operation) + "/" + std::to_string(n);
            Sized(benchmark::RegisterBenchmark((name + "/straightforward").c_str(), CliRun, n, operation, true), n,
                  true);
            Sized(benchmark::RegisterBenchmark((name + "/fast").c_str(), CliRun, n, operation, false), n, false);
        }
    }
    for (const int operation : {1, 2, 3, 4}) {
        const std::string name = "cli-fpu/op" + std::to_string(operation) + "/1000000/";
        for (const char* arithmetic : {"x87", "portable"}) {
            Sized(benchmark::RegisterBenchmark((name + arithmetic).c_str(), CliRunWithArithmetic, 1000000, operation,
                                               arithmetic),
                  1000000, false);
        }
    }
    for (const std::int64_t n : {1000, 10000}) {
        const std::string name = "cli-hopeless/" + std::to_string(n);
        Sized(benchmark::RegisterBenchmark((name + "/straightforward").c_str(), HopelessCliRun, n, true), n, true);
        Sized(benchmark::RegisterBenchmark((name + "/fast").c_str(), HopelessCliRun, n, false), n, false);
    }
    // The largest count whose pool a 32-bit index holds; the plain program
    // takes minutes here.
    Sized(benchmark::RegisterBenchmark("cli-hopeless/2147483/fast", HopelessCliRun, 2147483, false), 2147483, false);
}

}  // namespace
}  // namespace merivo

int main(int argc, char** argv) {
    merivo::Register();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
