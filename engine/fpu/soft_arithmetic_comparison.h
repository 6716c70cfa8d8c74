#pragma once

// The portable arithmetic against the x87 unit (64-bit precision, rounding to
// nearest) on pseudo-random operands: every operation the engine uses, its
// result's bits and the faults it flags (invalid operation, division by zero,
// overflow). The operands are drawn so that the hard cases come often: equal
// and neighbouring exponents (cancellation), significands with few bits set
// (exact results and ties of every rounding, to 64, 53 and 24 bits), the
// edges of the ranges (overflow, denormal results of all three formats),
// zeros of both signs, infinities and NaNs. Only where there is a unit.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/internal.h"

namespace merivo {

struct SoftArithmeticComparison {
    std::int64_t operations = 0;  // operations compared
    std::int64_t differences = 0;
    std::vector<std::string> firstDifferences;  // the first few, described
};

// `pairs` operand pairs from the seed, each through every operation.
SoftArithmeticComparison CompareSoftArithmetic(std::uint64_t seed, std::int64_t pairs);

}  // namespace merivo
