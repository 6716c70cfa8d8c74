#pragma once

// The exchange passes of the pattern shaping, computed with far less work than
// the step-by-step passes of pattern_shaping.h but with the same exchanges in
// the same order, so that the series ends bit for bit in the same order.
//
// Trend passes (operations 2 and 3). In row i the value at position i is
// carried along j = 0 .. n-1 and exchanged with every value that beats it by
// more than the threshold; only the positions of those exchanges matter. The
// comparison "carried + threshold < S[j]" (extended precision) holds for a
// single-precision S[j] exactly when S[j] is at least the smallest float above
// the extended sum, so each row looks for the next S[j] at or above one float
// edge: 4 floats per compare, and whole blocks of 64 skipped when their bound
// (a maximum that may only be too high, never too low) lies below the edge.
// The bounds are the leaves of a tree of bounds, so the next block worth a
// look is found in O(log n) steps, and a pass costs O(n log n) beside its
// exchanges.
// With a threshold of 0, a run of exchanges at neighbouring positions (a
// strictly rising stretch) moves the values by one place, a single memmove.
//
// Gathering passes (operation 4). Whether a value is taken does not depend on
// the value at position i, so a row rotates the taken values one place along
// the taken positions ahead of it; the pass keeps those values in a ring and
// does in linear time what the step-by-step pass does in n * n / 2 steps.
//
// The fast trend passes need finite values and a threshold of 0 or more (what
// every run has); for anything else they run the step-by-step pass.

#include <span>

#include "engine/fpu/extended.h"
#include "engine/internal.h"

namespace merivo {
inline namespace MERIVO_BACKEND_NAMESPACE {

void FastRisingTrendPass(std::span<float> series, Extended threshold);
void FastFallingTrendPass(std::span<float> series, Extended threshold);
void FastLowHighBlocksPasses(std::span<float> series, float lowerSplitLine, float upperSplitLine);

// The same trend passes with the block bounds searched in order (n / 64 of
// them per search, quadratic in n): the fast passes before the tree, kept to
// check and time the tree against.
void BoundsInOrderRisingTrendPass(std::span<float> series, Extended threshold);
void BoundsInOrderFallingTrendPass(std::span<float> series, Extended threshold);

}  // namespace MERIVO_BACKEND_NAMESPACE
}  // namespace merivo
