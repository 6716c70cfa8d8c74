// Compares the portable arithmetic with this machine's x87 unit on as many
// pseudo-random operand pairs as asked (engine/fpu/soft_arithmetic_comparison.h),
// on all processors at once, each thread from its own seed.
//
//   merivo-compare-soft-arithmetic [--pairs N] [--seed S] [--threads N]
//
// Exit status 0 when every result and every fault agrees, 1 otherwise.

#include <algorithm>
#include <cstdint>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "engine/fpu/processor_name.h"
#include "engine/fpu/soft_arithmetic_comparison.h"

int main(int argc, char** argv) {
    std::int64_t pairs = 10000000;
    std::uint64_t seed = 1;
    unsigned threads = std::max(1u, std::thread::hardware_concurrency());
    for (int k = 1; k + 1 < argc; k += 2) {
        const std::string option = argv[k];
        const std::string value = argv[k + 1];
        if (option == "--pairs") {
            pairs = std::stoll(value);
        } else if (option == "--seed") {
            seed = std::stoull(value);
        } else if (option == "--threads") {
            threads = static_cast<unsigned>(std::max(1, std::stoi(value)));
        } else {
            std::cerr << "usage: merivo-compare-soft-arithmetic [--pairs N] [--seed S] [--threads N]\n";
            return 2;
        }
    }
    std::vector<merivo::SoftArithmeticComparison> results(threads);
    std::vector<std::thread> workers;
    for (unsigned t = 0; t < threads; ++t) {
        const std::int64_t share = pairs / threads + (t < pairs % threads ? 1 : 0);
        workers.emplace_back([&, t, share] { results[t] = merivo::CompareSoftArithmetic(seed * 1000003 + t, share); });
    }
    for (std::thread& worker : workers) worker.join();
    std::int64_t operations = 0;
    std::int64_t differences = 0;
    for (const merivo::SoftArithmeticComparison& result : results) {
        operations += result.operations;
        differences += result.differences;
        for (const std::string& difference : result.firstDifferences) std::cout << "  " << difference << "\n";
    }
    std::cout << pairs << " operand pairs, " << operations << " operations on " << merivo::ProcessorName() << ": "
              << differences << " differences\n";
    return differences == 0 ? 0 : 1;
}
