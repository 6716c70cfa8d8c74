/*
 * Works out the results that the inline paths of the header hand over, and every division. Each
 * arithmetic operation settles NaNs first, then infinities and zeros, and normalizes the finite
 * operands that remain, so that denormals run through the same integer arithmetic as normal values
 * and come back through RoundAndPack. That order matters, since Normalize needs a non-zero
 * significand. A fault does not interrupt anything: it sets a flag through RaiseSoftFaults, and
 * the caller still receives the unit's masked result.
 */
#include "engine/fpu/soft_extended.h"

#include <algorithm>
#include <utility>

#include "engine/fpu/soft_fault_flags.h"

namespace merivo {
namespace soft_extended_detail {
namespace {

// The unit's answer to an invalid operation: the negative quiet NaN with
// only the integer and quiet bits set ("real indefinite").
constexpr ExtendedBits kIndefinite = Pack(true, kInfiniteExponent, kIntegerBit | ExtendedBits::kQuietBit);

constexpr bool IsSignalling(const ExtendedBits& value) {
    return value.IsNan() && (value.significand & ExtendedBits::kQuietBit) == 0;
}

constexpr ExtendedBits Quieted(ExtendedBits value) {
    value.significand |= ExtendedBits::kQuietBit;
    return value;
}

ExtendedBits Invalid() {
    RaiseSoftFaults(kSoftInvalid);
    return kIndefinite;
}

// The NaN an operation with a NaN operand gives: a quiet one before a
// signalling one, otherwise the one with the larger significand and of two
// with the same significand the positive one, quieted.
ExtendedBits PropagatedNan(const ExtendedBits& a, const ExtendedBits& b) {
    const bool signallingA = IsSignalling(a);
    const bool signallingB = IsSignalling(b);
    // Either operand being signalling raises the fault, even where the quiet one is the result.
    if (signallingA || signallingB) RaiseSoftFaults(kSoftInvalid);
    if (a.IsNan() && b.IsNan()) {
        if (signallingA != signallingB) return Quieted(signallingA ? b : a);
        if (a.significand != b.significand) return Quieted(a.significand > b.significand ? a : b);
        return Quieted(a.Negative() ? b : a);
    }
    return Quieted(a.IsNan() ? a : b);
}

// A finite non-zero value with its significand normalized: bit 63 set, the
// biased exponent below 1 for a denormal.
struct Normalized {
    bool negative;
    int exponent;
    std::uint64_t significand;
};

// A denormal has the scale of exponent 1, hence 1 - leading: significand 1 becomes 2^63 with
// exponent -62. A zero must not come here, as the shift would be by 64.
Normalized Normalize(const ExtendedBits& value) {
    if (value.BiasedExponent() != 0) return {value.Negative(), value.BiasedExponent(), value.significand};
    const int leading = std::countl_zero(value.significand);
    return {value.Negative(), 1 - leading, value.significand << leading};
}

ExtendedBits Infinity(bool negative) { return Pack(negative, kInfiniteExponent, kIntegerBit); }

// 3 has 62 leading zeros, so it gets exponent kBias + 1 and significand 3 << 62. A zero keeps the
// sign it is given.
ExtendedBits FromMagnitude(bool negative, std::uint64_t magnitude) {
    if (magnitude == 0) return Pack(negative, 0, 0);
    const int leading = std::countl_zero(magnitude);
    return Pack(negative, kBias + 63 - leading, magnitude << leading);
}

}  // namespace

ExtendedBits RoundAndPackOutOfRange(bool negative, int exponent, std::uint64_t significand, std::uint64_t rest) {
    // RoundAndPack also arrives here with a significand of 0 after a rounding carry; only the sign
    // counts in this branch.
    if (exponent >= kInfiniteExponent) {
        // Overflow with the exception masked: infinity when rounding to nearest.
        RaiseSoftFaults(kSoftOverflow);
        return Infinity(negative);
    }
    // Too small for a normal value: denormalized first, then rounded once at
    // the denormal's last place.
    const int shift = 1 - exponent;
    Unsigned128 value = (static_cast<Unsigned128>(significand) << 64) | rest;
    // A shift by 128 or more is undefined for the type. Such a value lies far below half the least
    // denormal, so a single marker bit is enough and it rounds to zero.
    if (shift >= 128) {
        value = value != 0 ? 1 : 0;
    } else {
        // The shift is 1 to 127 here. The bits shifted out are folded into the lowest bit, so that
        // a value just above a tie is not taken for the tie and rounded to even.
        const bool lost = (value << (128 - shift)) != 0;
        value = (value >> shift) | static_cast<Unsigned128>(lost);
    }
    std::uint64_t kept = High(value);
    const std::uint64_t dropped = Low(value);
    if (dropped > kHalf || (dropped == kHalf && (kept & 1) != 0)) ++kept;  // kept < 2^63 before: no carry out
    // Rounding can carry 2^63 - 1 up to 2^63, which is the least normal value and needs exponent
    // field 1 instead of 0.
    return Pack(negative, (kept & kIntegerBit) != 0 ? 1 : 0, kept);
}

ExtendedBits AddSpecial(ExtendedBits a, ExtendedBits b) {
    if (a.IsNan() || b.IsNan()) return PropagatedNan(a, b);
    if (a.IsInfinite()) {
        if (b.IsInfinite() && a.Negative() != b.Negative()) return Invalid();
        return a;
    }
    if (b.IsInfinite()) return b;
    // Two zeros add up to -0 only when both are negative; +0 and -0 give +0.
    if (a.IsZero()) return b.IsZero() ? Pack(a.Negative() && b.Negative(), 0, 0) : b;
    if (b.IsZero()) return a;
    const Normalized x = Normalize(a);
    const Normalized y = Normalize(b);
    return AddNormalized(x.negative, x.exponent, x.significand, y.negative, y.exponent, y.significand);
}

ExtendedBits MultiplySpecial(ExtendedBits a, ExtendedBits b) {
    if (a.IsNan() || b.IsNan()) return PropagatedNan(a, b);
    const bool negative = a.Negative() != b.Negative();
    // Tested before the zeros, because an infinity times a zero is invalid and not a zero.
    if (a.IsInfinite() || b.IsInfinite()) {
        if (a.IsZero() || b.IsZero()) return Invalid();
        return Infinity(negative);
    }
    if (a.IsZero() || b.IsZero()) return Pack(negative, 0, 0);
    const Normalized x = Normalize(a);
    const Normalized y = Normalize(b);
    return MultiplyNormalized(negative, x.exponent, x.significand, y.exponent, y.significand);
}

ExtendedBits Divide(ExtendedBits a, ExtendedBits b) {
    if (a.IsNan() || b.IsNan()) return PropagatedNan(a, b);
    const bool negative = a.Negative() != b.Negative();
    // Infinity over zero ends here as an infinity, without the division-by-zero flag that a finite
    // dividend raises below.
    if (a.IsInfinite()) return b.IsInfinite() ? Invalid() : Infinity(negative);
    if (b.IsInfinite()) return Pack(negative, 0, 0);
    if (b.IsZero()) {
        if (a.IsZero()) return Invalid();
        RaiseSoftFaults(kSoftDivisionByZero);
        return Infinity(negative);
    }
    if (a.IsZero()) return Pack(negative, 0, 0);
    const Normalized x = Normalize(a);
    const Normalized y = Normalize(b);
    // The quotient of the significands, scaled into [2^63, 2^64), then 64
    // more bits of it and whether anything is left.
    const bool below = x.significand < y.significand;
    // For 1 / 3 the significands are 2^63 and 3 * 2^62, so the dividend is the smaller: shifting
    // by 64 gives the quotient 0xAAAAAAAAAAAAAAAA, and the exponent drops by one to make up for
    // the extra doubling. Without that the quotient would have only 63 bits.
    const Unsigned128 numerator = static_cast<Unsigned128>(x.significand) << (below ? 64 : 63);
    const auto quotient = static_cast<std::uint64_t>(numerator / y.significand);
    // The remainder is below the divisor, so it fits in 64 bits and the second quotient does too.
    const Unsigned128 remainder = (numerator % y.significand) << 64;
    const auto rest = static_cast<std::uint64_t>(remainder / y.significand);
    // Merged into the lowest bit of rest, so that RoundAndPack sees a tie only where the quotient
    // ends exactly at one half.
    const bool inexact = remainder % y.significand != 0;
    return RoundAndPack(negative, x.exponent - y.exponent + kBias - (below ? 1 : 0), quotient,
                        rest | static_cast<std::uint64_t>(inexact));
}

Order CompareSpecial(const ExtendedBits& a, const ExtendedBits& b) {
    if (a.IsNan() || b.IsNan()) return Order::Unordered;
    // The zeros come before the sign test, which would otherwise put -0 below +0. No flag is
    // raised here; the comparison operators do that, as it depends on which of them was asked.
    if (a.IsZero() && b.IsZero()) return Order::Equal;
    if (a.IsZero()) return b.Negative() ? Order::Greater : Order::Less;
    if (b.IsZero()) return a.Negative() ? Order::Less : Order::Greater;
    if (a.Negative() != b.Negative()) return a.Negative() ? Order::Less : Order::Greater;
    // Denormals and infinities order by their bits like the normal values.
    const Unsigned128 magnitudeA = (static_cast<Unsigned128>(a.BiasedExponent()) << 64) | a.significand;
    const Unsigned128 magnitudeB = (static_cast<Unsigned128>(b.BiasedExponent()) << 64) | b.significand;
    if (magnitudeA == magnitudeB) return Order::Equal;
    // Between two negative values the smaller magnitude is the greater value: for -1 against -2
    // both sides of the != are true, which gives Greater.
    return (magnitudeA < magnitudeB) != a.Negative() ? Order::Less : Order::Greater;
}

void RaiseInvalidForOrderedComparison() { RaiseSoftFaults(kSoftInvalid); }

void RaiseInvalidIfSignalling(const ExtendedBits& a, const ExtendedBits& b) {
    if (IsSignalling(a) || IsSignalling(b)) RaiseSoftFaults(kSoftInvalid);
}

template <class Format>
std::uint64_t RoundToFormatSpecial(const ExtendedBits& value) {
    // 11 bits for a double, 40 for a single.
    constexpr int kDropped = 63 - Format::kFractionBits;
    const std::uint64_t sign = value.Negative() ? std::uint64_t{1} << Format::kSignShift : 0;
    const std::uint64_t infinity =
        sign | (static_cast<std::uint64_t>(Format::kInfiniteExponent) << Format::kFractionBits);
    if (value.IsNan()) {
        if (IsSignalling(value)) RaiseSoftFaults(kSoftInvalid);
        // The NaN keeps the upper part of its fraction. The top fraction bit is set in any case,
        // otherwise a fraction whose kept bits are all zero would read as an infinity.
        const std::uint64_t fraction = (value.significand >> kDropped) & Format::kFractionMask;
        return infinity | fraction | (std::uint64_t{1} << (Format::kFractionBits - 1));
    }
    if (value.IsInfinite()) return infinity;
    if (value.IsZero()) return sign;
    const Normalized x = Normalize(value);
    const int biased = x.exponent - kBias + Format::kBias;
    if (biased >= Format::kInfiniteExponent) {
        RaiseSoftFaults(kSoftOverflow);
        return infinity;
    }
    // Bits of the significand that the format does not keep: more than the
    // normal kDropped where the result is subnormal.
    const int shift = biased >= 1 ? kDropped : kDropped + 1 - biased;
    std::uint64_t kept = 0;
    std::uint64_t rest = 0;
    // With doubles, 2^-1074 has biased = -51 and shift = 63, so kept is 1, the least subnormal.
    // 2^-1075 has shift = 64: kept is 0 and rest exactly half, a tie that goes to the even zero.
    if (shift < 64) {
        kept = x.significand >> shift;
        rest = x.significand << (64 - shift);
    } else if (shift == 64) {
        rest = x.significand;
    } else {
        // Beyond 64 the rest stays below half, so the result is a zero with the value's sign.
        rest = shift >= 128 ? 1 : (x.significand >> (shift - 64)) | ((x.significand << (128 - shift)) != 0 ? 1 : 0);
    }
    if (rest > kHalf || (rest == kHalf && (kept & 1) != 0)) ++kept;
    if (biased < 1) return sign | kept;  // a carry into bit kFractionBits makes the least normal value
    std::uint64_t exponentField = static_cast<std::uint64_t>(biased);
    if (kept >> (Format::kFractionBits + 1) != 0) {
        kept >>= 1;
        // Rounding up can itself pass the largest finite value. RoundToFormat sends its own such
        // case here with the unrounded value, so that the flag is raised.
        if (++exponentField >= static_cast<std::uint64_t>(Format::kInfiniteExponent)) {
            RaiseSoftFaults(kSoftOverflow);
            return infinity;
        }
    }
    return sign | (exponentField << Format::kFractionBits) | (kept & Format::kFractionMask);
}

// The header only declares the template, so each format in use needs its instantiation here, or
// its conversions do not link.
template std::uint64_t RoundToFormatSpecial<DoubleFormat>(const ExtendedBits& value);
template std::uint64_t RoundToFormatSpecial<SingleFormat>(const ExtendedBits& value);

ExtendedBits FromNan(bool negative, std::uint64_t significand) {
    if ((significand & ExtendedBits::kQuietBit) == 0) RaiseSoftFaults(kSoftInvalid);
    return Pack(negative, kInfiniteExponent, significand | ExtendedBits::kQuietBit);
}

std::int64_t TruncateToInteger(const ExtendedBits& value, int bits) {
    // Callers pass 64 or 32 for bits; the 32-bit result comes back widened and is narrowed by the
    // caller.
    const std::int64_t indefinite =
        bits == 64 ? std::numeric_limits<std::int64_t>::min() : std::numeric_limits<std::int32_t>::min();
    if (!value.IsFinite()) {
        RaiseSoftFaults(kSoftInvalid);
        return indefinite;
    }
    if (value.BiasedExponent() < kBias) return 0;  // below 1 in magnitude, denormals included
    const int exponent = value.BiasedExponent() - kBias;
    // The exponent is 0 to 63 where the shift is made: 2.5 has exponent 1 and significand 5 *
    // 2^61, and shifting by 62 leaves 2.
    const std::uint64_t magnitude = exponent >= 64 ? 0 : value.significand >> (63 - exponent);
    const std::uint64_t limit = std::uint64_t{1} << (bits - 1);  // |least value|
    // The range reaches one further on the negative side: with 32 bits -2147483648 passes, while
    // +2147483648 is invalid.
    if (exponent >= 64 || magnitude > limit || (magnitude == limit && !value.Negative())) {
        RaiseSoftFaults(kSoftInvalid);
        return indefinite;
    }
    // Negated as unsigned, since a magnitude of 2^63 has no positive signed counterpart.
    return value.Negative() ? static_cast<std::int64_t>(0u - magnitude) : static_cast<std::int64_t>(magnitude);
}

}  // namespace soft_extended_detail

using namespace soft_extended_detail;

SoftExtended NearbyInteger(SoftExtended value) {
    const ExtendedBits bits = value.Bits();
    // Passing the value twice returns the same NaN quieted, with the fault raised if it was
    // signalling.
    if (bits.IsNan()) return SoftExtended::FromBits(PropagatedNan(bits, bits));
    if (bits.IsInfinite() || bits.IsZero()) return value;
    const Normalized x = Normalize(bits);
    const int exponent = x.exponent - kBias;
    if (exponent >= 63) return value;                                          // a whole number already
    if (exponent < -1) return SoftExtended::FromBits(Pack(x.negative, 0, 0));  // below one half
    const int fractionBits = 63 - exponent;                                    // 1 to 64
    // Magnitudes from 0.5 up to 1 have 64 fraction bits, a shift too wide for the type, so they
    // are treated apart. 0.5 is a tie and goes to 0, 0.75 goes to 1, 2.5 to 2 and 3.5 to 4.
    std::uint64_t whole = fractionBits == 64 ? 0 : x.significand >> fractionBits;
    const std::uint64_t fraction = fractionBits == 64 ? x.significand : x.significand << (64 - fractionBits);
    if (fraction > kHalf || (fraction == kHalf && (whole & 1) != 0)) ++whole;
    return SoftExtended::FromBits(FromMagnitude(x.negative, whole));
}

SoftExtended ScaleByPowerOfTwo(SoftExtended value, int power) {
    const ExtendedBits bits = value.Bits();
    if (bits.IsNan()) return SoftExtended::FromBits(PropagatedNan(bits, bits));
    if (bits.IsInfinite() || bits.IsZero()) return value;
    const Normalized x = Normalize(bits);
    // Beyond these every result is an overflow or rounds to zero alike.
    constexpr int kFarEnough = 1 << 17;
    // The clamp keeps the addition from overflowing an int; even the least denormal scaled up by
    // 2^17 powers overflows, and the largest value scaled down by as many rounds to zero.
    const int exponent = x.exponent + std::clamp(power, -kFarEnough, kFarEnough);
    return SoftExtended::FromBits(RoundAndPack(x.negative, exponent, x.significand, 0));
}

SoftExtended NextExtendedValue(SoftExtended value, bool up) {
    ExtendedBits bits = value.Bits();
    // Away from zero is one more in the significand, towards zero one less,
    // each crossing into the next binade where it runs over.
    // A denormal's exponent field is 0 where a normal value's would be 1.
    if (up != bits.Negative()) {
        // The sum wraps to 0 after a significand of all ones. The largest finite value thus steps
        // to infinity, without raising the overflow flag.
        if (++bits.significand == 0) {
            bits.significand = ExtendedBits::kIntegerBit;
            ++bits.signAndExponent;
        } else if (bits.significand == ExtendedBits::kIntegerBit && bits.BiasedExponent() == 0) {
            ++bits.signAndExponent;
        }
    } else if (bits.significand == ExtendedBits::kIntegerBit && bits.BiasedExponent() > 1) {
        // Below a power of two the spacing halves: the value under 1.0 has all significand bits
        // set and the exponent one lower.
        bits.significand = ~std::uint64_t{0};
        --bits.signAndExponent;
    } else {
        --bits.significand;
        // Stepping down from the least normal value clears the integer bit, so the exponent field
        // must become 0 to make it the largest denormal.
        if (bits.significand < ExtendedBits::kIntegerBit && bits.BiasedExponent() == 1) --bits.signAndExponent;
    }
    return SoftExtended::FromBits(bits);
}

}  // namespace merivo
