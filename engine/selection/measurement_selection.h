#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "engine/fpu/extended.h"
#include "engine/internal.h"
#include "engine/pool/sample_pool.h"

namespace merivo {

class TaskView;
class AcceptanceProgress;

inline namespace MERIVO_BACKEND_NAMESPACE {

class OnDemandSamplePool;

struct SelectionLimits {
    float upper;
    float lower;
    std::int32_t goodCount;
};

// The settled value of the k-th accepted value: 10 percent below it for even
// k, 10 percent above it for odd k.
float SettledValue(float value, std::int32_t acceptanceIndex);

// Whether the candidate is accepted in the current phase.
bool IsAccepted(float candidate, const SelectionLimits& limits, bool defectPhase);

// Whether some value of the range could be accepted in the phase. False only
// when the phase's band (with its edges as the selection computes them) and
// the range have no real value in common, which proves that no sample in the
// range is ever accepted in that phase; a limit that is not a number proves
// nothing.
bool PhaseCanAccept(const SampleRange& range, const SelectionLimits& limits, bool defectPhase);

// The failure of a scan that reached the end of the pool with `accepted` of
// the `count` values.
[[noreturn]] void ThrowPoolExhausted(std::int64_t poolLength, std::int64_t accepted, std::int64_t count);

// Scans the pool from index 1, accepting first the good values, then the
// defective ones, until both series are full. Each settled value is appended
// to the view's settled list as it is accepted. Throws TaskError when the
// pool runs out first.
//
// Given the range that holds every sample of the pool, the scan ends as soon
// as it enters a phase in which no sample of the range can be accepted, with
// the failure, the lines and the series that the whole scan would have left:
// from there on the whole scan only reads candidates it rejects.
void SelectMeasurements(std::span<const float> pool, const SelectionLimits& limits, std::span<float> studied,
                        std::span<float> settled, TaskView& view, std::string_view decimalSeparator,
                        const std::optional<SampleRange>& samplesRange = std::nullopt);

// The same scan over samples computed as it reads them; the same results,
// lines and failure, at the same candidate. With the range, a phase that
// cannot accept anything computes no sample. `progress`, when given, is told
// of every accepted measurement (after its settled line is made; the lines
// reach the view in batches) and of the pool's exhaustion (before the
// failure).
void SelectMeasurements(OnDemandSamplePool& pool, const SelectionLimits& limits, std::span<float> studied,
                        std::span<float> settled, TaskView& view, std::string_view decimalSeparator,
                        const std::optional<SampleRange>& samplesRange = std::nullopt,
                        AcceptanceProgress* progress = nullptr);

// The same scan on demand without the settled lines, for a run whose view
// takes its lists whole: `accepted` holds the number of values accepted
// whenever it returns or throws, and the caller makes their lines.
void SelectMeasurementsWithoutLines(OnDemandSamplePool& pool, const SelectionLimits& limits, std::span<float> studied,
                                    std::span<float> settled, std::int32_t& accepted,
                                    const std::optional<SampleRange>& samplesRange = std::nullopt);

}  // namespace MERIVO_BACKEND_NAMESPACE
}  // namespace merivo
