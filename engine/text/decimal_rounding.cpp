#include "engine/text/decimal_rounding.h"

#include <array>
#include <bit>

#include "engine/text/big_unsigned.h"

namespace merivo {
namespace {

constexpr std::uint64_t kTenTo14 = 100000000000000u;
constexpr std::uint64_t kTenTo15 = 1000000000000000u;
constexpr std::uint64_t kTenTo17 = 100000000000000000u;
constexpr std::uint64_t kTenTo18 = 1000000000000000000u;
// floor(log10(2) * 2^32): floor(e * log10(2)) is (e * this) >> 32 for every
// binary exponent of an extended-precision value (checked for |e| < 16500).
constexpr std::int64_t kLog10Of2 = 1292913986;
constexpr int kLargestFiveExponent = 27;  // 5^27 < 2^64

constexpr std::array<std::uint64_t, kLargestFiveExponent + 1> kPowersOfFive = [] {
    std::array<std::uint64_t, kLargestFiveExponent + 1> powers{};
    powers[0] = 1;
    for (std::size_t k = 1; k < powers.size(); ++k) powers[k] = powers[k - 1] * 5;
    return powers;
}();

std::uint64_t PowerOfFive(int exponent) { return kPowersOfFive[static_cast<std::size_t>(exponent)]; }

// |v| = significand * 2^exponent, the significand odd.
struct BinaryValue {
    std::uint64_t significand;
    int exponent;
};

BinaryValue BinaryValueOf(const ExtendedBits& value) {
    // A biased exponent of 0 (denormal) scales like 1.
    std::uint64_t significand = value.significand;
    const int biased = value.BiasedExponent();
    int exponent = (biased == 0 ? 1 : biased) - 16383 - 63;
    const int zeros = std::countr_zero(significand);
    significand >>= zeros;
    exponent += zeros;
    return {significand, exponent};
}

// Where the exact quotient lies between its floor and the next whole number.
enum class Remainder { Zero, BelowHalf, Half, AboveHalf };

template <typename T>
Remainder ClassifyRemainder(T remainder, T divisor) {
    // 2 * remainder < 2 * divisor fits wherever divisor has a bit to spare.
    if (remainder == 0) return Remainder::Zero;
    const T twice = remainder << 1;
    if (twice < divisor) return Remainder::BelowHalf;
    return twice == divisor ? Remainder::Half : Remainder::AboveHalf;
}

// floor(|v| / 10^k) and where the rest of the quotient lies.
struct Quotient {
    std::uint64_t floor;
    Remainder remainder;
};

// The quotient in 128-bit arithmetic, when every value involved fits.
bool TryQuotientIn128Bits(const BinaryValue& v, int k, Quotient& result) {
    const int shift = v.exponent - k;  // |v| / 10^k = significand * 5^-k * 2^shift
    if (k <= 0 && -k <= kLargestFiveExponent) {
        // Most values of a run: the scaled significand fits in 64 bits.
        std::uint64_t narrow = 0;
        if (!__builtin_mul_overflow(v.significand, PowerOfFive(-k), &narrow) && shift > -64) {
            if (shift >= 0) {
                result = {narrow << shift, Remainder::Zero};
            } else {
                const std::uint64_t one = 1;
                result = {narrow >> -shift, ClassifyRemainder(narrow & ((one << -shift) - 1), one << -shift)};
            }
            return true;
        }
        const UnsignedWide scaled = static_cast<UnsignedWide>(v.significand) * PowerOfFive(-k);
        if (shift >= 0) {
            result = {static_cast<std::uint64_t>(scaled << shift), Remainder::Zero};
            return true;
        }
        if (-shift >= 128) return false;
        const UnsignedWide one = 1;
        const UnsignedWide lowBits = scaled & ((one << -shift) - 1);
        result = {static_cast<std::uint64_t>(scaled >> -shift), ClassifyRemainder(lowBits, one << -shift)};
        return true;
    }
    if (k > 0 && k <= kLargestFiveExponent) {
        const UnsignedWide five = PowerOfFive(k);
        if (shift >= 0) {
            if (static_cast<int>(std::bit_width(v.significand)) + shift > 126) return false;
            const UnsignedWide numerator = static_cast<UnsignedWide>(v.significand) << shift;
            const UnsignedWide floor = numerator / five;
            result = {static_cast<std::uint64_t>(floor), ClassifyRemainder(numerator - floor * five, five)};
            return true;
        }
        if (-shift > 62) return false;
        const UnsignedWide divisor = five << -shift;
        const UnsignedWide numerator = v.significand;
        const UnsignedWide floor = numerator / divisor;
        result = {static_cast<std::uint64_t>(floor), ClassifyRemainder(numerator - floor * divisor, divisor)};
        return true;
    }
    return false;
}

// The quotient for any value: numerator / denominator as big whole numbers,
// the floor (below 2^64) estimated from their leading bits and corrected.
Quotient QuotientInBigNumbers(const BinaryValue& v, int k) {
    BigUnsigned numerator(v.significand);
    BigUnsigned denominator(1);
    if (k >= 0) {
        denominator.MultiplyByPowerOfFive(k);
    } else {
        numerator.MultiplyByPowerOfFive(-k);
    }
    const int shift = v.exponent - k;
    if (shift >= 0) {
        numerator.ShiftLeft(shift);
    } else {
        denominator.ShiftLeft(-shift);
    }

    const int drop = denominator.BitLength() > 64 ? denominator.BitLength() - 64 : 0;
    const auto leadingDenominator = static_cast<std::uint64_t>(denominator.ShiftedRight(drop));
    // The quotient is below 10^19, so the numerator's leading bits fit in 128.
    const UnsignedWide estimate = numerator.ShiftedRight(drop) / leadingDenominator;
    auto floor = static_cast<std::uint64_t>(estimate);
    BigUnsigned product = denominator;
    product.MultiplyBy(floor);
    while (Compare(product, numerator) > 0) {
        product.Subtract(denominator);
        --floor;
    }
    BigUnsigned rest = numerator;
    rest.Subtract(product);
    while (Compare(rest, denominator) >= 0) {
        rest.Subtract(denominator);
        ++floor;
    }
    if (rest.IsZero()) return {floor, Remainder::Zero};
    rest.ShiftLeft(1);
    const int half = Compare(rest, denominator);
    return {floor, half < 0 ? Remainder::BelowHalf : (half == 0 ? Remainder::Half : Remainder::AboveHalf)};
}

// One digit fewer: floor(q / 10), and the remainder of the new quotient from
// the dropped digit and the old remainder.
Quotient DropOneDigit(const Quotient& q) {
    const auto digit = static_cast<int>(q.floor % 10);
    Remainder remainder = Remainder::AboveHalf;
    if (digit == 0) {
        remainder = q.remainder == Remainder::Zero ? Remainder::Zero : Remainder::BelowHalf;
    } else if (digit < 5) {
        remainder = Remainder::BelowHalf;
    } else if (digit == 5) {
        remainder = q.remainder == Remainder::Zero ? Remainder::Half : Remainder::AboveHalf;
    }
    return {q.floor / 10, remainder};
}

}  // namespace

SignificantDigits RoundToSignificantDigits(const ExtendedBits& value) {
    const BinaryValue v = BinaryValueOf(value);
    // 2^top <= |v| < 2^(top + 1), so E is floor(top * log10(2)) + 1 or one more.
    const std::int64_t top = static_cast<int>(std::bit_width(v.significand)) - 1 + v.exponent;
    int exponent = static_cast<int>((top * kLog10Of2) >> 32) + 1;

    // 18 digits: |v| / 10^(E - 18), which lies in [10^17, 10^19).
    const int k = exponent - 18;
    Quotient q{};
    if (!TryQuotientIn128Bits(v, k, q)) q = QuotientInBigNumbers(v, k);
    if (q.floor >= kTenTo18) {
        q = DropOneDigit(q);
        ++exponent;
    }
    const bool up = q.remainder == Remainder::AboveHalf || (q.remainder == Remainder::Half && q.floor % 2 == 1);
    std::uint64_t eighteen = q.floor + (up ? 1 : 0);
    if (eighteen == kTenTo18) {
        eighteen = kTenTo17;
        ++exponent;
    }

    // 15 digits, by the 16th alone.
    std::uint64_t fifteen = eighteen / 1000 + ((eighteen / 100) % 10 >= 5 ? 1 : 0);
    if (fifteen == kTenTo15) {
        fifteen = kTenTo14;
        ++exponent;
    }
    return {fifteen, exponent};
}

}  // namespace merivo
