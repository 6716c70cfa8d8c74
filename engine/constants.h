#pragma once

#include <bit>
#include <cstdint>

namespace merivo {

// The single-precision number nearest to 0.01, slightly below it: every
// percentage becomes a fraction through it.
inline constexpr float PercentFactor = std::bit_cast<float>(std::uint32_t{0x3C23D70A});
inline constexpr float DefaultLimitPercent = 20.0f;
inline constexpr std::int32_t MinMeasurementCount = 50;
inline constexpr std::int32_t SamplesPerMeasurement = 1000;
inline constexpr std::int32_t ProgressInterval = 10000;

}  // namespace merivo
