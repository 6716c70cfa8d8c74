#pragma once

#include <cstdint>

#include "engine/internal.h"

namespace merivo {

// A run's pool holds this many samples for every measurement.
inline constexpr std::int32_t SamplesPerMeasurement = 1000;
// The window's progress moves at every multiple of this many stored samples.
inline constexpr std::int32_t ProgressInterval = 10000;

}  // namespace merivo
