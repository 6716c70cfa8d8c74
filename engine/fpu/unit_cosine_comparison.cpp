/*
 * Compares the x87 cosine with the integer-computed one for each index from first up to but
 * excluding last, and records where their bits differ. Threads claim fixed-size chunks from a
 * shared atomic counter and write each result to that chunk's own slot. The slots are merged in
 * chunk order after the joins, so the output order does not depend on scheduling.
 */
#include "engine/fpu/unit_cosine_comparison.h"

#include <algorithm>
#include <atomic>
#include <thread>

#include "engine/fpu/floating_point_environment.h"
#include "engine/fpu/soft_sine_cosine.h"
#include "engine/fpu/x87_extended.h"

namespace merivo {
namespace {

constexpr std::int64_t kChunk = std::int64_t{1} << 18;
constexpr std::size_t kOtherDifferencesKept = 20;

struct ChunkResult {
    std::vector<CosineCorrection> corrections;
    std::vector<std::int32_t> otherDifferences;
    std::int64_t otherDifferenceCount = 0;
};

ChunkResult CompareChunk(std::int64_t first, std::int64_t last) {
    const RunEnvironment unit;
    ChunkResult result;
    for (std::int64_t i = first; i < last; ++i) {
        // The counter is 64-bit so that last may be 2^31, but each index itself must fit in 32
        // bits.
        const auto index = static_cast<std::int32_t>(i);
        const ExtendedBits fromUnit = X87ExtendedCosine(index).Bits();
        const SoftExtended computed = SoftCosine(index);
        if (fromUnit == computed.Bits()) continue;
        // The stored flag is the direction that turns the computed value into the unit's.
        if (fromUnit == NextExtendedValue(computed, true).Bits()) {
            result.corrections.push_back({index, true});
        } else if (fromUnit == NextExtendedValue(computed, false).Bits()) {
            result.corrections.push_back({index, false});
        } else {
            if (result.otherDifferences.size() < kOtherDifferencesKept) result.otherDifferences.push_back(index);
            ++result.otherDifferenceCount;
        }
    }
    return result;
}

}  // namespace

UnitCosineComparison CompareUnitCosines(std::int64_t first, std::int64_t last, unsigned threads) {
    // Rounds up: 0 to 262145 gives two chunks, the second holding one index; an empty or reversed
    // range gives none.
    const std::int64_t chunks = std::max<std::int64_t>(0, (last - first + kChunk - 1) / kChunk);
    std::vector<ChunkResult> results(static_cast<std::size_t>(chunks));
    std::atomic<std::int64_t> next{0};
    const auto work = [&] {
        for (std::int64_t chunk = next++; chunk < chunks; chunk = next++) {
            const std::int64_t begin = first + chunk * kChunk;
            results[static_cast<std::size_t>(chunk)] = CompareChunk(begin, std::min(last, begin + kChunk));
        }
    };
    const unsigned count = threads == 0 ? std::max(1u, std::thread::hardware_concurrency()) : threads;
    std::vector<std::thread> workers;
    for (unsigned k = 1; k < count; ++k) workers.emplace_back(work);
    // The calling thread works too, hence one fewer thread is started.
    work();
    for (std::thread& worker : workers) worker.join();

    UnitCosineComparison comparison;
    for (ChunkResult& result : results) {
        comparison.corrections.insert(comparison.corrections.end(), result.corrections.begin(),
                                      result.corrections.end());
        for (const std::int32_t index : result.otherDifferences) {
            // Each chunk kept its own first 20, so these are the lowest 20 of the whole range,
            // while the count below covers them all.
            if (comparison.otherDifferences.size() < kOtherDifferencesKept)
                comparison.otherDifferences.push_back(index);
        }
        comparison.otherDifferenceCount += result.otherDifferenceCount;
    }
    return comparison;
}

}  // namespace merivo
