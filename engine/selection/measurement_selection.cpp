#include "engine/selection/measurement_selection.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <type_traits>

#include "engine/pool/on_demand_pool.h"
#include "engine/selection/acceptance_progress.h"
#include "engine/selection/sample_need.h"
#include "engine/series/checked_access.h"
#include "engine/text/number_line_batch.h"
#include "merivo/number_text.h"
#include "merivo/task.h"
#include "merivo/task_error.h"
#include "merivo/window_text.h"

namespace merivo {

// The failure's fixed text, which the window shows translated; at namespace
// scope, where the translation tools file it under "merivo", outside
// the arithmetic backend's namespace.
constexpr const char* kPoolExhausted = MERIVO_WINDOW_TEXT(
    "Пул исходных значений исчерпан: из %1 значений отобрано только %2 измерений из %3; измените номинальное "
    "значение или границы");

inline namespace MERIVO_BACKEND_NAMESPACE {

float SettledValue(float value, std::int32_t acceptanceIndex) {
    constexpr Extended kSettleFraction = 0.1;  // the double 0.1, widened
    const Extended sign = (acceptanceIndex % 2 == 0) ? 1 : -1;
    const Extended v = value;
    return static_cast<float>(v - sign * v * kSettleFraction);
}

namespace {

// The outer edges of the two defect bands, in extended precision.
struct DefectEdges {
    Extended lower;  // 2L - U, the lower band's closed lower end
    Extended upper;  // 2U - L, the upper band's open upper end
};

DefectEdges DefectEdgesOf(const SelectionLimits& limits) {
    const Extended upper = limits.upper;
    const Extended lower = limits.lower;
    return {2 * lower - upper, 2 * upper - lower};
}

}  // namespace

bool IsAccepted(float candidate, const SelectionLimits& limits, bool defectPhase) {
    const Extended v = candidate;
    const Extended upper = limits.upper;
    const Extended lower = limits.lower;
    if (!defectPhase) return lower <= v && v <= upper;
    // The band edges stay in extended precision.
    const DefectEdges edges = DefectEdgesOf(limits);
    return (edges.lower <= v && v < lower) || (upper <= v && v < edges.upper);
}

bool PhaseCanAccept(const SampleRange& range, const SelectionLimits& limits, bool defectPhase) {
    const Extended upper = limits.upper;
    const Extended lower = limits.lower;
    const DefectEdges edges = DefectEdgesOf(limits);
    for (const Extended value : {upper, lower, edges.lower, edges.upper, range.lowest, range.highest}) {
        if (IsNan(value)) return true;
    }
    const Extended lo = range.lowest;
    const Extended hi = range.highest;
    if (!defectPhase) return lower <= upper && lower <= hi && lo <= upper;          // [L, U]
    const bool lowerBand = edges.lower < lower && edges.lower <= hi && lo < lower;  // [2L - U, L)
    const bool upperBand = upper < edges.upper && upper <= hi && lo < edges.upper;  // [U, 2U - L)
    return lowerBand || upperBand;
}

void ThrowPoolExhausted(std::int64_t poolLength, std::int64_t accepted, std::int64_t count) {
    throw TaskError(kPoolExhausted, {std::to_string(poolLength), std::to_string(accepted), std::to_string(count)});
}

namespace {

// A filled pool: the scan reads it as it stands.
class FilledPoolSource {
public:
    explicit FilledPoolSource(std::span<const float> pool) : pool_(pool) {}
    std::int64_t Length() const { return static_cast<std::int64_t>(pool_.size()); }
    float Read(std::int64_t index) const { return CheckedAt(pool_, index); }

private:
    std::span<const float> pool_;
};

// Samples on demand: the scan also tells the pool how far it will read at
// least, from what it has seen, so that the pool computes about what is read
// and computes it ahead of the reads.
class OnDemandSource {
public:
    explicit OnDemandSource(OnDemandSamplePool& pool) : pool_(pool) {}
    std::int64_t Length() const { return pool_.Length(); }
    float Read(std::int64_t index) const { return pool_.At(index); }

    // Called before the candidate at `index` is read.
    void BeforeRead(std::int64_t index, std::int64_t accepted, std::int64_t count, std::int32_t goodCount) {
        if (index < replanAt_) return;
        const std::int64_t read = index - kFirstCandidate;
        const bool goodPhase = accepted < goodCount;
        if (goodPhase) goodPhaseRead_ = read;
        const ScanTally tally{read, goodPhaseRead_, goodPhase ? accepted : goodCount,
                              defectHitsInGoodPhase_ + (goodPhase ? 0 : accepted - goodCount)};
        const std::int64_t stillGood = goodPhase ? goodCount - accepted : 0;
        const std::int64_t stillDefective = count - std::max<std::int64_t>(accepted, goodCount);
        const std::int64_t end =
            index + std::max<std::int64_t>(1, LeastReadsStillNeeded(tally, stillGood, stillDefective));
        pool_.ReadUpTo(end);
        replanAt_ = std::min(end, index + kReplanInterval);
    }

    // A candidate of the good phase that was not accepted there.
    void RejectedInGoodPhase(float candidate, const SelectionLimits& limits) {
        if (IsAccepted(candidate, limits, true)) ++defectHitsInGoodPhase_;
    }

    static constexpr std::int64_t kFirstCandidate = 1;

private:
    // The plan is made again after this many candidates, or where it ends.
    static constexpr std::int64_t kReplanInterval = 4096;

    OnDemandSamplePool& pool_;
    std::int64_t replanAt_ = 0;
    std::int64_t goodPhaseRead_ = 0;
    std::int64_t defectHitsInGoodPhase_ = 0;
};

template <typename Source>
constexpr bool kPlansAhead = std::is_same_v<Source, OnDemandSource>;

// The settled values counted, their lines left to the caller.
class CountedWithoutLines {
public:
    explicit CountedWithoutLines(std::int32_t& accepted) : accepted_(accepted) {}
    void Add(float /*settledValue*/) { ++accepted_; }
    void Flush() {}

private:
    std::int32_t& accepted_;
};

// The scan itself, over either source of the pool's entries; each settled
// value goes to `settledLines` as it is accepted.
template <typename Source, typename Lines>
void SelectFrom(Source& source, const SelectionLimits& limits, std::span<float> studied, std::span<float> settled,
                Lines& settledLines, const std::optional<SampleRange>& samplesRange, AcceptanceProgress* progress) {
    const std::int64_t poolLength = source.Length();
    const auto count = static_cast<std::int64_t>(studied.size());
    const bool goodPhasePossible = !samplesRange || PhaseCanAccept(*samplesRange, limits, false);
    const bool defectPhasePossible = !samplesRange || PhaseCanAccept(*samplesRange, limits, true);
    std::int64_t candidateIndex = 1;
    try {
        for (std::int32_t accepted = 0; accepted < count; ++candidateIndex) {
            const bool defectPhase = accepted >= limits.goodCount;
            if (candidateIndex >= poolLength || !(defectPhase ? defectPhasePossible : goodPhasePossible)) {
                if (progress) {
                    settledLines.Flush();
                    progress->PoolExhausted();
                }
                ThrowPoolExhausted(poolLength, accepted, count);
            }
            if constexpr (kPlansAhead<Source>) source.BeforeRead(candidateIndex, accepted, count, limits.goodCount);
            const float candidate = source.Read(candidateIndex);
            if (!IsAccepted(candidate, limits, defectPhase)) {
                if constexpr (kPlansAhead<Source>) {
                    if (!defectPhase) source.RejectedInGoodPhase(candidate, limits);
                }
                continue;
            }
            const float settledValue = SettledValue(candidate, accepted);
            CheckedAt(settled, accepted) = settledValue;
            settledLines.Add(settledValue);
            CheckedAt(studied, accepted) = candidate;
            ++accepted;
            // The bar never runs ahead of the lines the window shows.
            if (progress && progress->MovesAt(accepted)) {
                settledLines.Flush();
                progress->Accepted(accepted);
            }
        }
    } catch (...) {
        // The window shows the lines of the measurements accepted before a
        // failure (the pool running out, memory) as it did line by line.
        settledLines.Flush();
        throw;
    }
    settledLines.Flush();
}

}  // namespace

void SelectMeasurements(std::span<const float> pool, const SelectionLimits& limits, std::span<float> studied,
                        std::span<float> settled, TaskView& view, std::string_view decimalSeparator,
                        const std::optional<SampleRange>& samplesRange) {
    FilledPoolSource source(pool);
    SettledLineBatch settledLines(view, decimalSeparator);
    SelectFrom(source, limits, studied, settled, settledLines, samplesRange, nullptr);
}

void SelectMeasurements(OnDemandSamplePool& pool, const SelectionLimits& limits, std::span<float> studied,
                        std::span<float> settled, TaskView& view, std::string_view decimalSeparator,
                        const std::optional<SampleRange>& samplesRange, AcceptanceProgress* progress) {
    OnDemandSource source(pool);
    SettledLineBatch settledLines(view, decimalSeparator);
    SelectFrom(source, limits, studied, settled, settledLines, samplesRange, progress);
}

void SelectMeasurementsWithoutLines(OnDemandSamplePool& pool, const SelectionLimits& limits, std::span<float> studied,
                                    std::span<float> settled, std::int32_t& accepted,
                                    const std::optional<SampleRange>& samplesRange) {
    accepted = 0;
    OnDemandSource source(pool);
    CountedWithoutLines counted(accepted);
    SelectFrom(source, limits, studied, settled, counted, samplesRange, nullptr);
}

}  // namespace MERIVO_BACKEND_NAMESPACE
}  // namespace merivo
