// The cosines of the pool indexes kept for many runs: the unit's own values,
// computed once however many threads ask, and samples computed with them the
// same bits as without.

#include "engine/pool/index_cosines.h"

#include <bit>
#include <cstdint>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/fpu/extended.h"
#include "engine/fpu/floating_point_environment.h"
#include "engine/pool/sample_pool.h"
#include "merivo/task_error.h"
#include "pool/computable.h"
#include "same_bits.h"

namespace merivo {
namespace {

using testing_support::Computable;
using testing_support::SameBits;

ExtendedBits CosineBits(std::int32_t index) { return CosineOfIndex(index).Bits(); }

TEST(IndexCosines, EachChunkHoldsTheUnitsCosineOfItsIndexesForEveryThread) {
    RunEnvironment fpu;
    IndexCosines cosines;
    constexpr std::int32_t kLast = IndexCosines::kLimit / IndexCosines::kChunk - 1;
    // The threads that ask for a chunk at once all get the one computed.
    std::vector<const ExtendedBits*> seen(6);
    std::vector<std::thread> threads;
    for (std::size_t k = 0; k < seen.size(); ++k) {
        threads.emplace_back([&, k] {
            const RunEnvironment environment;
            seen[k] = cosines.Chunk(kLast, &CosineBits).data();
        });
    }
    for (std::thread& thread : threads) thread.join();
    for (const ExtendedBits* chunk : seen) EXPECT_EQ(chunk, seen.front());

    for (const std::int32_t number : {0, 1, kLast}) {
        const std::span<const ExtendedBits> chunk = cosines.Chunk(number, &CosineBits);
        ASSERT_EQ(chunk.size(), static_cast<std::size_t>(IndexCosines::kChunk));
        for (std::int32_t k = 0; k < IndexCosines::kChunk; ++k) {
            const std::int32_t index = number * IndexCosines::kChunk + k;
            ASSERT_EQ(chunk[static_cast<std::size_t>(k)], CosineOfIndex(index).Bits()) << index;
        }
    }
}

TEST(IndexCosines, SamplesWithTheKeptCosinesAreTheSameBitsAcrossChunksAndPastTheLimit) {
    RunEnvironment fpu;
    IndexCosines cosines;
    const PhaseConstants phase = PhaseConstantsFor(ControlOperationNumber::First());
    struct Range {
        std::int32_t first;
        std::int32_t size;
    };
    const Range ranges[] = {
        {0, 100},
        {IndexCosines::kChunk - 50, 4096},    // across two chunks
        {1, 3 * IndexCosines::kChunk},        // several
        {IndexCosines::kLimit - 1000, 3000},  // into the indexes not kept
        {2147483647 - 4096, 4096},            // the pool's last indexes
    };
    for (const Range& range : ranges) {
        std::vector<float> plain(static_cast<std::size_t>(range.size));
        std::vector<float> shared(plain.size());
        if (!Computable(range.first, range.size)) {
            EXPECT_THROW(ComputeSamples(range.first, shared, 2416005272u, phase, 100.0f, &cosines), TaskError);
            continue;
        }
        ComputeSamples(range.first, plain, 2416005272u, phase, 100.0f);
        ComputeSamples(range.first, shared, 2416005272u, phase, 100.0f, &cosines);
        EXPECT_TRUE(SameBits(shared, plain)) << "from " << range.first;
        EXPECT_EQ(std::bit_cast<std::uint32_t>(shared.front()),
                  std::bit_cast<std::uint32_t>(ComputeSample(range.first, 2416005272u, phase, 100.0f)));
    }
}

}  // namespace
}  // namespace merivo
