#include "engine/analysis/complementary_error_function.h"

#include <cmath>
#include <cstdint>

#include "engine/fpu/extended.h"
#include "engine/fpu/floating_point_environment.h"

// The function is worked out in the run's extended arithmetic with only the
// basic operations, which every system rounds alike once the x87 unit (where
// it computes) has the run's control word (64-bit precision, round to
// nearest), and rounded to double once.

namespace merivo {
namespace {

// The constants nearest to sqrt(pi), ln 2, 1e-4000 and 1e-19 in extended precision.
constexpr Extended kSqrtPi = Extended::FromBits({0xE2DFC48DA77B553Du, 0x3FFF});
constexpr Extended kLn2 = Extended::FromBits({0xB17217F7D1CF79ACu, 0x3FFE});
constexpr Extended kTiny = Extended::FromBits({0x9C3D73864F3805C0u, 0x0C17});
constexpr Extended kStepTolerance = Extended::FromBits({0xEC1E4A7DB69561A5u, 0x3FBF});

// e^y for y ≤ 0: y = k ln 2 + r with |r| ≤ ln 2 / 2, e^r from its Taylor
// series.
Extended ExpOfNonPositive(Extended y) {
    // Doubles: ln 2 to 32 bits, so that k ln 2 is exact for every k here, and
    // the rest of ln 2.
    constexpr Extended kLn2High = 6.93147180369123816490e-01;
    constexpr Extended kLn2Low = 1.90821492927058770002e-10;
    const Extended k = NearbyInteger(y / kLn2);
    const Extended r = (y - k * kLn2High) - k * kLn2Low;
    Extended sum = 1;
    for (int n = 22; n >= 1; --n) sum = Extended(1) + sum * r / n;
    return ScaleByPowerOfTwo(sum, static_cast<std::int32_t>(k));
}

// e^(−x²) without the rounding of x²: x = h + l with h of 24 bits, whose
// square is exact, and x² − h² = l (x + h).
Extended ExpOfMinusSquare(double x) {
    const Extended high = static_cast<float>(x);
    const Extended low = Extended(x) - high;
    return ExpOfNonPositive(-high * high) * ExpOfNonPositive(-(low * (high + x)));
}

// erfc(x) = 1 − erf(x) for 0 ≤ x < 1, erf from its Taylor series
// 2/√π Σ (−1)ⁿ x²ⁿ⁺¹ / (n! (2n + 1)); its terms stay below e ≈ 2.7, so the sum
// loses no more than two bits.
Extended ErfcBelowOne(double x) {
    const Extended square = Extended(x) * x;
    Extended term = x;
    Extended sum = x;
    for (int n = 1; n < 40; ++n) {
        term = -term * square / n;
        sum += term / (2 * n + 1);
    }
    return Extended(1) - sum * (Extended(2) / kSqrtPi);
}

// erfc(x) for x ≥ 1 from the continued fraction
// √π e^(x²) erfc(x) = 1 / (x + (1/2) / (x + 1 / (x + (3/2) / (x + …)))),
// evaluated forwards by Lentz's method until a step no longer changes it
// (about 300 steps at x = 1, fewer above).
Extended ErfcFromOne(double x) {
    const Extended xl = x;
    Extended fraction = xl;
    Extended c = xl;
    Extended d = 0;
    for (int n = 1; n < 2000; ++n) {
        const Extended a = Extended(n) * 0.5;
        d = xl + a * d;
        d = Extended(1) / (d == 0 ? kTiny : d);
        c = xl + a / c;
        if (c == 0) c = kTiny;
        const Extended step = c * d;
        fraction *= step;
        if (Abs(step - 1) < kStepTolerance) break;
    }
    return ExpOfMinusSquare(x) / (fraction * kSqrtPi);
}

// erfc(x) for x ≥ 0; above 27.3 it is below half the least double.
Extended ErfcOfNonNegative(double x) {
    if (x > 27.3) return 0;
    return x < 1.0 ? ErfcBelowOne(x) : ErfcFromOne(x);
}

}  // namespace

double ComplementaryErrorFunction(double x) {
    if (std::isnan(x)) return x;
    const RunPrecision precision;
    const Extended value = x < 0.0 ? Extended(2) - ErfcOfNonNegative(-x) : ErfcOfNonNegative(x);
    return static_cast<double>(value);
}

}  // namespace merivo
