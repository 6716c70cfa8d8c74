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

// Walks the unit's corrections (in increasing index order) beside a list's
// entries below `end` and calls disagree(index, listed, found) for every index
// where they differ, the directions as +1 (up), -1 (down) and 0 (none).
template <typename Disagree>
void ForEachDisagreementWithTheList(const std::vector<CosineCorrection>& found, const CosineCorrectionTable& list,
                                    std::int64_t end, Disagree&& disagree) {
    const auto direction = [](const CosineCorrection& correction) { return correction.up ? 1 : -1; };
    std::int64_t k = 0;
    for (const CosineCorrection& correction : found) {
        for (; k < list.Count() && list.Entry(k).index < correction.index; ++k) {
            disagree(list.Entry(k).index, direction(list.Entry(k)), 0);
        }
        const bool listed = k < list.Count() && list.Entry(k).index == correction.index;
        const int listedDirection = listed ? direction(list.Entry(k)) : 0;
        if (listedDirection != direction(correction))
            disagree(correction.index, listedDirection, direction(correction));
        if (listed) ++k;
    }
    for (; k < list.Count() && list.Entry(k).index < end; ++k)
        disagree(list.Entry(k).index, direction(list.Entry(k)), 0);
}

}  // namespace merivo
