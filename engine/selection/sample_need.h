#pragma once

#include <cstdint>

#include "engine/internal.h"

namespace merivo {

// What a scan has seen of the pool so far, for planning how many samples to
// compute ahead of it.
struct ScanTally {
    std::int64_t read = 0;           // candidates read, in both phases
    std::int64_t goodPhaseRead = 0;  // of them while the good phase lasted
    std::int64_t goodHits = 0;       // candidates in the good band then (the good values accepted)
    std::int64_t defectHits = 0;     // candidates in a defect band, in either phase
};

// The fewest further candidates the scan reads before it has `stillGood`
// more good values and `stillDefective` more defective ones, barring chance
// of about one in a thousand: for each phase, the values it wants over an
// upper bound of the share of candidates that fall into its band, less three
// standard deviations of the reads that many values take. Samples computed up
// to there are read, so computing them ahead wastes nothing; before anything
// is read it is the values wanted, since no candidate gives more than one.
std::int64_t LeastReadsStillNeeded(const ScanTally& tally, std::int64_t stillGood, std::int64_t stillDefective);

}  // namespace merivo
