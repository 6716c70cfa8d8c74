#pragma once

// 80-bit extended-precision arithmetic in software, on integers only: the
// results of the x87 unit with 64-bit precision control and rounding to
// nearest (ties to even), including its special values (signed zeros,
// denormals, infinities, NaNs) and the exception flags a run checks
// (invalid operation, division by zero, overflow; soft_fault_flags.h).
// Conversions to double and single precision round as the unit's stores do.
//
// The common case of every operation (normal operands, a normal result) is
// inline here; zeros, denormals, infinities, NaNs and results out of range go
// to soft_extended.cpp.

#include <bit>
#include <cstdint>
#include <limits>
#include <type_traits>

#include "engine/fpu/bit_cast.h"
#include "engine/fpu/extended_bits.h"
#include "engine/internal.h"

#ifndef __SIZEOF_INT128__
#error "The portable arithmetic needs a compiler with 128-bit integers (GCC or Clang)"
#endif

namespace merivo {

namespace soft_extended_detail {

__extension__ typedef unsigned __int128 Unsigned128;

inline constexpr int kBias = ExtendedBits::kExponentBias;
inline constexpr int kInfiniteExponent = ExtendedBits::kExponentMask;
inline constexpr std::uint64_t kIntegerBit = ExtendedBits::kIntegerBit;
inline constexpr std::uint64_t kHalf = 0x8000000000000000u;  // half a unit in the last place, in `rest`

constexpr std::uint64_t High(Unsigned128 value) { return static_cast<std::uint64_t>(value >> 64); }
constexpr std::uint64_t Low(Unsigned128 value) { return static_cast<std::uint64_t>(value); }

constexpr ExtendedBits Pack(bool negative, int biasedExponent, std::uint64_t significand) {
    return {significand, static_cast<std::uint16_t>(static_cast<unsigned>(biasedExponent) |
                                                    (negative ? ExtendedBits::kSignBit : 0u))};
}

// The value (significand + rest / 2^64) * 2^(exponent - 16383 - 63), with bit
// 63 of the significand set, rounded to nearest even: the slow part for an
// exponent outside the normal range (a denormal result or an overflow).
ExtendedBits RoundAndPackOutOfRange(bool negative, int exponent, std::uint64_t significand, std::uint64_t rest);

inline ExtendedBits RoundAndPack(bool negative, int exponent, std::uint64_t significand, std::uint64_t rest) {
    if (exponent <= 0 || exponent >= kInfiniteExponent) [[unlikely]] {
        return RoundAndPackOutOfRange(negative, exponent, significand, rest);
    }
    if (rest > kHalf || (rest == kHalf && (significand & 1) != 0)) {
        if (++significand == 0) {
            significand = kIntegerBit;
            if (++exponent == kInfiniteExponent) return RoundAndPackOutOfRange(negative, exponent, 0, 0);
        }
    }
    return Pack(negative, exponent, significand);
}

// The sum of two non-zero finite values given by sign, exponent (biased, of
// the normalized significand; below 1 for a denormal) and normalized
// significand.
inline ExtendedBits AddNormalized(bool negativeA, int exponentA, std::uint64_t significandA, bool negativeB,
                                  int exponentB, std::uint64_t significandB) {
    if (exponentA < exponentB || (exponentA == exponentB && significandA < significandB)) {
        std::swap(negativeA, negativeB);
        std::swap(exponentA, exponentB);
        std::swap(significandA, significandB);
    }
    const int shift = exponentA - exponentB;
    const Unsigned128 larger = static_cast<Unsigned128>(significandA) << 64;
    Unsigned128 smaller = static_cast<Unsigned128>(significandB) << 64;
    // 64 bits below the significand keep every bit that can matter; what is
    // shifted out beyond them only marks the value as not exact.
    if (shift >= 128) {
        smaller = 1;
    } else if (shift > 64) {
        const bool lost = (smaller << (128 - shift)) != 0;
        smaller = (smaller >> shift) | static_cast<Unsigned128>(lost);
    } else {
        smaller >>= shift;
    }
    if (negativeA == negativeB) {
        Unsigned128 sum = larger + smaller;
        if (sum < larger) {  // a carry out of bit 127
            sum = (sum >> 1) | (sum & 1) | (static_cast<Unsigned128>(1) << 127);
            ++exponentA;
        }
        return RoundAndPack(negativeA, exponentA, High(sum), Low(sum));
    }
    Unsigned128 difference = larger - smaller;
    if (difference == 0) return {};  // x - x is +0 when rounding to nearest
    const int leading =
        High(difference) != 0 ? std::countl_zero(High(difference)) : 64 + std::countl_zero(Low(difference));
    difference <<= leading;
    return RoundAndPack(negativeA, exponentA - leading, High(difference), Low(difference));
}

inline ExtendedBits MultiplyNormalized(bool negative, int exponentA, std::uint64_t significandA, int exponentB,
                                       std::uint64_t significandB) {
    Unsigned128 product = static_cast<Unsigned128>(significandA) * significandB;
    int exponent = exponentA + exponentB - kBias + 1;
    if ((High(product) & kIntegerBit) == 0) {
        product <<= 1;
        --exponent;
    }
    return RoundAndPack(negative, exponent, High(product), Low(product));
}

constexpr bool IsNormal(const ExtendedBits& bits) {
    return bits.BiasedExponent() != 0 && bits.BiasedExponent() != kInfiniteExponent;
}

ExtendedBits AddSpecial(ExtendedBits a, ExtendedBits b);
ExtendedBits MultiplySpecial(ExtendedBits a, ExtendedBits b);
ExtendedBits Divide(ExtendedBits a, ExtendedBits b);

// Comparisons: less, equal or greater, or unordered (a NaN).
enum class Order { Less, Equal, Greater, Unordered };
Order CompareSpecial(const ExtendedBits& a, const ExtendedBits& b);

inline Order Compare(const ExtendedBits& a, const ExtendedBits& b) {
    if (!IsNormal(a) || !IsNormal(b)) return CompareSpecial(a, b);
    if (a.Negative() != b.Negative()) return a.Negative() ? Order::Less : Order::Greater;
    const Unsigned128 magnitudeA = (static_cast<Unsigned128>(a.BiasedExponent()) << 64) | a.significand;
    const Unsigned128 magnitudeB = (static_cast<Unsigned128>(b.BiasedExponent()) << 64) | b.significand;
    if (magnitudeA == magnitudeB) return Order::Equal;
    return (magnitudeA < magnitudeB) != a.Negative() ? Order::Less : Order::Greater;
}

// The ordered comparisons (<, <=, >, >=) raise an invalid operation for any
// NaN, as the unit's fcomi does; == and != only for a signalling NaN (fucomi).
void RaiseInvalidForOrderedComparison();
void RaiseInvalidIfSignalling(const ExtendedBits& a, const ExtendedBits& b);

// A binary floating-point format of the C++ types: its significand's bits
// after the integer bit and its exponent's bias.
template <int FractionBits, int ExponentBits>
struct BinaryFormat {
    static constexpr int kFractionBits = FractionBits;
    static constexpr int kExponentBits = ExponentBits;
    static constexpr int kBias = (1 << (ExponentBits - 1)) - 1;
    static constexpr int kInfiniteExponent = (1 << ExponentBits) - 1;
    static constexpr int kSignShift = FractionBits + ExponentBits;
    static constexpr std::uint64_t kFractionMask = (std::uint64_t{1} << FractionBits) - 1;
};
using DoubleFormat = BinaryFormat<52, 11>;
using SingleFormat = BinaryFormat<23, 8>;

// The bits of the value rounded to the format, as the unit's store rounds
// them; the slow part for a zero, a value out of the format's normal range,
// an infinity or a NaN.
template <class Format>
std::uint64_t RoundToFormatSpecial(const ExtendedBits& value);

template <class Format>
inline std::uint64_t RoundToFormat(const ExtendedBits& value) {
    const int exponent = value.BiasedExponent() - kBias;
    if (value.BiasedExponent() == 0 || value.BiasedExponent() == kInfiniteExponent || exponent < 1 - Format::kBias ||
        exponent > Format::kBias) [[unlikely]] {
        return RoundToFormatSpecial<Format>(value);
    }
    constexpr int kDropped = 63 - Format::kFractionBits;
    std::uint64_t kept = value.significand >> kDropped;  // with the integer bit
    const std::uint64_t rest = value.significand << (64 - kDropped);
    int biased = exponent + Format::kBias;
    if (rest > kHalf || (rest == kHalf && (kept & 1) != 0)) {
        if (++kept >> (Format::kFractionBits + 1) != 0) {
            kept >>= 1;
            if (++biased >= Format::kInfiniteExponent) return RoundToFormatSpecial<Format>(value);
        }
    }
    const std::uint64_t sign = value.Negative() ? std::uint64_t{1} << Format::kSignShift : 0;
    return sign | (static_cast<std::uint64_t>(biased) << Format::kFractionBits) | (kept & Format::kFractionMask);
}

// The exact value of a double or single. A NaN is the slow part: a
// signalling one raises an invalid operation as it is loaded.
ExtendedBits FromNan(bool negative, std::uint64_t significand);

template <class Format>
constexpr ExtendedBits FromFormat(std::uint64_t bits) {
    const int biased = static_cast<int>((bits >> Format::kFractionBits) & Format::kInfiniteExponent);
    const bool negative = ((bits >> Format::kSignShift) & 1) != 0;
    const std::uint64_t fraction = bits & Format::kFractionMask;
    if (biased == 0) {  // zero or subnormal, normalized in extended precision
        if (fraction == 0) return Pack(negative, 0, 0);
        const int leading = std::countl_zero(fraction);
        return Pack(negative, kBias + 63 - leading - (Format::kFractionBits + Format::kBias - 1), fraction << leading);
    }
    const std::uint64_t significand = kIntegerBit | (fraction << (63 - Format::kFractionBits));
    if (biased == Format::kInfiniteExponent) {
        if (fraction == 0) return Pack(negative, kInfiniteExponent, kIntegerBit);
        return FromNan(negative, significand);
    }
    return Pack(negative, biased - Format::kBias + kBias, significand);
}

template <typename Integer>
constexpr ExtendedBits FromInteger(Integer value) {
    if (value == 0) return {};
    const bool negative = value < 0;
    // The magnitude of the least value of a signed type is its unsigned image.
    const std::uint64_t magnitude =
        negative ? 0u - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    const int leading = std::countl_zero(magnitude);
    return Pack(negative, kBias + 63 - leading, magnitude << leading);
}

std::int64_t TruncateToInteger(const ExtendedBits& value, int bits);

}  // namespace soft_extended_detail

class SoftExtended {
public:
    constexpr SoftExtended() = default;  // +0
    // Any whole number but a bool, exactly.
    template <typename Integer,
              std::enable_if_t<std::is_integral_v<Integer> && !std::is_same_v<Integer, bool>, int> = 0>
    constexpr SoftExtended(Integer value) : bits_(soft_extended_detail::FromInteger(value)) {}
    constexpr SoftExtended(float value)
        : bits_(soft_extended_detail::FromFormat<soft_extended_detail::SingleFormat>(BitCast<std::uint32_t>(value))) {}
    constexpr SoftExtended(double value)
        : bits_(soft_extended_detail::FromFormat<soft_extended_detail::DoubleFormat>(BitCast<std::uint64_t>(value))) {}

    static constexpr SoftExtended FromBits(const ExtendedBits& bits) {
        SoftExtended value;
        value.bits_ = bits;
        return value;
    }
    constexpr ExtendedBits Bits() const { return bits_; }

    explicit operator float() const {
        return BitCast<float>(
            static_cast<std::uint32_t>(soft_extended_detail::RoundToFormat<soft_extended_detail::SingleFormat>(bits_)));
    }
    explicit operator double() const {
        return BitCast<double>(soft_extended_detail::RoundToFormat<soft_extended_detail::DoubleFormat>(bits_));
    }
    // Toward zero, as a conversion to an integer is; a NaN or a value outside
    // the type's range is an invalid operation and gives the type's least
    // value (the unit's "integer indefinite").
    explicit operator std::int64_t() const { return soft_extended_detail::TruncateToInteger(bits_, 64); }
    explicit operator std::int32_t() const {
        return static_cast<std::int32_t>(soft_extended_detail::TruncateToInteger(bits_, 32));
    }

    friend SoftExtended operator+(SoftExtended a, SoftExtended b) {
        using namespace soft_extended_detail;
        if (!IsNormal(a.bits_) || !IsNormal(b.bits_)) [[unlikely]] {
            return FromBits(AddSpecial(a.bits_, b.bits_));
        }
        return FromBits(AddNormalized(a.bits_.Negative(), a.bits_.BiasedExponent(), a.bits_.significand,
                                      b.bits_.Negative(), b.bits_.BiasedExponent(), b.bits_.significand));
    }
    friend SoftExtended operator-(SoftExtended value) {
        value.bits_.signAndExponent ^= ExtendedBits::kSignBit;
        return value;
    }
    // a + (-b), but a NaN keeps its sign, as in the unit's subtraction.
    friend SoftExtended operator-(SoftExtended a, SoftExtended b) {
        if (b.bits_.IsNan()) [[unlikely]] {
            return FromBits(soft_extended_detail::AddSpecial(a.bits_, b.bits_));
        }
        return a + -b;
    }
    friend SoftExtended operator*(SoftExtended a, SoftExtended b) {
        using namespace soft_extended_detail;
        if (!IsNormal(a.bits_) || !IsNormal(b.bits_)) [[unlikely]] {
            return FromBits(MultiplySpecial(a.bits_, b.bits_));
        }
        return FromBits(MultiplyNormalized(a.bits_.Negative() != b.bits_.Negative(), a.bits_.BiasedExponent(),
                                           a.bits_.significand, b.bits_.BiasedExponent(), b.bits_.significand));
    }
    friend SoftExtended operator/(SoftExtended a, SoftExtended b) {
        return FromBits(soft_extended_detail::Divide(a.bits_, b.bits_));
    }
    SoftExtended& operator+=(SoftExtended other) { return *this = *this + other; }
    SoftExtended& operator-=(SoftExtended other) { return *this = *this - other; }
    SoftExtended& operator*=(SoftExtended other) { return *this = *this * other; }
    SoftExtended& operator/=(SoftExtended other) { return *this = *this / other; }

    friend bool operator==(SoftExtended a, SoftExtended b) {
        using namespace soft_extended_detail;
        const Order order = Compare(a.bits_, b.bits_);
        if (order == Order::Unordered) RaiseInvalidIfSignalling(a.bits_, b.bits_);
        return order == Order::Equal;
    }
    friend bool operator<(SoftExtended a, SoftExtended b) { return Ordered(a, b) == Order::Less; }
    friend bool operator>(SoftExtended a, SoftExtended b) { return Ordered(a, b) == Order::Greater; }
    friend bool operator<=(SoftExtended a, SoftExtended b) {
        const Order order = Ordered(a, b);
        return order == Order::Less || order == Order::Equal;
    }
    friend bool operator>=(SoftExtended a, SoftExtended b) {
        const Order order = Ordered(a, b);
        return order == Order::Greater || order == Order::Equal;
    }

private:
    using Order = soft_extended_detail::Order;

    static Order Ordered(SoftExtended a, SoftExtended b) {
        const Order order = soft_extended_detail::Compare(a.bits_, b.bits_);
        if (order == Order::Unordered) soft_extended_detail::RaiseInvalidForOrderedComparison();
        return order;
    }

    ExtendedBits bits_;
};

inline bool IsNan(SoftExtended value) { return value.Bits().IsNan(); }
inline bool IsFinite(SoftExtended value) { return value.Bits().IsFinite(); }
inline SoftExtended Abs(SoftExtended value) {
    ExtendedBits bits = value.Bits();
    bits.signAndExponent &= ExtendedBits::kExponentMask;
    return SoftExtended::FromBits(bits);
}
// The nearest whole number, ties to even (the unit's frndint when rounding to nearest).
SoftExtended NearbyInteger(SoftExtended value);
// value * 2^power, rounded only where the result leaves the normal range (fscale).
SoftExtended ScaleByPowerOfTwo(SoftExtended value, int power);
// The next 64-bit value above (or below) a finite non-zero value.
SoftExtended NextExtendedValue(SoftExtended value, bool up);

}  // namespace merivo
