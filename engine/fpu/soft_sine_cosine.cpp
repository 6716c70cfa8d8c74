#include "engine/fpu/soft_sine_cosine.h"

#include <array>
#include <bit>
#include <cmath>

#include "engine/fpu/bit_cast.h"
#include "engine/fpu/soft_fault_flags.h"
#include "engine/fpu/wide_fixed_point.h"

namespace merivo {
namespace {

using wide_fixed_point::Fixed256;
using Unsigned128 = soft_extended_detail::Unsigned128;
__extension__ typedef __int128 Signed128;

constexpr std::uint64_t High(Unsigned128 value) { return static_cast<std::uint64_t>(value >> 64); }
constexpr std::uint64_t Low(Unsigned128 value) { return static_cast<std::uint64_t>(value); }

int BitLength(Unsigned128 value) {
    return High(value) != 0 ? 128 - std::countl_zero(High(value)) : 64 - std::countl_zero(Low(value));
}

// pi66/2 in units of 2^-65: 66 bits, odd.
constexpr Unsigned128 kHalfPi66 = (static_cast<Unsigned128>(3) << 64) | 0x243F6A8885A308D3u;
constexpr int kRemainderFractionBits = 65;

// --- The kernel: sin(u) and cos(u) for 2^-32 <= u <= pi66/4 in fixed point
// with 127 fraction bits, from a table at the multiples of 2^-10 and the
// Taylor series of the distance d to the nearest table point (|d| <= 2^-11),
// each term in no more bits than its share of the error needs.

constexpr int kFixedBits = 127;
constexpr Unsigned128 kOne = static_cast<Unsigned128>(1) << kFixedBits;
constexpr int kTableStepBits = 10;
constexpr int kTableShift = kFixedBits - kTableStepBits;
constexpr std::size_t kTableSize = 805;  // 804 / 1024 > pi66/4

// floor(a * b / 2^127) less at most 3, for a * b < 2^255: the product of the
// low halves (below 2 units) is left out.
inline Unsigned128 MultiplyFixed(Unsigned128 a, Unsigned128 b) {
    const Unsigned128 cross1 = static_cast<Unsigned128>(Low(a)) * High(b);
    const Unsigned128 cross2 = static_cast<Unsigned128>(High(a)) * Low(b);
    const Unsigned128 high = static_cast<Unsigned128>(High(a)) * High(b);
    const Unsigned128 middle = static_cast<Unsigned128>(Low(cross1)) + Low(cross2);
    const Unsigned128 top = high + High(cross1) + High(cross2) + High(middle);
    return (top << 1) | (Low(middle) >> 63);
}

// floor(a * b / 2^shift).
inline Unsigned128 MultiplyNarrow(std::uint64_t a, std::uint64_t b, int shift) {
    return (static_cast<Unsigned128>(a) * b) >> shift;
}

// A 256-bit value rounded to `bits` fraction bits.
constexpr Unsigned128 RoundedBits(const Fixed256& value, int bits) {
    const int dropped = Fixed256::kFractionBits - bits;
    return (value + Fixed256::FromScaled(1, Fixed256::kFractionBits - dropped + 1)).BitsFrom(dropped);
}

// 2^bits / n!, rounded.
constexpr Unsigned128 InverseFactorial(int n, int bits) {
    Fixed256 value = Fixed256::One();
    for (int k = 2; k <= n; ++k) value = value.DividedBy(static_cast<std::uint64_t>(k));
    return RoundedBits(value, bits);
}

struct TablePoint {
    Unsigned128 sine;
    Unsigned128 cosine;
};

std::array<TablePoint, kTableSize> MakeKernelTable() {
    std::array<TablePoint, kTableSize> table{};
    for (std::size_t j = 0; j < kTableSize; ++j) {
        const Fixed256 point = Fixed256::FromScaled(j, kTableStepBits);
        table[j] = {RoundedBits(wide_fixed_point::SineSeries(point), kFixedBits),
                    RoundedBits(wide_fixed_point::CosineSeries(point), kFixedBits)};
    }
    return table;
}

const std::array<TablePoint, kTableSize>& Table() {
    static const std::array<TablePoint, kTableSize> table = MakeKernelTable();
    return table;
}

// The series' coefficients in the scales their terms are computed in.
constexpr int kNarrowSquareBits = 86;  // d^2 < 2^-22 in 64 bits
constexpr auto kSineB3 = static_cast<std::uint64_t>(InverseFactorial(7, 76));
constexpr auto kSineB2 = static_cast<std::uint64_t>(InverseFactorial(5, 70));
constexpr Unsigned128 kSineB1 = InverseFactorial(3, kFixedBits);
constexpr auto kCosineC4 = static_cast<std::uint64_t>(InverseFactorial(8, 79));
constexpr auto kCosineC3 = static_cast<std::uint64_t>(InverseFactorial(6, 73));
constexpr Unsigned128 kCosineC2 = InverseFactorial(4, kFixedBits);
constexpr Unsigned128 kCosineC1 = InverseFactorial(2, kFixedBits);

// An upper bound of the kernel's error, in units of 2^-127: the omitted
// term d^9 / 9! of the sine (below 2^-117.4, 760 units), the table's
// rounding and the truncations of the products (some 30 units).
constexpr Unsigned128 kKernelError = 2048;

// sin(u) or cos(u).
Unsigned128 Kernel(Unsigned128 u, bool sine) {
    const TablePoint& point =
        Table()[static_cast<std::size_t>((u + (static_cast<Unsigned128>(1) << (kTableShift - 1))) >> kTableShift)];
    const Unsigned128 tablePoint = (u + (static_cast<Unsigned128>(1) << (kTableShift - 1))) >> kTableShift
                                                                                                   << kTableShift;
    const bool below = u < tablePoint;  // u lies below the table point
    const Unsigned128 d = below ? tablePoint - u : u - tablePoint;
    const Unsigned128 z = MultiplyFixed(d, d);
    const auto narrowZ = static_cast<std::uint64_t>(z >> (kFixedBits - kNarrowSquareBits));

    // sin d = d (1 - z (1/3! - z (1/5! - z / 7!))), with z = d^2.
    const auto b2 = static_cast<std::uint64_t>(kSineB2 - MultiplyNarrow(narrowZ, kSineB3, kNarrowSquareBits + 76 - 70));
    const Unsigned128 b1 = kSineB1 - MultiplyNarrow(narrowZ, b2, kNarrowSquareBits + 70 - kFixedBits);
    const Unsigned128 sineD = MultiplyFixed(d, kOne - MultiplyFixed(z, b1));

    // cos d = 1 - z (1/2! - z (1/4! - z (1/6! - z / 8!))).
    const auto c3 =
        static_cast<std::uint64_t>(kCosineC3 - MultiplyNarrow(narrowZ, kCosineC4, kNarrowSquareBits + 79 - 73));
    const Unsigned128 c2 = kCosineC2 - MultiplyNarrow(narrowZ, c3, kNarrowSquareBits + 73 - kFixedBits);
    const Unsigned128 cosineD = kOne - MultiplyFixed(z, kCosineC1 - MultiplyFixed(z, c2));

    // sin(a + d) = sin a cos d + cos a sin d; cos(a + d) = cos a cos d - sin a sin d.
    if (sine) {
        const Unsigned128 sineCos = MultiplyFixed(point.sine, cosineD);
        const Unsigned128 cosineSin = MultiplyFixed(point.cosine, sineD);
        return below ? sineCos - cosineSin : sineCos + cosineSin;
    }
    const Unsigned128 cosineCos = MultiplyFixed(point.cosine, cosineD);
    const Unsigned128 sineSin = MultiplyFixed(point.sine, sineD);
    return below ? cosineCos + sineSin : cosineCos - sineSin;
}

// --- Rounding to 64 bits.

// A value of the kernel: value * 2^-fractionBits, with more than 64 bits,
// within `error` units of its last bit of the exact sine or cosine.
struct KernelValue {
    Unsigned128 value;
    int fractionBits;
    Unsigned128 error;
};

// The value's distance from the midpoint between the two 64-bit values
// around it, in its units, and the unit in the last place of those.
struct MidpointDistance {
    Unsigned128 distance;
    Unsigned128 unit;
    bool above;
};

MidpointDistance DistanceFromMidpoint(const KernelValue& v) {
    const int dropped = BitLength(v.value) - 64;
    const Unsigned128 unit = static_cast<Unsigned128>(1) << dropped;
    const Unsigned128 rest = v.value & (unit - 1);
    const Unsigned128 half = unit >> 1;
    return {rest > half ? rest - half : half - rest, unit, rest > half};
}

// The value rounded to nearest and packed with the sign; false when the
// error bound leaves the exact value on either side of the midpoint.
bool Round(const KernelValue& v, bool negative, ExtendedBits& result) {
    const int top = BitLength(v.value) - 1;
    const MidpointDistance midpoint = DistanceFromMidpoint(v);
    auto significand = static_cast<std::uint64_t>(v.value >> (top - 63));
    int exponent = top - v.fractionBits + soft_extended_detail::kBias;
    if (midpoint.above && ++significand == 0) {
        significand = soft_extended_detail::kIntegerBit;
        ++exponent;
    }
    result = soft_extended_detail::Pack(negative, exponent, significand);
    return midpoint.distance > v.error;
}

double UnitsFromMidpoint(const KernelValue& v) {
    const MidpointDistance midpoint = DistanceFromMidpoint(v);
    return static_cast<double>(midpoint.distance) / static_cast<double>(midpoint.unit);
}

// The rare case: the 128-bit kernel cannot tell which way the exact value
// rounds, so its series is summed again in 256 bits (within 2^-247; the exact
// sine or cosine of a non-zero rational number is never a midpoint itself).
KernelValue WideKernelValue(Unsigned128 u, bool sine) {
    const Fixed256 argument = Fixed256::FromScaled(u, kFixedBits);
    const Fixed256 value = sine ? wide_fixed_point::SineSeries(argument) : wide_fixed_point::CosineSeries(argument);
    int top = Fixed256::kFractionBits;
    while (top > 0 && value.BitsFrom(top) == 0) --top;
    // The 128 bits from the top one down: known within 2^8 units of 2^-255,
    // less than one unit of these bits for every result here (above 2^-33).
    const int lowest = top + 1 - 128;
    return {value.BitsFrom(lowest), Fixed256::kFractionBits - lowest, 2};
}

// --- The argument's reduction and the quadrants.

// Below 2^-32 the sine of r rounds to r and its cosine to 1.
constexpr double kTiny = 0x1p-32;

// |argument| = quadrant * pi66/2 + r.
struct Reduced {
    std::uint64_t quadrant = 0;
    bool remainderNegative = false;
    bool tiny = false;
    SoftExtended tinyMagnitude;  // |r| when tiny
    Unsigned128 fixed = 0;       // |r| * 2^127 otherwise
};

Reduced Reduce(double magnitude) {
    Reduced r;
    if (magnitude < 0.5) {
        r.tiny = magnitude < kTiny;
        if (r.tiny) {
            r.tinyMagnitude = SoftExtended(magnitude);
        } else {
            const std::uint64_t bits = BitCast<std::uint64_t>(magnitude);
            const std::uint64_t significand = (bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52);
            const int exponent = static_cast<int>(bits >> 52) - 1075;
            r.fixed = static_cast<Unsigned128>(significand) << (exponent + kFixedBits);
        }
        return r;
    }
    const HalfPi66Reduction reduction = ReduceByHalfPi66(magnitude);
    r.quadrant = reduction.quadrant;
    r.remainderNegative = reduction.remainder < 0;
    const auto remainder = static_cast<Unsigned128>(r.remainderNegative ? -reduction.remainder : reduction.remainder);
    r.tiny = remainder < (static_cast<Unsigned128>(1) << (kRemainderFractionBits - 32));
    if (r.tiny) {
        r.tinyMagnitude =
            ScaleByPowerOfTwo(SoftExtended(static_cast<std::uint64_t>(remainder)), -kRemainderFractionBits);
    } else {
        r.fixed = remainder << (kFixedBits - kRemainderFractionBits);
    }
    return r;
}

// sin(argument) or cos(argument) as the unit computes it, and how far the
// exact value of the reduced argument's lies from the rounding midpoint.
SoftExtended Evaluate(double argument, bool sineOfArgument, double* unitsFromMidpoint) {
    if (unitsFromMidpoint != nullptr) *unitsFromMidpoint = 0.5;
    // Where the unit does not compute: an infinity is an invalid operation,
    // a NaN stays one (loading a signalling one raised the invalid
    // operation), and from 2^63 on the argument comes back unchanged.
    if (std::isinf(argument)) {
        RaiseSoftFaults(kSoftInvalid);
        return SoftExtended::FromBits(
            soft_extended_detail::Pack(true, soft_extended_detail::kInfiniteExponent,
                                       soft_extended_detail::kIntegerBit | ExtendedBits::kQuietBit));
    }
    if (std::isnan(argument) || std::fabs(argument) >= 0x1p63) return SoftExtended(argument);
    if (argument == 0) return sineOfArgument ? SoftExtended(argument) : SoftExtended(1);

    const Reduced r = Reduce(std::fabs(argument));
    // The kernel's sin |r| or cos |r|: sin x is +sin r, +cos r, -sin r, -cos r
    // in the quadrants 0 to 3, cos x is +cos r, -sin r, -cos r, +sin r.
    const std::uint64_t q = r.quadrant & 3;
    const bool kernelSine = sineOfArgument == (q % 2 == 0);
    bool negative = sineOfArgument ? q >= 2 : (q == 1 || q == 2);
    if (kernelSine && r.remainderNegative) negative = !negative;
    if (sineOfArgument && argument < 0) negative = !negative;
    if (r.tiny) {
        const SoftExtended value = kernelSine ? r.tinyMagnitude : SoftExtended(1);
        return negative ? -value : value;
    }
    KernelValue value{Kernel(r.fixed, kernelSine), kFixedBits, kKernelError};
    ExtendedBits bits;
    if (!Round(value, negative, bits)) [[unlikely]] {
        value = WideKernelValue(r.fixed, kernelSine);
        Round(value, negative, bits);
    }
    if (unitsFromMidpoint != nullptr) *unitsFromMidpoint = UnitsFromMidpoint(value);
    return SoftExtended::FromBits(bits);
}

}  // namespace

HalfPi66Reduction ReduceByHalfPi66(double argument) {
    const bool negative = std::signbit(argument);
    const std::uint64_t bits = BitCast<std::uint64_t>(argument);
    const std::uint64_t significand = (bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52);
    const int exponent = static_cast<int>((bits >> 52) & 0x7FF) - 1075;  // |argument| = significand * 2^exponent
    const Unsigned128 scaled = static_cast<Unsigned128>(significand) << (exponent + kRemainderFractionBits);
    // The nearest multiple from the reciprocal floor(2^192 / (pi66/2 * 2^65)):
    // |argument| / (pi66/2) = significand * reciprocal / 2^(127 - exponent),
    // rounded. The reciprocal's truncation moves the quotient by less than
    // 2^-60, so the multiple is off by one at most where the quotient lies
    // that close to a half; the remainder is exact whatever the multiple, and
    // is brought to the nearest one below.
    constexpr Unsigned128 kReciprocal = (static_cast<Unsigned128>(0x517CC1B727220A95u) << 64) | 0x000315E206D13B5Fu;
    const Unsigned128 product = static_cast<Unsigned128>(significand) * High(kReciprocal) +
                                High(static_cast<Unsigned128>(significand) * Low(kReciprocal));
    const int shift = 127 - exponent - 64;  // of product = significand * reciprocal / 2^64
    auto quadrant = static_cast<std::uint64_t>((product + (static_cast<Unsigned128>(1) << (shift - 1))) >> shift);
    auto remainder = static_cast<Signed128>(scaled - static_cast<Unsigned128>(quadrant) * kHalfPi66);
    const auto halfPi = static_cast<Signed128>(kHalfPi66);
    while (2 * remainder > halfPi) {
        remainder -= halfPi;
        ++quadrant;
    }
    while (2 * remainder < -halfPi) {
        remainder += halfPi;
        --quadrant;
    }
    return {quadrant, remainder, negative};
}

SoftTrigonometryResult SoftSineWithMargin(double argument) {
    SoftTrigonometryResult result{};
    result.value = Evaluate(argument, true, &result.unitsFromMidpoint);
    return result;
}

SoftTrigonometryResult SoftCosineWithMargin(double argument) {
    SoftTrigonometryResult result{};
    result.value = Evaluate(argument, false, &result.unitsFromMidpoint);
    return result;
}

SoftExtended SoftSine(double argument) { return Evaluate(argument, true, nullptr); }
SoftExtended SoftCosine(double argument) { return Evaluate(argument, false, nullptr); }

}  // namespace merivo
