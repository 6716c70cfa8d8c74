#pragma once

// The x87 unit's own 80-bit arithmetic behind the interface the engine
// computes with (see extended.h): a `long double` and its operations, inline,
// so that the compiler emits the same instructions as for the plain type.

#include <bit>
#include <cmath>
#include <cstdint>
#include <type_traits>

#include "engine/fpu/bit_cast.h"
#include "engine/fpu/extended_bits.h"
#include "engine/fpu/x87.h"
#include "engine/internal.h"

namespace merivo {

class X87Extended {
public:
    constexpr X87Extended() = default;  // +0
    // Any whole number but a bool, exactly.
    template <typename Integer,
              std::enable_if_t<std::is_integral_v<Integer> && !std::is_same_v<Integer, bool>, int> = 0>
    constexpr X87Extended(Integer value) : value_(static_cast<long double>(value)) {}
    constexpr X87Extended(float value) : value_(value) {}
    constexpr X87Extended(double value) : value_(value) {}

    static constexpr X87Extended FromLongDouble(long double value) {
        X87Extended result;
        result.value_ = value;
        return result;
    }
    constexpr long double LongDouble() const { return value_; }

    static constexpr X87Extended FromBits(const ExtendedBits& bits) {
        return FromLongDouble(BitCast<long double>(Stored{bits.significand, bits.signAndExponent, {}}));
    }
    constexpr ExtendedBits Bits() const {
        const auto stored = BitCast<Stored>(value_);
        return {stored.significand, stored.signAndExponent};
    }

    explicit operator float() const { return static_cast<float>(value_); }
    explicit operator double() const { return static_cast<double>(value_); }
    // Toward zero, as a cast; a value out of the type's range (or a NaN) gives
    // the unit's integer indefinite and the invalid flag, where a cast in C++
    // would be undefined.
    explicit operator std::int64_t() const { return TruncatedByTheUnit<std::int64_t>(value_); }
    explicit operator std::int32_t() const { return TruncatedByTheUnit<std::int32_t>(value_); }

    friend X87Extended operator+(X87Extended a, X87Extended b) { return FromLongDouble(a.value_ + b.value_); }
    friend X87Extended operator-(X87Extended value) { return FromLongDouble(-value.value_); }
    friend X87Extended operator-(X87Extended a, X87Extended b) { return FromLongDouble(a.value_ - b.value_); }
    friend X87Extended operator*(X87Extended a, X87Extended b) { return FromLongDouble(a.value_ * b.value_); }
    friend X87Extended operator/(X87Extended a, X87Extended b) { return FromLongDouble(a.value_ / b.value_); }
    X87Extended& operator+=(X87Extended other) { return *this = *this + other; }
    X87Extended& operator-=(X87Extended other) { return *this = *this - other; }
    X87Extended& operator*=(X87Extended other) { return *this = *this * other; }
    X87Extended& operator/=(X87Extended other) { return *this = *this / other; }

    friend bool operator==(X87Extended a, X87Extended b) { return a.value_ == b.value_; }
    friend bool operator<(X87Extended a, X87Extended b) { return a.value_ < b.value_; }
    friend bool operator>(X87Extended a, X87Extended b) { return a.value_ > b.value_; }
    friend bool operator<=(X87Extended a, X87Extended b) { return a.value_ <= b.value_; }
    friend bool operator>=(X87Extended a, X87Extended b) { return a.value_ >= b.value_; }

private:
    // fistp with the control word's rounding set toward zero for the one store,
    // the sequence a compiler emits for the cast.
    template <typename Integer>
    static Integer TruncatedByTheUnit(long double value) {
        static_assert(sizeof(Integer) == 8 || sizeof(Integer) == 4);
        const std::uint16_t saved = ReadX87ControlWord();
        const std::uint16_t towardZero = saved | 0x0C00;
        Integer whole;
        if constexpr (sizeof(Integer) == 8) {
            __asm__ volatile("fldcw %1\n\tfistpll %0\n\tfldcw %2"
                             : "=m"(whole)
                             : "m"(towardZero), "m"(saved), "t"(value)
                             : "st");
        } else {
            __asm__ volatile("fldcw %1\n\tfistpl %0\n\tfldcw %2"
                             : "=m"(whole)
                             : "m"(towardZero), "m"(saved), "t"(value)
                             : "st");
        }
        return whole;
    }

    // The 80 bits and the padding up to the type's 16 bytes.
    struct Stored {
        std::uint64_t significand;
        std::uint16_t signAndExponent;
        unsigned char padding[6];
    };
    static_assert(sizeof(Stored) == sizeof(long double));

    long double value_ = 0;
};

inline bool IsNan(X87Extended value) { return std::isnan(value.LongDouble()); }
inline bool IsFinite(X87Extended value) { return std::isfinite(value.LongDouble()); }
inline X87Extended Abs(X87Extended value) { return X87Extended::FromLongDouble(std::fabs(value.LongDouble())); }
// frndint and fscale themselves rather than the C library's nearbyint and
// ldexp, which are not these instructions everywhere (MinGW's give a
// signalling NaN back unchanged or quieten it without the invalid flag).
inline X87Extended NearbyInteger(X87Extended value) {
    long double whole = value.LongDouble();
    __asm__("frndint" : "+t"(whole));
    return X87Extended::FromLongDouble(whole);
}
inline X87Extended ScaleByPowerOfTwo(X87Extended value, int power) {
    long double scaled = value.LongDouble();
    const long double exponent = power;  // exact; fscale takes it from st(1)
    __asm__("fscale" : "+t"(scaled) : "u"(exponent));
    return X87Extended::FromLongDouble(scaled);
}

inline X87Extended X87ExtendedSine(double argument) { return X87Extended::FromLongDouble(X87Sine(argument)); }
inline X87Extended X87ExtendedCosine(double argument) { return X87Extended::FromLongDouble(X87Cosine(argument)); }

}  // namespace merivo
