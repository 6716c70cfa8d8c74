#pragma once

#include <bit>
#include <cstdint>

#include "engine/fpu/bit_cast.h"
#include "engine/fpu/extended.h"
#include "engine/internal.h"

namespace merivo {
inline namespace MERIVO_BACKEND_NAMESPACE {

// The single-precision number nearest to 0.01, slightly below it: every
// percentage becomes a fraction through it.
inline constexpr float PercentFactor = BitCast<float>(std::uint32_t{0x3C23D70A});
inline constexpr float DefaultLimitPercent = 20.0f;

struct ToleranceLimits {
    float upper;
    float lower;
};

// The upper deviation is rounded to single before it is added to the nominal
// value; the lower one is subtracted unrounded from the nominal value rounded
// to single. Without known limits both sides lie 20 percent away.
ToleranceLimits ComputeToleranceLimits(Extended nominal, bool limitsKnown, Extended upperPercent,
                                       Extended lowerPercent);

// The number of defective measurements, a whole number held in single precision.
float ComputeDefectCount(Extended measurementCount, Extended defectPercent);

float ComputeDefectFraction(Extended defectPercent);

}  // namespace MERIVO_BACKEND_NAMESPACE
}  // namespace merivo
