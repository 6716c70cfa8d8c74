#pragma once

#include <cstdint>

#include "engine/fpu/extended_bits.h"
#include "engine/internal.h"

namespace merivo {

// The significant digits of a number text: |v| rounded to 18 significant
// digits (to nearest, ties to even), then to 15 by the 16th digit alone. The
// 15 digits read as the whole number `digits`, 10^14 <= digits < 10^15 (the
// text drops its trailing zeros), and 10^(exponent - 1) <= the rounded value
// < 10^exponent.
struct SignificantDigits {
    std::uint64_t digits;
    int exponent;
};

// For a finite, non-zero value. Computed exactly with whole numbers from the
// value's significand and binary exponent: no floating-point operation.
SignificantDigits RoundToSignificantDigits(const ExtendedBits& value);

}  // namespace merivo
