#pragma once

#include <cstdint>
#include <span>

#include "engine/fpu/extended.h"
#include "engine/internal.h"
#include "merivo/task.h"

namespace merivo {
inline namespace MERIVO_BACKEND_NAMESPACE {

// The constants of the exchange passes, derived from the run's limits.
Extended TrendThreshold(float upper, float lower, float defectFraction);
float LowerSplitLine(float upper, float lower);
float UpperSplitLine(float upper, float lower);

// Reorders the studied series in place into the pattern: the order of
// acceptance keeps it; the blocks are low values followed by high ones. The passes exchange step by step or by the fast
// passes of fast_exchange_passes.h; their order of exchanges is part of the result, the same for both.
void ShapeStudiedSeries(std::span<float> studied, ShapingPattern pattern, float upper, float lower,
                        float defectFraction, ShapingStrategy strategy);

// The individual passes, exposed for the faster variants to be checked against.
void RisingTrendPass(std::span<float> series, Extended threshold);
void FallingTrendPass(std::span<float> series, Extended threshold);
void LowHighBlocksPasses(std::span<float> series, float lowerSplitLine, float upperSplitLine);

// Where the gathering of high values starts once the low values are gathered:
// one behind the last position before the final one that holds a low value,
// or the front when there is none.
std::int64_t HighGatheringStart(std::span<const float> series, float lowerSplitLine);

}  // namespace MERIVO_BACKEND_NAMESPACE
}  // namespace merivo
