#pragma once

#include <span>

#include "engine/fpu/extended.h"
#include "engine/internal.h"

namespace merivo {
inline namespace MERIVO_BACKEND_NAMESPACE {

struct MeanAndVariance {
    float SettledMean;
    float SettledVariance;
};

// Both running sums are single-precision variables, rounded at every step;
// the variance uses the stored single-precision mean and divides by n - 1.
MeanAndVariance ComputeMeanAndVariance(std::span<const float> settled);

}  // namespace MERIVO_BACKEND_NAMESPACE
}  // namespace merivo
