#include "engine/statistics/summary_statistics.h"

#include <cstdint>

#include "engine/series/checked_access.h"

namespace merivo {
inline namespace MERIVO_BACKEND_NAMESPACE {

MeanAndVariance ComputeMeanAndVariance(std::span<const float> settled) {
    const auto n = static_cast<std::int64_t>(settled.size());
    float sum = 0;
    for (std::int64_t k = 0; k < n; ++k) {
        sum = static_cast<float>(static_cast<Extended>(CheckedAt(settled, k)) + sum);
    }
    const auto mean = static_cast<float>(static_cast<Extended>(sum) / n);

    float sumOfSquares = 0;
    for (std::int64_t k = 0; k < n; ++k) {
        const auto deviation = static_cast<double>(static_cast<Extended>(mean) - CheckedAt(settled, k));
        const Extended square = static_cast<Extended>(deviation) * deviation;
        sumOfSquares = static_cast<float>(square + sumOfSquares);
    }
    const auto variance = static_cast<float>(static_cast<Extended>(sumOfSquares) / (n - 1));
    return {.SettledMean = mean, .SettledVariance = variance};
}

}  // namespace MERIVO_BACKEND_NAMESPACE
}  // namespace merivo
