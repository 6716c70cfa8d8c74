// Makes the list of the pool indexes i where this processor's x87 unit gives
// for fcos(i) the 64-bit value next to the portable arithmetic's cosine
// (engine/fpu/cosine_correction_list.h), or compares the unit with a stored
// list, all but its processor line.
//
//   merivo-cosine-corrections --limit N --out FILE [--threads N]
//   merivo-cosine-corrections --compare FILE [--threads N]
//
// Exit status 0 when the list is written or agrees with the unit; 1 when the
// unit differs from the portable cosine otherwise than by one such value
// (which no list can mend) or from the stored list; 2 for a usage error.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "engine/fpu/cosine_correction_list.h"
#include "engine/fpu/processor_name.h"
#include "engine/fpu/unit_cosine_comparison.h"

namespace {

using merivo::CosineCorrection;

struct Options {
    std::int64_t limit = -1;
    std::string out;
    std::string compare;
    unsigned threads = 0;
};

[[noreturn]] void Usage(const std::string& problem) {
    std::cerr << "merivo-cosine-corrections: " << problem << "\n"
              << "usage: merivo-cosine-corrections --limit N --out FILE [--threads N]\n"
              << "       merivo-cosine-corrections --compare FILE [--threads N]\n";
    std::exit(2);
}

std::int64_t Number(const std::string& text, const std::string& option) {
    std::size_t end = 0;
    long long value = -1;
    try {
        value = std::stoll(text, &end);
    } catch (const std::exception&) {
        end = 0;
    }
    if (end != text.size() || value < 0) Usage(option + " needs a whole number");
    return value;
}

Options ReadOptions(int argc, char** argv) {
    Options options;
    for (int k = 1; k < argc; ++k) {
        const std::string option = argv[k];
        if (k + 1 >= argc) Usage(option + " needs a value");
        const std::string value = argv[++k];
        if (option == "--limit") {
            options.limit = Number(value, option);
        } else if (option == "--out") {
            options.out = value;
        } else if (option == "--compare") {
            options.compare = value;
        } else if (option == "--threads") {
            options.threads = static_cast<unsigned>(Number(value, option));
        } else {
            Usage("unknown option " + option);
        }
    }
    const bool make = options.limit >= 0 && !options.out.empty();
    if (make == !options.compare.empty()) Usage("give --limit and --out, or --compare");
    if (make && options.limit > (std::int64_t{1} << 31)) Usage("--limit is at most 2147483648");
    return options;
}

std::string ReadFile(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    if (!in) {
        std::cerr << "merivo-cosine-corrections: cannot read " << name << "\n";
        std::exit(1);
    }
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The unit over every index below the limit; fails on a difference no list can mend.
merivo::UnitCosineComparison CompareTheUnit(std::int64_t limit, unsigned threads) {
    merivo::UnitCosineComparison comparison = merivo::CompareUnitCosines(0, limit, threads);
    if (comparison.otherDifferenceCount != 0) {
        std::cerr << "merivo-cosine-corrections: on " << merivo::ProcessorName() << " the unit's fcos(i) differs from "
                  << "the portable cosine by more than the next value at " << comparison.otherDifferenceCount
                  << " indexes below " << limit << ", the first:";
        for (const std::int32_t index : comparison.otherDifferences) std::cerr << ' ' << index;
        std::cerr << "\n";
        std::exit(1);
    }
    return comparison;
}

std::string Direction(int correction) { return correction > 0 ? "up" : (correction < 0 ? "down" : "none"); }

int Make(const Options& options) {
    const merivo::UnitCosineComparison comparison = CompareTheUnit(options.limit, options.threads);
    merivo::CosineCorrectionWriter writer(merivo::ProcessorName(), options.limit);
    for (const CosineCorrection& correction : comparison.corrections) writer.Add(correction);
    const std::string stored = writer.Finish();
    const std::string temporary = options.out + ".part";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << stored;
        out.close();
        if (!out) {
            std::cerr << "merivo-cosine-corrections: cannot write " << temporary << "\n";
            return 1;
        }
    }
    std::filesystem::rename(temporary, options.out);
    std::cout << comparison.corrections.size() << " corrections below " << options.limit << " on "
              << merivo::ProcessorName() << ", " << stored.size() << " bytes in " << options.out << "\n";
    return 0;
}

int Compare(const Options& options) {
    const merivo::CosineCorrectionTable stored = merivo::CosineCorrectionTable::Read(ReadFile(options.compare));
    const merivo::UnitCosineComparison comparison = CompareTheUnit(stored.Limit(), options.threads);
    std::int64_t differences = 0;
    std::ostringstream first;
    merivo::ForEachDisagreementWithTheList(
        comparison.corrections, stored, stored.Limit(), [&](std::int32_t index, int listed, int unit) {
            if (++differences <= 20)
                first << "  index " << index << ": list " << Direction(listed) << ", unit " << Direction(unit) << "\n";
        });
    std::cout << "the unit of " << merivo::ProcessorName() << " against the list of " << stored.Processor() << " ("
              << stored.Count() << " corrections below " << stored.Limit() << "): ";
    if (differences == 0) {
        std::cout << "the same\n";
        return 0;
    }
    std::cout << differences << " indexes differ, the first:\n" << first.str();
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    const Options options = ReadOptions(argc, argv);
    return options.compare.empty() ? Make(options) : Compare(options);
}
