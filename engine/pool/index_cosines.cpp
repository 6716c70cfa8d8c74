#include "engine/pool/index_cosines.h"

#include "engine/series/checked_access.h"
#include "engine/series/uninitialized_array.h"

namespace merivo {

IndexCosines::IndexCosines()
    : computed_(std::make_unique<std::once_flag[]>(kChunkCount)),
      chunks_(std::make_unique<std::unique_ptr<ExtendedBits[]>[]>(kChunkCount)) {}

std::span<const ExtendedBits> IndexCosines::Chunk(std::int32_t number, Cosine cosine) {
    CheckIndex(number, kChunkCount);
    // The first thread that needs a chunk computes it while the others that
    // need it wait: a chunk is some 0.6 ms of work, and they would only
    // compute the same.
    std::call_once(computed_[number], [&] {
        auto cosines = MakeUninitializedArray<ExtendedBits>(kChunk);
        const std::int32_t first = number * kChunk;
        for (std::int32_t k = 0; k < kChunk; ++k) cosines[k] = cosine(first + k);
        chunks_[number] = std::move(cosines);
    });
    return {chunks_[number].get(), kChunk};
}

std::unique_ptr<SharedSampleFactors, void (*)(SharedSampleFactors*)> MakeSharedSampleFactors() {
    return {new SharedSampleFactors, [](SharedSampleFactors* factors) { delete factors; }};
}

}  // namespace merivo
