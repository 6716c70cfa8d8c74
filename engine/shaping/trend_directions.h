#pragma once

// The two directions of the trend passes, each with the edge of a carried
// value: the single-precision values that beat it are those at least
// (rising) or at most (falling) the edge, decided once in the extended
// arithmetic the step-by-step passes compare in.

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>

#include "engine/fpu/bit_cast.h"
#include "engine/fpu/extended.h"
#include "engine/internal.h"

namespace merivo {
inline namespace MERIVO_BACKEND_NAMESPACE {

inline constexpr float kLargest = std::numeric_limits<float>::max();

// Finite floats in their order as whole numbers; -0 and +0 share the key 0.
inline std::int64_t KeyOf(float value) {
    const auto bits = BitCast<std::uint32_t>(value);
    const auto magnitude = static_cast<std::int64_t>(bits & 0x7FFFFFFFu);
    return (bits & 0x80000000u) != 0 ? -magnitude : magnitude;
}

inline float FromKey(std::int64_t key) {
    return key >= 0 ? BitCast<float>(static_cast<std::uint32_t>(key))
                    : BitCast<float>(0x80000000u | static_cast<std::uint32_t>(-key));
}

// The neighbouring floats, by their bits, so that no flag is raised.
inline float NextUp(float value) { return FromKey(KeyOf(value) + 1); }
inline float NextDown(float value) { return FromKey(KeyOf(value) - 1); }

// Operation 2: the carried value c is exchanged with v when c + T < v.
struct Rising {
    static constexpr bool kAtLeast = true;

    // The smallest float above the extended sum c + T, the same sum that the
    // step-by-step pass forms; nothing when no finite float lies above it.
    static std::optional<float> Edge(float carried, Extended threshold) {
        const Extended sum = static_cast<Extended>(carried) + threshold;
        if (!(sum < kLargest)) return std::nullopt;
        if (sum < -static_cast<Extended>(kLargest)) return -kLargest;
        const auto nearest = static_cast<float>(sum);  // in range: no overflow
        return static_cast<Extended>(nearest) > sum ? nearest : NextUp(nearest);
    }
};

// Operation 3: the carried value c is exchanged with v when v + T < c.
struct Falling {
    static constexpr bool kAtLeast = false;

    // The largest float v for which the extended sum v + T lies below c;
    // nothing when there is none.
    static std::optional<float> Edge(float carried, Extended threshold) {
        const Extended c = carried;
        const auto below = [&](float v) { return static_cast<Extended>(v) + threshold < c; };
        const Extended difference = c - threshold;
        // Far inside the floats' range (every run's case), -largest is below
        // and largest is not; otherwise both are checked.
        const Extended inside = kLargest / 2;
        if (!(difference > -inside && difference < inside)) {
            if (!below(-kLargest)) return std::nullopt;
            if (below(kLargest)) return kLargest;
        }
        // The float nearest to c - T is at most a few steps from the edge.
        const Extended guess =
            std::clamp(difference, -static_cast<Extended>(kLargest), static_cast<Extended>(kLargest));
        float candidate = static_cast<float>(guess);
        for (int step = 0; step < 4; ++step) {
            if (below(candidate)) {
                const float up = NextUp(candidate);  // candidate < largest, since below(largest) fails
                if (!below(up)) return candidate;
                candidate = up;
            } else {
                candidate = NextDown(candidate);  // candidate > -largest, since below(-largest) holds
            }
        }
        // Otherwise search the floats in their order: below(lo) holds, below(hi) fails.
        std::int64_t lo = KeyOf(-kLargest);
        std::int64_t hi = KeyOf(kLargest);
        while (hi - lo > 1) {
            const std::int64_t mid = lo + (hi - lo) / 2;
            (below(FromKey(mid)) ? lo : hi) = mid;
        }
        return FromKey(lo);
    }
};

}  // namespace MERIVO_BACKEND_NAMESPACE
}  // namespace merivo
