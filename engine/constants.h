#pragma once

#include <bit>
#include <cstdint>

namespace merivo {

// The single-precision number nearest to 0.01, slightly below it: every
// percentage becomes a fraction through it.
inline constexpr float kPercentFactor = std::bit_cast<float>(std::uint32_t{0x3C23D70A});
inline constexpr float kDefaultLimitPercent = 20.0f;
inline constexpr std::int32_t kMinMeasurementCount = 50;
inline constexpr std::int32_t kSamplesPerMeasurement = 1000;
inline constexpr std::int32_t kProgressInterval = 10000;

}  // namespace merivo
