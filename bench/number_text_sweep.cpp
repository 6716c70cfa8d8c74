// Compares FormatNumberText with the digit-string routine it replaced over a
// range of float bit patterns (every float by default) and over random double
// bit patterns, on all hardware threads. Too long for the unit tests, which
// compare a few million values; this is the full sweep.
//
//   merivo_number_text_sweep [FIRST LAST [DOUBLES]]
//
// FIRST and LAST are float bit patterns in hexadecimal (default 0 and
// FFFFFFFF), DOUBLES the number of random doubles (default 10,000,000). Each
// value is written with a full stop and with a comma. Prints the counts and
// the first differences; exits 1 if any text differs.

#include <atomic>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/fpu/soft_extended.h"
#include "engine/text/reference_number_text.h"
#include "merivo/number_text.h"

namespace {

std::atomic<std::uint64_t> differences{0};
std::mutex printing;

void Compare(double value) {
    for (const char* separator : {".", ","}) {
        const std::string fast = merivo::FormatNumberText(value, separator);
        const std::string reference = merivo::ReferenceNumberText(merivo::SoftExtended(value).Bits(), separator);
        if (fast == reference) continue;
        if (differences.fetch_add(1) < 20) {
            const std::lock_guard<std::mutex> lock(printing);
            std::printf("DIFFERENT %a: %s instead of %s\n", value, fast.c_str(), reference.c_str());
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    const std::uint64_t first = argc > 2 ? std::strtoull(argv[1], nullptr, 16) : 0;
    const std::uint64_t last = argc > 2 ? std::strtoull(argv[2], nullptr, 16) : 0xFFFFFFFFu;
    const std::uint64_t doubles = argc > 3 ? std::strtoull(argv[3], nullptr, 10) : 10000000u;
    const unsigned threads = std::max(1u, std::thread::hardware_concurrency());

    std::vector<std::thread> workers;
    for (unsigned t = 0; t < threads; ++t) {
        workers.emplace_back([=] {
            for (std::uint64_t bits = first + t; bits <= last; bits += threads) {
                Compare(std::bit_cast<float>(static_cast<std::uint32_t>(bits)));
            }
            std::mt19937_64 random(t);
            for (std::uint64_t k = t; k < doubles; k += threads) Compare(std::bit_cast<double>(random()));
        });
    }
    for (std::thread& worker : workers) worker.join();
    std::printf("%llu floats and %llu doubles compared with two separators, %llu texts different\n",
                static_cast<unsigned long long>(last) - first + 1, static_cast<unsigned long long>(doubles),
                static_cast<unsigned long long>(differences.load()));
    return differences.load() == 0 ? 0 : 1;
}
