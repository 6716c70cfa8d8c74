// Compares the samples of this machine's x87 unit with those of the portable
// arithmetic, block by block as the engine fills its pool: each block of
// 4,096 consecutive pool indexes has its own name seed, control operation,
// nominal value and place. The places are spread over the indexes of
// ordinary runs (below 100,000), of large ones (below 2^20) and of every run
// the portable arithmetic computes (below its list's limit); the nominal
// values over the common ones, small and large whole numbers, and whole
// numbers of any size a task can take. Each block is drawn from the check's
// seed and the block's number, so a run is the same on any number of threads.
//
//   merivo-pool-check [--samples N] [--seed S] [--threads N]
//
// Prints the first differences and a total; exit status 0 when every sample
// agrees bit for bit, 1 otherwise, 2 for a wrong command line.

#include <algorithm>
#include <atomic>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/fpu/floating_point_environment.h"
#include "engine/fpu/processor_name.h"
#include "engine/run/backend_entries.h"
#include "merivo/arithmetic_backend.h"
#include "merivo/control_operation.h"
#include "merivo/usable_cpus.h"

namespace merivo {
namespace {

constexpr std::int32_t kBlock = 4096;
constexpr std::size_t kDifferencesShown = 10;

struct Block {
    std::int32_t first = 0;
    std::uint32_t seed = 0;
    int operation = 0;  // index into kControlOperations
    float nominal = 0;
};

Block DrawBlock(std::uint64_t checkSeed, std::int64_t number, std::int64_t indexLimit) {
    std::mt19937_64 random(checkSeed * 0x9E3779B97F4A7C15ull + static_cast<std::uint64_t>(number));
    Block block;
    const std::int64_t ranges[] = {100000, std::int64_t{1} << 20, indexLimit};
    const std::int64_t range = std::min(ranges[random() % 3], indexLimit);
    block.first = static_cast<std::int32_t>(random() % static_cast<std::uint64_t>(range - kBlock + 1));
    block.seed = static_cast<std::uint32_t>(random());
    block.operation = static_cast<int>(random() % kControlOperations.size());
    static constexpr float kCommon[] = {100, 5, 7, 1, 10, 50, 20, 1000, 0, -100, 123456};
    switch (random() % 4) {
        case 0: block.nominal = kCommon[random() % std::size(kCommon)]; break;
        case 1: block.nominal = static_cast<float>(static_cast<int>(random() % 2001) - 1000); break;
        case 2: block.nominal = static_cast<float>(static_cast<int>(random() % 2000001) - 1000000); break;
        default: block.nominal = static_cast<float>(static_cast<std::int32_t>(static_cast<std::uint32_t>(random())));
    }
    return block;
}

struct Totals {
    std::atomic<std::int64_t> samples{0};
    std::atomic<std::int64_t> differences{0};
    std::mutex mutex;  // guards the texts
    std::vector<std::string> firstDifferences;
};

void CompareBlocks(std::uint64_t checkSeed, std::int64_t indexLimit, std::atomic<std::int64_t>& next,
                   std::int64_t blocks, Totals& totals) {
    const RunEnvironment environment;
    std::vector<float> unit(kBlock);
    std::vector<float> portable(kBlock);
    for (std::int64_t number = next++; number < blocks; number = next++) {
        const Block block = DrawBlock(checkSeed, number, indexLimit);
        const PhaseConstants& phase = kControlOperations[static_cast<std::size_t>(block.operation)].phase;
        kX87BackendEntries.computeSamples(block.first, unit, block.seed, phase, block.nominal);
        kPortableBackendEntries.computeSamples(block.first, portable, block.seed, phase, block.nominal);
        std::int64_t differing = 0;
        for (std::int32_t k = 0; k < kBlock; ++k) {
            if (std::bit_cast<std::uint32_t>(unit[k]) == std::bit_cast<std::uint32_t>(portable[k])) continue;
            ++differing;
            const std::lock_guard lock(totals.mutex);
            if (totals.firstDifferences.size() >= kDifferencesShown) continue;
            char text[200];
            std::snprintf(text, sizeof text,
                          "index %d, seed %u, operation %d, nominal %.9g: the unit %a, the portable %a",
                          block.first + k, block.seed, block.operation + 1, static_cast<double>(block.nominal),
                          static_cast<double>(unit[k]), static_cast<double>(portable[k]));
            totals.firstDifferences.push_back(text);
        }
        totals.samples += kBlock;
        totals.differences += differing;
    }
    ThrowOnFloatingPointFault();
}

}  // namespace
}  // namespace merivo

int main(int argc, char** argv) {
    std::int64_t samples = 10000000;
    std::uint64_t seed = 1;
    unsigned threads = merivo::UsableCpuCount();
    for (int k = 1; k < argc; k += 2) {
        const std::string option = argv[k];
        const std::string value = k + 1 < argc ? argv[k + 1] : "";
        try {
            if (option == "--samples" && !value.empty()) {
                samples = std::stoll(value);
            } else if (option == "--seed" && !value.empty()) {
                seed = std::stoull(value);
            } else if (option == "--threads" && !value.empty()) {
                threads = static_cast<unsigned>(std::max(1, std::stoi(value)));
            } else {
                throw std::invalid_argument(option);
            }
        } catch (const std::exception&) {
            std::cerr << "usage: merivo-pool-check [--samples N] [--seed S] [--threads N]\n";
            return 2;
        }
    }
    const std::int64_t indexLimit = merivo::PortableArithmeticIndexLimit();
    const std::int64_t blocks = (std::max<std::int64_t>(samples, 1) + merivo::kBlock - 1) / merivo::kBlock;
    const auto start = std::chrono::steady_clock::now();
    merivo::Totals totals;
    std::atomic<std::int64_t> next{0};
    std::vector<std::thread> workers;
    for (unsigned t = 0; t < threads; ++t) {
        workers.emplace_back([&] { merivo::CompareBlocks(seed, indexLimit, next, blocks, totals); });
    }
    for (std::thread& worker : workers) worker.join();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    for (const std::string& difference : totals.firstDifferences) std::cout << "  " << difference << "\n";
    std::cout << totals.samples << " samples in " << blocks << " blocks of " << merivo::kBlock << " (seed " << seed
              << "; indexes below 100000, 2^20 and " << indexLimit
              << "; the four operations; nominal values of every size) on " << merivo::ProcessorName() << ", "
              << threads << " threads, " << std::llround(seconds) << " s: " << totals.differences << " differences\n";
    return totals.differences == 0 ? 0 : 1;
}
