#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <span>

#include "engine/fpu/extended_bits.h"
#include "engine/internal.h"
#include "merivo/arithmetic_backend.h"
#include "merivo/shared_sample_factors.h"

namespace merivo {

// The cosine of each pool index, cos(double(index)) as the unit gives it, the
// second factor's inner cosine: computed in chunks, each on its first use by
// whichever thread needs it, then read by every thread. Indexes from kLimit on
// are not kept (a student reading that far computes them itself). The values
// are kept as bits, whichever arithmetic computed them.
class IndexCosines {
public:
    static constexpr std::int32_t kChunk = 1 << 14;
    static constexpr std::int32_t kLimit = 1 << 22;  // 64 MB of cosines at most

    // The arithmetic's cos(i) of a pool index.
    using Cosine = ExtendedBits (*)(std::int32_t index);

    IndexCosines();

    // The cosines of the indexes of chunk `number` (number * kChunk on),
    // computed now with `cosine` if no thread has done so; number < kLimit / kChunk.
    std::span<const ExtendedBits> Chunk(std::int32_t number, Cosine cosine);

private:
    static constexpr std::int32_t kChunkCount = kLimit / kChunk;

    std::unique_ptr<std::once_flag[]> computed_;
    std::unique_ptr<std::unique_ptr<ExtendedBits[]>[]> chunks_;
};

}  // namespace merivo

namespace merivo {

// One keeping of the cosines for each arithmetic: a run reads those that its
// own arithmetic computed.
class SharedSampleFactors {
public:
    IndexCosines& IndexCosinesOf(ArithmeticBackend backend) {
        return backend == ArithmeticBackend::X87 ? x87IndexCosines_ : portableIndexCosines_;
    }

private:
    IndexCosines x87IndexCosines_;
    IndexCosines portableIndexCosines_;
};

}  // namespace merivo
