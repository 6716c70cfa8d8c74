#include <condition_variable>
#include <cstdint>
#include <exception>
#include <limits>
#include <mutex>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/fpu/floating_point_environment.h"
#include "engine/fpu/shielded_view.h"
#include "engine/limits/tolerance_limits.h"
#include "engine/pool/index_cosines.h"
#include "engine/pool/on_demand_pool.h"
#include "engine/pool/parallel_pool_fill.h"
#include "engine/pool/sample_pool.h"
#include "engine/run/backend_run.h"
#include "engine/run/input_checks.h"
#include "engine/seed/name_seed.h"
#include "engine/selection/acceptance_progress.h"
#include "engine/selection/measurement_selection.h"
#include "engine/shaping/fast_exchange_passes.h"
#include "engine/shaping/pattern_shaping.h"
#include "engine/statistics/summary_statistics.h"
#include "engine/text/number_line_batch.h"
#include "engine/text/parallel_number_lines.h"
#include "engine/text/real_number_reading.h"
#include "merivo/number_text.h"
#include "merivo/parallel_tasks.h"
#include "merivo/task.h"
#include "merivo/task_error.h"
#include "merivo/usable_cpus.h"
#include "merivo/window_text.h"

namespace merivo {

// The failures' fixed texts, which the window shows translated; at namespace
// scope, where the translation tools file them under "merivo", outside
// the arithmetic backend's namespace.
constexpr const char* kTooManyMeasurements = MERIVO_WINDOW_TEXT(
    "Слишком большое количество измерений (%1): пул из %2 значений не помещается в 32-битный индекс, допустимо не "
    "более 2147483 измерений");
constexpr const char* kNoMemoryForSeries =
    MERIVO_WINDOW_TEXT("Недостаточно памяти для данных задания: %1 измерений требуют %2 МБ для рядов значений");
constexpr const char* kNoMemoryForPool =
    MERIVO_WINDOW_TEXT("Недостаточно памяти для данных задания: %1 измерений требуют %2 МБ для пула значений");

inline namespace MERIVO_BACKEND_NAMESPACE {
namespace {

// The arrays of one run, released when the run ends, normally or by failure.
// A run with samples on demand has no pool.
struct RunArrays {
    std::optional<SamplePool> pool;
    std::vector<float> studied;
    std::vector<float> settled;
};

std::string Megabytes(std::int64_t bytes) { return std::to_string((bytes + 999999) / 1000000); }

std::int32_t CheckedPoolLength(std::int32_t measurementCount) {
    const std::int64_t length = static_cast<std::int64_t>(measurementCount) * SamplesPerMeasurement;
    if (length > std::numeric_limits<std::int32_t>::max()) {
        throw TaskError(kTooManyMeasurements, {std::to_string(measurementCount), std::to_string(length)});
    }
    return static_cast<std::int32_t>(length);
}

RunArrays AllocateRunArrays(std::int32_t poolLength, std::int32_t measurementCount, bool wholePool) {
    try {
        const auto count = static_cast<std::size_t>(measurementCount);
        RunArrays arrays{std::nullopt, std::vector<float>(count), std::vector<float>(count)};
        if (wholePool) arrays.pool.emplace(poolLength);
        return arrays;
    } catch (const std::bad_alloc&) {
        if (!wholePool) {
            throw TaskError(kNoMemoryForSeries, {std::to_string(measurementCount),
                                                 Megabytes(static_cast<std::int64_t>(measurementCount) * 8)});
        }
        throw TaskError(kNoMemoryForPool,
                        {std::to_string(measurementCount), Megabytes(static_cast<std::int64_t>(poolLength) * 4)});
    }
}

// Whether the first phase the selection needs can accept no sample at all.
bool NothingCanBeAccepted(const SampleRange& samplesRange, const SelectionLimits& limits) {
    return !PhaseCanAccept(samplesRange, limits, limits.goodCount <= 0);
}

// What a whole fill and scan of a pool that yields nothing leave: the
// progress at the fill's last multiple of the interval, no settled line, and
// the exhausted pool's failure.
[[noreturn]] void EndAsTheWholeScanWould(TaskView& view, std::int32_t poolLength, std::int32_t measurementCount) {
    const std::int32_t lastPosition = poolLength / ProgressInterval * ProgressInterval;
    if (lastPosition > 0) view.SetProgressPosition(lastPosition);
    ThrowPoolExhausted(poolLength, 0, measurementCount);
}

// The studied series shaped, the statistics and both lists written into the
// view, one batch of lines at a time: for a view that follows the run.
void ShapeAndShowInBatches(TaskView& view, RunArrays& arrays, const TaskParameters& p, const ToleranceLimits& limits,
                           float defectFraction, const RunOptions& options, const std::string& separator) {
    ShapeStudiedSeries(arrays.studied, p.ControlOperation.Definition().pattern, limits.upper, limits.lower,
                       defectFraction, options.shaping);
    const MeanAndVariance statistics = ComputeMeanAndVariance(arrays.settled);
    ThrowOnFloatingPointFault();

    view.SetMeanText(FormatNumberText(statistics.SettledMean, separator));
    view.SetVarianceText(FormatNumberText(statistics.SettledVariance, separator));
    if (view.TakesListsWhole()) {
        view.TakeStudiedLines(NumberLineTexts(arrays.studied, separator, options.threads));
    } else {
        StudiedLineBatch studiedLines(view, separator);
        for (const float value : arrays.studied) studiedLines.Add(value);
        studiedLines.Flush();
    }
}

// The end of the shaping, which the studied lines wait for: whether it ended
// with the series shaped or by a failure, the waits end.
class ShapingDone {
public:
    class Guard {
    public:
        explicit Guard(ShapingDone& done) : done_(done) {}
        ~Guard() { done_.End(shaped_); }
        Guard(const Guard&) = delete;
        Guard& operator=(const Guard&) = delete;
        void Shaped() { shaped_ = true; }

    private:
        ShapingDone& done_;
        bool shaped_ = false;
    };

    // Waits for the end; true when the series was shaped.
    bool Wait() {
        std::unique_lock lock(mutex_);
        ended_.wait(lock, [this] { return over_; });
        return shaped_;
    }

private:
    void End(bool shaped) {
        {
            const std::lock_guard lock(mutex_);
            over_ = true;
            shaped_ = shaped;
        }
        ended_.notify_all();
    }

    std::mutex mutex_;
    std::condition_variable ended_;
    bool over_ = false;
    bool shaped_ = false;
};

// The selection on demand and all that follows it, for a view that takes its
// lists whole. The settled lines are made once the selection is over, on all
// threads, while one of them shapes the studied series (a trend pass takes a
// while at a million measurements); the view gets the same lists, the same
// results and the same failure at the same point as in batches.
void SelectShapeAndShowWhole(TaskView& view, OnDemandSamplePool& pool, RunArrays& arrays, const TaskParameters& p,
                             const ToleranceLimits& limits, float defectFraction, const SelectionLimits& bands,
                             const std::optional<SampleRange>& samplesRange, const RunOptions& options,
                             const std::string& separator) {
    const std::span<const float> settled = arrays.settled;
    std::int32_t accepted = 0;
    try {
        SelectMeasurementsWithoutLines(pool, bands, arrays.studied, arrays.settled, accepted, samplesRange);
    } catch (...) {
        if (accepted > 0) {
            view.TakeSettledLines(
                NumberLineTexts(settled.first(static_cast<std::size_t>(accepted)), separator, options.threads));
        }
        throw;
    }
    if (RaisedFloatingPointFaults().Any()) {
        view.TakeSettledLines(NumberLineTexts(settled, separator, options.threads));
        ThrowOnFloatingPointFault();
    }

    ParallelNumberLines settledLines(settled, separator);
    ParallelNumberLines studiedLines(arrays.studied, separator);
    MeanAndVariance statistics{};
    // The shaping first, so that it starts at once, then the statistics and
    // the pieces of the settled lines beside it, then the pieces of the
    // studied lines, which wait for the shaping (a trend pass takes a while
    // at a million measurements; operation 1 shapes nothing). A short run's
    // tail is over before threads would have started.
    ShapingDone shaped;
    // A failure of the shaping comes after the settled lines, as it does when
    // they are handed over during the selection.
    std::exception_ptr shapingFailure;
    const std::size_t settledPieces = settledLines.PieceCount();
    const unsigned threads = settledPieces > 1 ? options.threads : 1;
    RunTasks(2 + settledPieces + studiedLines.PieceCount(), threads, [&](std::size_t task) {
        if (task == 0) {
            ShapingDone::Guard done(shaped);
            try {
                ShapeStudiedSeries(arrays.studied, p.ControlOperation.Definition().pattern, limits.upper, limits.lower,
                                   defectFraction, options.shaping);
                done.Shaped();
            } catch (...) {
                shapingFailure = std::current_exception();
            }
        } else if (task == 1) {
            statistics = ComputeMeanAndVariance(settled);
        } else if (task < 2 + settledPieces) {
            settledLines.MakePiece(task - 2);
        } else if (shaped.Wait()) {
            studiedLines.MakePiece(task - 2 - settledPieces);
        }
    });
    view.TakeSettledLines(settledLines.Join());
    if (shapingFailure) std::rethrow_exception(shapingFailure);
    ThrowOnFloatingPointFault();

    view.SetMeanText(FormatNumberText(statistics.SettledMean, separator));
    view.SetVarianceText(FormatNumberText(statistics.SettledVariance, separator));
    view.TakeStudiedLines(studiedLines.Join());
}

}  // namespace

void RunTaskSteps(TaskView& window, const RunOptions& givenOptions) {
    const RunEnvironment fpu;
    ShieldedView view(window);
    RunOptions options = givenOptions;
    if (options.threads == 0) options.threads = UsableCpuCount();

    view.ClearSettledList();
    view.ClearStudiedList();
    const auto checked = ReadCheckedParameters(view);
    if (!checked) return;
    const TaskParameters& p = *checked;
    const std::string separator = view.DecimalSeparator();

    const std::uint32_t seed = ComputeNameSeed(p.Surname, p.FirstName, p.Patronymic);
    view.NameSeedComputed(seed);

    const Extended nominal = ReadRealNumber(p.NominalText, separator);
    const ToleranceLimits limits =
        p.LimitsKnown ? ComputeToleranceLimits(nominal, true, ReadRealNumber(p.UpperPercentText, separator),
                                               ReadRealNumber(p.LowerPercentText, separator))
                      : ComputeToleranceLimits(nominal, false, 0, 0);
    ThrowOnFloatingPointFault();
    view.LimitsComputed(limits.upper, limits.lower);

    const std::int32_t measurementCount = p.MeasurementCount;
    const Extended defectPercent = ReadRealNumber(p.DefectPercentText, separator);
    const float defectCount = ComputeDefectCount(ReadRealNumber(p.MeasurementCountText, separator), defectPercent);
    const float defectFraction = ComputeDefectFraction(defectPercent);
    ThrowOnFloatingPointFault();

    // The defect count reaches the selection through the field's text.
    view.SetDefectsText(FormatNumberText(defectCount, separator));
    const std::int32_t goodCount = measurementCount - ReadWholeNumber(view.DefectsText());

    const std::int32_t poolLength = CheckedPoolLength(measurementCount);
    view.SetProgressMaximum(poolLength);
    const bool wholePool = options.pool != PoolStrategy::OnDemand;
    RunArrays arrays = AllocateRunArrays(poolLength, measurementCount, wholePool);
    // A whole pool reads every index: one beyond what the arithmetic computes
    // fails the run before any sample is computed (a pool that does not fit
    // fails first, as with either arithmetic). On demand only a read of such
    // an index does.
    if (wholePool && poolLength > ComputableIndexLimit()) ThrowBeyondComputable();

    const float poolNominal = static_cast<float>(nominal);
    const SelectionLimits selectionLimits{limits.upper, limits.lower, goodCount};
    // The serial whole pool is the literal run the others are checked
    // against; they end at once a run whose limits no sample can meet.
    const bool literal = options.pool == PoolStrategy::SerialWholePool;
    const std::optional<SampleRange> samplesRange =
        literal ? std::nullopt : std::optional<SampleRange>(SampleRangeFor(poolNominal));
    if (options.pool == PoolStrategy::ParallelWholePool && NothingCanBeAccepted(*samplesRange, selectionLimits)) {
        EndAsTheWholeScanWould(view, poolLength, measurementCount);
    }
    if (wholePool) {
        const std::span<float> pool = arrays.pool->Entries();
        if (options.pool == PoolStrategy::SerialWholePool) {
            FillSamplePool(p.ControlOperation, seed, poolNominal, pool, [&view](std::int32_t stored) {
                if (stored % ProgressInterval == 0) view.SetProgressPosition(stored);
            });
        } else {
            FillSamplePoolParallel(
                p.ControlOperation, seed, poolNominal, pool, ProgressInterval,
                [&view](std::int32_t stored) { view.SetProgressPosition(stored); }, options.threads);
        }
        ThrowOnFloatingPointFault();
        SelectMeasurements(pool, selectionLimits, arrays.studied, arrays.settled, view, separator, samplesRange);
        // Nothing reads the pool after the selection. Returning its memory
        // (4 GB for a million measurements) takes the system half a second,
        // which is spent here, during the run, rather than after the chart,
        // where the window would not answer meanwhile.
        arrays.pool.reset();
        ThrowOnFloatingPointFault();
        ShapeAndShowInBatches(view, arrays, p, limits, defectFraction, options, separator);
    } else {
        IndexCosines* shared =
            options.sharedFactors != nullptr ? &options.sharedFactors->IndexCosinesOf(kArithmeticBackend) : nullptr;
        OnDemandSamplePool pool(p.ControlOperation, seed, poolNominal, poolLength, options.threads, shared);
        if (view.TakesListsWhole()) {
            SelectShapeAndShowWhole(view, pool, arrays, p, limits, defectFraction, selectionLimits, samplesRange,
                                    options, separator);
        } else {
            // A view that shows no progress is not told of its steps.
            std::optional<AcceptanceProgress> progress;
            if (view.ShowsProgress()) progress.emplace(view, poolLength, measurementCount);
            SelectMeasurements(pool, selectionLimits, arrays.studied, arrays.settled, view, separator, samplesRange,
                               progress ? &*progress : nullptr);
            ThrowOnFloatingPointFault();
            ShapeAndShowInBatches(view, arrays, p, limits, defectFraction, options, separator);
        }
    }

    view.ShowControlChart(arrays.studied, limits.upper, limits.lower);
}

}  // namespace MERIVO_BACKEND_NAMESPACE
}  // namespace merivo
