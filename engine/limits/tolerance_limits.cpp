#include "engine/limits/tolerance_limits.h"

#include <cmath>

namespace merivo {
inline namespace MERIVO_BACKEND_NAMESPACE {
namespace {

constexpr Extended kFactor = PercentFactor;

ToleranceLimits LimitsFromFractions(Extended nominal, Extended upperFraction, Extended lowerFraction) {
    const auto upperDeviation = static_cast<float>(nominal * upperFraction);
    return {static_cast<float>(nominal + upperDeviation),
            static_cast<float>(static_cast<float>(nominal) - nominal * lowerFraction)};
}

}  // namespace

ToleranceLimits ComputeToleranceLimits(Extended nominal, bool limitsKnown, Extended upperPercent,
                                       Extended lowerPercent) {
    if (!limitsKnown) {
        const Extended fraction = static_cast<Extended>(DefaultLimitPercent) * kFactor;
        return LimitsFromFractions(nominal, fraction, fraction);
    }
    return LimitsFromFractions(nominal, upperPercent * kFactor, lowerPercent * kFactor);
}

float ComputeDefectCount(Extended measurementCount, Extended defectPercent) {
    const auto product = static_cast<double>(measurementCount * (defectPercent * kFactor));
    return static_cast<float>(std::ceil(product));
}

float ComputeDefectFraction(Extended defectPercent) { return static_cast<float>(defectPercent * kFactor); }

}  // namespace MERIVO_BACKEND_NAMESPACE
}  // namespace merivo
