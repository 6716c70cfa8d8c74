#pragma once

#include <cstdint>

#include "engine/internal.h"

namespace merivo {

// An 80-bit extended-precision value as the x87 unit stores it: a 64-bit
// significand with an explicit integer bit, then the sign and a 15-bit
// exponent biased by 16383. Every backend of the arithmetic holds its values
// in this form, so code that only reads a value's bits (its number text)
// needs no arithmetic of either.
struct ExtendedBits {
    std::uint64_t significand = 0;
    std::uint16_t signAndExponent = 0;

    static constexpr int kExponentBias = 16383;
    static constexpr std::uint16_t kExponentMask = 0x7FFF;
    static constexpr std::uint16_t kSignBit = 0x8000;
    static constexpr std::uint64_t kIntegerBit = 0x8000000000000000u;
    static constexpr std::uint64_t kQuietBit = 0x4000000000000000u;

    constexpr bool Negative() const { return (signAndExponent & kSignBit) != 0; }
    constexpr int BiasedExponent() const { return signAndExponent & kExponentMask; }
    constexpr bool IsZero() const { return BiasedExponent() == 0 && significand == 0; }
    constexpr bool IsInfinite() const { return BiasedExponent() == kExponentMask && significand == kIntegerBit; }
    constexpr bool IsNan() const { return BiasedExponent() == kExponentMask && significand != kIntegerBit; }
    constexpr bool IsFinite() const { return BiasedExponent() != kExponentMask; }

    friend constexpr bool operator==(const ExtendedBits&, const ExtendedBits&) = default;
};

}  // namespace merivo
