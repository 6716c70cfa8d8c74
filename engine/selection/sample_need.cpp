#include "engine/selection/sample_need.h"

#include <algorithm>
#include <cmath>

namespace merivo {
namespace {

// Standard deviations of the margins.
constexpr double kMargin = 3.0;

// An upper bound of the share of candidates in a band in which `hits` of
// `read` candidates fell: the hits plus a margin of their Poisson spread.
double UpperShare(std::int64_t hits, std::int64_t read) {
    if (read <= 0) return 1.0;
    const auto h = static_cast<double>(hits);
    return std::min(1.0, (h + kMargin * std::sqrt(h) + kMargin * kMargin) / static_cast<double>(read));
}

// The fewest reads that `wanted` values of a band with that share take: the
// mean of the negative binomial law, less the margin of its spread.
double LeastReads(std::int64_t wanted, double share) {
    if (wanted <= 0) return 0.0;
    const auto n = static_cast<double>(wanted);
    const double mean = n / share;
    const double spread = std::sqrt(n * (1.0 - share)) / share;
    return std::max(n, mean - kMargin * spread);
}

}  // namespace

std::int64_t LeastReadsStillNeeded(const ScanTally& tally, std::int64_t stillGood, std::int64_t stillDefective) {
    const double good = LeastReads(stillGood, UpperShare(tally.goodHits, tally.goodPhaseRead));
    const double defective = LeastReads(stillDefective, UpperShare(tally.defectHits, tally.read));
    // Far above any pool (2^31) and far below where the conversion overflows.
    constexpr double kFarBeyondAnyPool = 1e15;
    return static_cast<std::int64_t>(std::min(good + defective, kFarBeyondAnyPool));
}

}  // namespace merivo
