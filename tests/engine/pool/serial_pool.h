#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <vector>

#include "engine/pool/sample_pool.h"
#include "support/control_operations.h"

namespace merivo::testing_support {

// The pool filled sample after sample on the calling thread: the plain form
// the other fills are checked against.
inline std::vector<float> SerialPool(int operation, std::uint32_t seed, float nominal, std::int32_t length) {
    std::vector<float> pool(static_cast<std::size_t>(length));
    FillSamplePool(OperationNumbered(operation), seed, nominal, pool, [](std::int32_t) {});
    return pool;
}

// A nominal value at which exactly one sample of the pool overflows single
// precision: found from the largest and the next largest sample of nominal 1.
inline std::optional<float> NominalOverflowingOnce(int operation, std::uint32_t seed, std::int32_t length) {
    const std::vector<float> unit = SerialPool(operation, seed, 1.0f, length);
    std::vector<float> sorted = unit;
    std::sort(sorted.begin(), sorted.end(), std::greater<float>());
    const Extended top = sorted[0];
    const Extended next = sorted[1];
    if (top - next < 1e-5) return std::nullopt;
    const auto nominal = static_cast<float>(Extended(std::numeric_limits<float>::max()) * 2 / (top + next));
    const std::vector<float> pool = SerialPool(operation, seed, nominal, length);
    if (std::count_if(pool.begin(), pool.end(), [](float v) { return std::isinf(v); }) != 1) return std::nullopt;
    return nominal;
}

// A seed and a nominal value of operation 1 at which exactly one sample of
// the pool's first `length` overflows single precision, from the seeds 1000
// on; none when no seed below 1100 gives one.
struct OverflowingRun {
    std::uint32_t seed;
    float nominal;
};

inline std::optional<OverflowingRun> RunOverflowingOnce(std::int32_t length) {
    for (std::uint32_t seed = 1000; seed < 1100; ++seed) {
        if (const std::optional<float> nominal = NominalOverflowingOnce(1, seed, length)) {
            return OverflowingRun{seed, *nominal};
        }
    }
    return std::nullopt;
}

}  // namespace merivo::testing_support
