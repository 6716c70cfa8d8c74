#pragma once

// Scans over a range of single-precision values, 4 floats per compare
// (float_lanes.h), for the exchange passes. No value is a NaN (checked before
// a pass starts), so the compares are the exact comparisons of the values;
// -0 and +0 compare equal, as in the passes.

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <span>

#include "engine/internal.h"
#include "engine/shaping/float_lanes.h"

namespace merivo {

// Bit k set when lane k reaches the edge: at least (AtLeast) or at most it.
template <bool AtLeast>
int ReachMask(FloatLanes values, FloatLanes edge) {
    if constexpr (AtLeast) return AtLeastMask(values, edge);
    else return AtMostMask(values, edge);
}

// The first position of the range whose value is at least (AtLeast) or at
// most (!AtLeast) the edge; the range's size when there is none.
template <bool AtLeast>
std::int64_t FirstBeyond(std::span<const float> range, float edge) {
    const float* p = range.data();
    const auto size = static_cast<std::int64_t>(range.size());
    const FloatLanes e = FloatLanes::Broadcast(edge);
    std::int64_t q = 0;
    for (; q + 16 <= size; q += 16) {
        const int m0 = ReachMask<AtLeast>(FloatLanes::Load(p + q), e);
        const int m1 = ReachMask<AtLeast>(FloatLanes::Load(p + q + 4), e);
        const int m2 = ReachMask<AtLeast>(FloatLanes::Load(p + q + 8), e);
        const int m3 = ReachMask<AtLeast>(FloatLanes::Load(p + q + 12), e);
        const int all = m0 | (m1 << 4) | (m2 << 8) | (m3 << 12);
        if (all != 0) return q + std::countr_zero(static_cast<unsigned>(all));
    }
    for (; q + 4 <= size; q += 4) {
        const int m = ReachMask<AtLeast>(FloatLanes::Load(p + q), e);
        if (m != 0) return q + std::countr_zero(static_cast<unsigned>(m));
    }
    for (; q < size; ++q) {
        if (AtLeast ? p[q] >= edge : p[q] <= edge) return q;
    }
    return size;
}

// The length - 1 of the longest strictly rising (Rising) or strictly falling
// stretch at the start of the range: the last r with p[0] < p[1] < ... < p[r].
template <bool Rising>
std::int64_t StrictRunEnd(std::span<const float> range) {
    const float* p = range.data();
    const auto last = static_cast<std::int64_t>(range.size()) - 1;
    std::int64_t r = 0;
    for (; r + 4 <= last; r += 4) {
        const FloatLanes here = FloatLanes::Load(p + r);
        const FloatLanes next = FloatLanes::Load(p + r + 1);
        const int m = Rising ? AboveMask(next, here) : BelowMask(next, here);
        if (m != 0xF) return r + std::countr_zero(static_cast<unsigned>(~m & 0xF));
    }
    for (; r < last; ++r) {
        if (!(Rising ? p[r + 1] > p[r] : p[r + 1] < p[r])) return r;
    }
    return r;
}

// The largest (Max) or smallest value of a non-empty range.
template <bool Max>
float Extreme(std::span<const float> range) {
    const float* p = range.data();
    const auto size = static_cast<std::int64_t>(range.size());
    std::int64_t q = 0;
    float result = p[0];
    if (size >= 4) {
        FloatLanes acc = FloatLanes::Load(p);
        for (q = 4; q + 4 <= size; q += 4) {
            const FloatLanes v = FloatLanes::Load(p + q);
            acc = Max ? LaneMax(acc, v) : LaneMin(acc, v);
        }
        const std::array<float, 4> lanes = acc.Values();
        result = lanes[0];
        for (const float lane : lanes) result = Max ? std::max(result, lane) : std::min(result, lane);
    }
    for (; q < size; ++q) result = Max ? std::max(result, p[q]) : std::min(result, p[q]);
    return result;
}

// Bound a reaches the edge e: a >= e (AtLeast) or a <= e.
template <bool AtLeast>
bool Reaches(float bound, float edge) {
    return AtLeast ? bound >= edge : bound <= edge;
}

}  // namespace merivo
