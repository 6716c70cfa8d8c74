#pragma once

// Four single-precision values compared and combined at once: SSE2 on x86
// (part of every x86-64), the same results lane by lane elsewhere. No value
// is a NaN where these are used, so every compare is the exact comparison of
// the values; the maximum and minimum of two lanes are as SSE2 gives them
// (the first if it is larger, or smaller, otherwise the second).

#include <array>
#include <cstddef>

#include "engine/internal.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace merivo {

#if defined(__SSE2__)

class FloatLanes {
public:
    static FloatLanes Load(const float* p) { return FloatLanes(_mm_loadu_ps(p)); }
    static FloatLanes Broadcast(float value) { return FloatLanes(_mm_set1_ps(value)); }

    // Bit k set when lane k of a is at least (at most, above, below) lane k of b.
    friend int AtLeastMask(FloatLanes a, FloatLanes b) { return _mm_movemask_ps(_mm_cmpge_ps(a.lanes_, b.lanes_)); }
    friend int AtMostMask(FloatLanes a, FloatLanes b) { return _mm_movemask_ps(_mm_cmple_ps(a.lanes_, b.lanes_)); }
    friend int AboveMask(FloatLanes a, FloatLanes b) { return _mm_movemask_ps(_mm_cmpgt_ps(a.lanes_, b.lanes_)); }
    friend int BelowMask(FloatLanes a, FloatLanes b) { return _mm_movemask_ps(_mm_cmplt_ps(a.lanes_, b.lanes_)); }

    friend FloatLanes LaneMax(FloatLanes a, FloatLanes b) { return FloatLanes(_mm_max_ps(a.lanes_, b.lanes_)); }
    friend FloatLanes LaneMin(FloatLanes a, FloatLanes b) { return FloatLanes(_mm_min_ps(a.lanes_, b.lanes_)); }

    std::array<float, 4> Values() const {
        alignas(16) std::array<float, 4> values;
        _mm_store_ps(values.data(), lanes_);
        return values;
    }

private:
    explicit FloatLanes(__m128 lanes) : lanes_(lanes) {}
    __m128 lanes_;
};

#else

class FloatLanes {
public:
    static FloatLanes Load(const float* p) { return FloatLanes({p[0], p[1], p[2], p[3]}); }
    static FloatLanes Broadcast(float value) { return FloatLanes({value, value, value, value}); }

    friend int AtLeastMask(FloatLanes a, FloatLanes b) {
        return MaskOf(a, b, [](float x, float y) { return x >= y; });
    }
    friend int AtMostMask(FloatLanes a, FloatLanes b) {
        return MaskOf(a, b, [](float x, float y) { return x <= y; });
    }
    friend int AboveMask(FloatLanes a, FloatLanes b) {
        return MaskOf(a, b, [](float x, float y) { return x > y; });
    }
    friend int BelowMask(FloatLanes a, FloatLanes b) {
        return MaskOf(a, b, [](float x, float y) { return x < y; });
    }

    friend FloatLanes LaneMax(FloatLanes a, FloatLanes b) {
        return Combined(a, b, [](float x, float y) { return x > y ? x : y; });
    }
    friend FloatLanes LaneMin(FloatLanes a, FloatLanes b) {
        return Combined(a, b, [](float x, float y) { return x < y ? x : y; });
    }

    std::array<float, 4> Values() const { return lanes_; }

private:
    explicit FloatLanes(std::array<float, 4> lanes) : lanes_(lanes) {}

    template <typename Compare>
    static int MaskOf(FloatLanes a, FloatLanes b, Compare compare) {
        int mask = 0;
        for (std::size_t k = 0; k < 4; ++k) mask |= compare(a.lanes_[k], b.lanes_[k]) ? 1 << k : 0;
        return mask;
    }
    template <typename Pick>
    static FloatLanes Combined(FloatLanes a, FloatLanes b, Pick pick) {
        std::array<float, 4> lanes{};
        for (std::size_t k = 0; k < 4; ++k) lanes[k] = pick(a.lanes_[k], b.lanes_[k]);
        return FloatLanes(lanes);
    }

    std::array<float, 4> lanes_;
};

#endif

}  // namespace merivo
