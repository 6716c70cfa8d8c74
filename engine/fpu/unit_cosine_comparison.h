#pragma once

// The x87 unit's fcos(i) against the portable cosine for every whole-number
// argument of a range: where the unit's value is the 64-bit value next to the
// computed one (a correction of the list, cosine_correction_list.h), and where
// it differs otherwise, which no list can mend. Only where there is a unit.

#include <cstdint>
#include <vector>

#include "engine/fpu/cosine_correction_list.h"
#include "engine/internal.h"

namespace merivo {

struct UnitCosineComparison {
    std::vector<CosineCorrection> corrections;   // in increasing index order
    std::vector<std::int32_t> otherDifferences;  // the first few, in increasing order
    std::int64_t otherDifferenceCount = 0;
};

// Every index of [first, last), last at most 2^31, on `threads` threads (0:
// every hardware thread).
UnitCosineComparison CompareUnitCosines(std::int64_t first, std::int64_t last, unsigned threads);

}  // namespace merivo
