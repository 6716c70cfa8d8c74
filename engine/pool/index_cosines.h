#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <span>

#include "engine/internal.h"
#include "merivo/shared_sample_factors.h"

namespace merivo {

// The unit's cosine of each pool index, X87Cosine(double(index)), the second
// factor's inner cosine: computed in chunks, each on its first use by
// whichever thread needs it, then read by every thread. Indexes from kLimit on
// are not kept (a student reading that far computes them itself).
class IndexCosines {
public:
    static constexpr std::int32_t kChunk = 1 << 14;
    static constexpr std::int32_t kLimit = 1 << 22;  // 64 MB of cosines at most

    IndexCosines();

    // The cosines of the indexes of chunk `number` (number * kChunk on),
    // computed now if no thread has done so; number < kLimit / kChunk.
    std::span<const long double> Chunk(std::int32_t number);

private:
    static constexpr std::int32_t kChunkCount = kLimit / kChunk;

    std::unique_ptr<std::once_flag[]> computed_;
    std::unique_ptr<std::unique_ptr<long double[]>[]> chunks_;
};

}  // namespace merivo

namespace merivo {

class SharedSampleFactors {
public:
    IndexCosines indexCosines;
};

}  // namespace merivo
