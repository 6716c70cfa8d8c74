/*
 * Compares the processor's x87 unit with the portable arithmetic and reports how many results
 * agree. Where the build checks the unit, CheckArithmetic runs the comparisons one after another,
 * each returning a part with its counts and a few of its differences as text; elsewhere the report
 * holds just the processor and the list's data. The first part covers a whole range of indexes,
 * the others draw samples from generators with fixed seeds, so a repeated run with the same list
 * compares the same inputs.
 */
#include "merivo/arithmetic_check.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <random>

#include "engine/fpu/cosine_corrections.h"
#include "engine/fpu/floating_point_environment.h"
#include "engine/fpu/has_x87.h"
#include "engine/fpu/processor_name.h"
#include "engine/fpu/soft_sine_cosine.h"
#include "engine/run/backend_entries.h"
#include "merivo/control_operation.h"
#include "merivo/usable_cpus.h"

#if MERIVO_HAS_X87 && MERIVO_WITH_X87_BACKEND
// Both conditions are needed: a target that has the unit, and a build that holds its backend, as
// the comparisons call kX87BackendEntries.
#define MERIVO_CHECKS_THE_UNIT 1
#include "engine/fpu/unit_cosine_comparison.h"
#include "engine/fpu/x87_extended.h"
#else
#define MERIVO_CHECKS_THE_UNIT 0
#endif

namespace merivo {

// True for an empty `parts` too, so where no comparison ran the answer says nothing about the
// unit; `hasUnit` is set where they did run. Results counted in `kernelRounding` are among the
// agreeing ones and do not make this false.
bool ArithmeticCheck::Agrees() const {
    return std::all_of(parts.begin(), parts.end(),
                       [](const ArithmeticCheckPart& part) { return part.agreeing == part.compared; });
}

#if MERIVO_CHECKS_THE_UNIT
namespace {

// Every index below this is compared; beyond it a sample.
constexpr std::int64_t kWholeRange = std::int64_t{1} << 24;
constexpr std::int64_t kIndexesBeyond = 1000000;
constexpr std::int64_t kFactorSamples = 100000;
constexpr std::int64_t kSamples = 100000;
constexpr std::size_t kDifferencesShown = 10;
// Seed of the first sampled part; the next two add 1 and 2, so that each part draws its own
// sequence.
constexpr std::uint64_t kSampleSeed = 20261225;

std::string Hex(const ExtendedBits& bits) {
    char text[32];
    std::snprintf(text, sizeof text, "%04x:%016llx", static_cast<unsigned>(bits.signAndExponent),
                  static_cast<unsigned long long>(bits.significand));
    return text;
}

void AddDifference(ArithmeticCheckPart& part, const std::string& difference) {
    if (part.firstDifferences.size() < kDifferencesShown) part.firstDifferences.push_back(difference);
}

std::string Direction(int correction) { return correction > 0 ? "up" : (correction < 0 ? "down" : "none"); }

// cos(i) of every index below the list's limit (up to 2^24): the unit's
// corrections against the list's.
ArithmeticCheckPart CompareTheList(const CosineCorrectionTable& list, unsigned threads) {
    const std::int64_t end = std::min(list.Limit(), kWholeRange);
    ArithmeticCheckPart part;
    part.what = "cos(i) of every pool index below " + std::to_string(end) + " with the list's corrections";
    part.compared = end;
    const UnitCosineComparison unit = CompareUnitCosines(0, end, threads);
    // Starts with the indexes where the unit's cosine is neither the portable one nor next to it;
    // those whose direction differs from the list's are added below.
    std::int64_t differing = unit.otherDifferenceCount;
    for (const std::int32_t index : unit.otherDifferences) {
        AddDifference(part, "index " + std::to_string(index) + ": the unit's cos(i) " +
                                Hex(X87ExtendedCosine(index).Bits()) + " is not the portable one's or next to it");
    }
    ForEachDisagreementWithTheList(unit.corrections, list, end, [&](std::int32_t index, int listed, int found) {
        ++differing;
        AddDifference(part, "index " + std::to_string(index) + ": the list says " + Direction(listed) + ", the unit " +
                                Direction(found));
    });
    part.agreeing = part.compared - differing;
    return part;
}

// A sample of the indexes beyond 2^24 that a full list covers.
ArithmeticCheckPart CompareBeyond(const CosineCorrectionTable& list) {
    ArithmeticCheckPart part;
    part.what = "cos(i) of " + std::to_string(kIndexesBeyond) + " pool indexes from " + std::to_string(kWholeRange) +
                " to " + std::to_string(list.Limit()) + " with the list's corrections";
    std::mt19937_64 random(kSampleSeed);
    for (std::int64_t k = 0; k < kIndexesBeyond; ++k) {
        // Takes indexes from 2^24 to the limit less one, and may draw one more than once. The
        // limit must be above 2^24: at 2^24 the remainder would divide by zero, which
        // CheckArithmetic's condition rules out.
        const auto index = static_cast<std::int32_t>(
            kWholeRange + static_cast<std::int64_t>(random() % static_cast<std::uint64_t>(list.Limit() - kWholeRange)));
        ++part.compared;
        const ExtendedBits unit = X87ExtendedCosine(index).Bits();
        const ExtendedBits portable = SoftCosineOfIndex(index).Bits();
        if (unit == portable) {
            ++part.agreeing;
        } else {
            AddDifference(
                part, "index " + std::to_string(index) + ": the unit " + Hex(unit) + ", the portable " + Hex(portable));
        }
    }
    return part;
}

// The arguments the formula gives the factors' sines and cosines, against
// the unit's own; the inner cos(i) of the second factor is the list's part.
ArithmeticCheckPart CompareFactors(std::int64_t indexLimit) {
    ArithmeticCheckPart part;
    part.what = "sin and cos of the factors' arguments of " + std::to_string(kFactorSamples) + " samples";
    std::mt19937_64 random(kSampleSeed + 1);
    // By position in `arguments`: the first and third are sines, the others cosines. A change of
    // order there must be made here too.
    static constexpr bool kSine[6] = {true, false, true, false, false, false};
    for (std::int64_t k = 0; k < kFactorSamples; ++k) {
        // The raw generator with a remainder gives the same numbers under any standard library,
        // which a standard distribution does not promise. Reordering the draws changes the
        // samples.
        const auto index = static_cast<std::int32_t>(random() % static_cast<std::uint64_t>(indexLimit));
        const auto seed = static_cast<std::uint32_t>(random());
        const PhaseConstants& phase = kControlOperations[random() % kControlOperations.size()].phase;
        const SampleFactorArguments factors = kPortableBackendEntries.factorArguments(index, seed, phase);
        for (int f = 0; f < 6; ++f) {
            const double argument = factors.arguments[f];
            const ExtendedBits unit = (kSine[f] ? X87ExtendedSine(argument) : X87ExtendedCosine(argument)).Bits();
            const SoftTrigonometryResult portable =
                kSine[f] ? SoftSineWithMargin(argument) : SoftCosineWithMargin(argument);
            ++part.compared;
            if (unit == portable.value.Bits()) {
                ++part.agreeing;
                continue;
            }
            const bool next = unit == NextExtendedValue(portable.value, true).Bits() ||
                              unit == NextExtendedValue(portable.value, false).Bits();
            // A neighbouring value is accepted when the portable result lies within 1/16 of a unit
            // of a rounding midpoint, where a tiny error can decide the rounding. A margin of 0.03
            // passes and one of 0.07 is a difference, since 1/16 is 0.0625.
            if (next && portable.unitsFromMidpoint < 1.0 / 16) {
                ++part.agreeing;
                ++part.kernelRounding;
                continue;
            }
            char text[64];
            // The hexadecimal form gives the double exactly, so the argument can be tried again.
            std::snprintf(text, sizeof text, "%a", argument);
            AddDifference(part, std::string(kSine[f] ? "sin(" : "cos(") + text + "): the unit " + Hex(unit) +
                                    ", the portable " + Hex(portable.value.Bits()));
        }
    }
    return part;
}

// Whole samples of both arithmetics, at indexes the list covers.
ArithmeticCheckPart CompareSamples(std::int64_t indexLimit) {
    ArithmeticCheckPart part;
    part.what = std::to_string(kSamples) + " samples of both arithmetics";
    std::mt19937_64 random(kSampleSeed + 2);
    const float nominals[] = {5.0f, 100.0f, -7.0f, 123456.0f, 2147483648.0f, 0.001f, 1e30f};
    for (std::int64_t k = 0; k < kSamples; ++k) {
        const auto index = static_cast<std::int32_t>(random() % static_cast<std::uint64_t>(indexLimit));
        const auto seed = static_cast<std::uint32_t>(random());
        const PhaseConstants& phase = kControlOperations[random() % kControlOperations.size()].phase;
        const float nominal = nominals[random() % std::size(nominals)];
        const float unit = kX87BackendEntries.computeSample(index, seed, phase, nominal);
        const float portable = kPortableBackendEntries.computeSample(index, seed, phase, nominal);
        ++part.compared;
        // Bits are compared, because == would take 0.0 and -0.0 as equal and a NaN as unlike
        // itself.
        if (std::bit_cast<std::uint32_t>(unit) == std::bit_cast<std::uint32_t>(portable)) {
            ++part.agreeing;
        } else {
            char text[160];
            std::snprintf(text, sizeof text, "index %d, seed %u, nominal %g: the unit %a, the portable %a", index, seed,
                          static_cast<double>(nominal), static_cast<double>(unit), static_cast<double>(portable));
            AddDifference(part, text);
        }
    }
    return part;
}

}  // namespace
#endif

ArithmeticCheck CheckArithmetic([[maybe_unused]] unsigned threads) {
    const CosineCorrectionTable& list = BuiltInCosineCorrections();
    ArithmeticCheck check;
    check.processor = ProcessorName();
    check.listProcessor = list.Processor();
    check.listLimit = list.Limit();
#if MERIVO_CHECKS_THE_UNIT
    check.hasUnit = true;
    // Held until the function returns, so that the comparisons below run within it.
    const RunEnvironment environment;
    // Zero threads stands for as many as there are usable processors; the sampled parts run on the
    // calling thread.
    check.parts.push_back(CompareTheList(list, threads == 0 ? UsableCpuCount() : threads));
    if (list.Limit() > kWholeRange) check.parts.push_back(CompareBeyond(list));
    // The cap keeps a drawn index within int32: the greatest remainder is 2^31 - 2. The factors
    // keep to the first 2^24 indexes, while the whole samples take the full limit.
    const std::int64_t indexLimit = std::min<std::int64_t>(list.Limit(), (std::int64_t{1} << 31) - 1);
    check.parts.push_back(CompareFactors(std::min(indexLimit, kWholeRange)));
    check.parts.push_back(CompareSamples(indexLimit));
#endif
    return check;
}

}  // namespace merivo
