// FormatNumberText, computed with whole numbers from the value's bits, against
// the plain digit-string routine it replaced (ReferenceNumberText): the values
// of real runs, random bit patterns of every magnitude, and the values where a
// rounding or the notation changes.

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/fpu/floating_point_environment.h"
#include "engine/fpu/soft_decimal_reading.h"
#include "engine/fpu/soft_extended.h"
#include "engine/limits/tolerance_limits.h"
#include "engine/pool/on_demand_pool.h"
#include "engine/pool/sample_pool.h"
#include "engine/seed/name_seed.h"
#include "engine/selection/measurement_selection.h"
#include "engine/statistics/summary_statistics.h"
#include "engine/text/extended_number_text.h"
#include "engine/text/reference_number_text.h"
#include "merivo/basic_task_view.h"
#include "merivo/number_text.h"
#include "support/control_operations.h"

namespace merivo {
namespace {

using testing_support::OperationNumbered;

const char* const kSeparators[] = {".", ",", "\xD9\xAB"};  // the last one is two bytes of UTF-8

testing::AssertionResult SameText(const ExtendedBits& value, const char* separator) {
    const std::string fast = FormatExtendedNumberText(value, separator);
    const std::string reference = ReferenceNumberText(value, separator);
    if (fast == reference) return testing::AssertionSuccess();
    return testing::AssertionFailure() << std::hex << value.signAndExponent << ":" << value.significand << " with '"
                                       << separator << "': " << fast << " instead of " << reference;
}

// A double or single by the public routine, as the runs write them.
testing::AssertionResult SameText(double value, const char* separator) {
    const std::string fast = FormatNumberText(value, separator);
    const std::string reference = ReferenceNumberText(SoftExtended(value).Bits(), separator);
    if (fast == reference) return testing::AssertionSuccess();
    return testing::AssertionFailure() << std::hexfloat << value << " with '" << separator << "': " << fast
                                       << " instead of " << reference;
}

// Both routines on one value with each separator.
template <typename T>
testing::AssertionResult SameText(T value) {
    for (const char* separator : kSeparators) {
        if (testing::AssertionResult same = SameText(value, separator); !same) return same;
    }
    return testing::AssertionSuccess();
}

// --- The values of runs. ---

struct RunInputs {
    const char* surname;
    int operation;
    float nominal;
    bool limitsKnown;
    int upper, lower, defects;
};

// Every sample the selection reads, both series and the two results of a run of 2000 measurements.
std::vector<float> ValuesOfRun(const RunInputs& in) {
    RunEnvironment fpu;
    constexpr std::int32_t kCount = 2000;
    const ToleranceLimits limits = ComputeToleranceLimits(in.nominal, in.limitsKnown, in.upper, in.lower);
    const float defects = ComputeDefectCount(kCount, in.defects);
    const std::uint32_t seed = ComputeNameSeed(in.surname, "Иван", "Петрович");
    OnDemandSamplePool pool(OperationNumbered(in.operation), seed, in.nominal, kCount * SamplesPerMeasurement, 1);
    std::vector<float> studied(kCount), settled(kCount);
    BasicTaskView quiet;
    const SelectionLimits bands{limits.upper, limits.lower, kCount - static_cast<std::int32_t>(defects)};
    SelectMeasurements(pool, bands, studied, settled, quiet, ".");
    std::vector<float> values = studied;
    values.insert(values.end(), settled.begin(), settled.end());
    const std::int64_t read = pool.ComputedCount();
    for (std::int64_t index = 0; index < read; ++index) values.push_back(pool.At(index));
    const MeanAndVariance statistics = ComputeMeanAndVariance(settled);
    values.push_back(statistics.SettledMean);
    values.push_back(statistics.SettledVariance);
    values.push_back(limits.upper);
    values.push_back(limits.lower);
    return values;
}

TEST(NumberTextOfRuns, EveryValueHasTheReferenceText) {
    const RunInputs runs[] = {
        {"Иванов", 1, 100, false, 0, 0, 5},    {"Петров", 2, 7, true, 10, 5, 10},
        {"Сидоров", 3, 123456, true, 7, 9, 3}, {"Кузнецова", 4, 5, false, 0, 0, 50},
        {"a", 1, 1, true, 100, 100, 0},        {"Щербакова", 2, 0.001f, false, 0, 0, 5},
        {"Ёлкин", 3, 3e7f, true, 1, 1, 20},    {"Zhukov", 4, 2147483647.0f, false, 0, 0, 5},
        {"Орлов", 1, 0.5f, true, 50, 25, 100}, {"Фёдорова", 2, 98765, false, 0, 0, 0},
    };
    std::size_t compared = 0;
    for (const RunInputs& run : runs) {
        for (const float value : ValuesOfRun(run)) {
            ASSERT_TRUE(SameText(value)) << "run of " << run.surname;
            ++compared;
        }
    }
    // Each run reads thousands of samples; a run that reads none would test nothing.
    EXPECT_GT(compared, std::size(runs) * 6000);
}

// --- Random bit patterns, in shards that run side by side. ---

class RandomBitPatterns : public testing::TestWithParam<int> {};

TEST_P(RandomBitPatterns, HaveTheReferenceText) {
    std::mt19937_64 random(0x5EEDu + static_cast<unsigned>(GetParam()));
    // Any float, any double (NaNs, infinities and denormals among them), and
    // valid extended values of every exponent, denormals included; the
    // separators in turn.
    const auto separator = [](int k) { return kSeparators[k % std::size(kSeparators)]; };
    for (int k = 0; k < 500000; ++k) {
        ASSERT_TRUE(SameText(std::bit_cast<float>(static_cast<std::uint32_t>(random())), separator(k)));
    }
    for (int k = 0; k < 50000; ++k) ASSERT_TRUE(SameText(std::bit_cast<double>(random()), separator(k)));
    for (int k = 0; k < 150; ++k) {
        const auto exponent = static_cast<std::uint16_t>(random() % 0x8000u);
        std::uint64_t significand = random();
        significand = exponent == 0 ? significand & ~(std::uint64_t{1} << 63) : significand | (std::uint64_t{1} << 63);
        ASSERT_TRUE(SameText(ExtendedBits{significand, exponent}, separator(k)));
    }
}

INSTANTIATE_TEST_SUITE_P(Shards, RandomBitPatterns, testing::Range(0, 8));

// --- Where the rounding or the notation changes. ---

template <typename T>
void ExpectSameTextAround(T value, int steps) {
    T below = value;
    T above = value;
    EXPECT_TRUE(SameText(value));
    for (int k = 0; k < steps; ++k) {
        below = std::nextafter(below, -std::numeric_limits<T>::infinity());
        above = std::nextafter(above, std::numeric_limits<T>::infinity());
        EXPECT_TRUE(SameText(below));
        EXPECT_TRUE(SameText(above));
    }
}

// The neighbours of an extended value.
void ExpectSameTextAround(const ExtendedBits& value, int steps) {
    SoftExtended below = SoftExtended::FromBits(value);
    SoftExtended above = below;
    EXPECT_TRUE(SameText(value));
    for (int k = 0; k < steps; ++k) {
        below = NextExtendedValue(below, false);
        above = NextExtendedValue(above, true);
        EXPECT_TRUE(SameText(below.Bits()));
        EXPECT_TRUE(SameText(above.Bits()));
    }
}

ExtendedBits ReadExtendedText(const std::string& text) { return ReadSoftExtended(text).Bits(); }

TEST(NumberTextBoundaries, PowersOfTenAndTheirNeighbours) {
    for (int power = -46; power <= 39; ++power) {
        ExpectSameTextAround(std::strtof(("1e" + std::to_string(power)).c_str(), nullptr), 3);
    }
    for (int power = -324; power <= 308; ++power) {
        ExpectSameTextAround(std::strtod(("1e" + std::to_string(power)).c_str(), nullptr), 3);
    }
    for (int power = -40; power <= 40; ++power) ExpectSameTextAround(ReadExtendedText("1e" + std::to_string(power)), 3);
    for (const int power : {-4950, -4000, -310, 310, 4000, 4931}) {
        ExpectSameTextAround(ReadExtendedText("1e" + std::to_string(power)), 2);
    }
}

TEST(NumberTextBoundaries, CarriesOfThe15And18DigitRoundings) {
    // Just below, at and above the halves that carry into a new leading digit:
    // 15 nines and a 5 (the 16th digit), 18 nines and a 5 (the 19th), and the
    // 16th digit at 4 with the 17th and 18th digits at 9 and 9.
    for (const char* mantissa : {"9.999999999999995", "9.99999999999999949999", "9.9999999999999999995",
                                 "9.99999999999999949", "1.234567890123444996", "1.234567890123444949",
                                 "1.99999999999999950", "9.99999999999999", "9.999999999999999"}) {
        for (int power = -10; power <= 20; ++power) {
            ExpectSameTextAround(ReadExtendedText(std::string(mantissa) + "e" + std::to_string(power)), 2);
            ExpectSameTextAround(std::strtod((std::string(mantissa) + "e" + std::to_string(power)).c_str(), nullptr),
                                 2);
        }
    }
}

TEST(NumberTextBoundaries, ExactTiesAtThe19thDigitRoundToEven) {
    // An 18-digit whole number plus one half has exactly 19 significant digits,
    // the last a 5, and fits the 64-bit significand: the 18-digit rounding is a
    // tie. Halving keeps the value exact and moves the tie to other digits.
    // Digits 16 to 18 at 4, 9, 9 make the tie visible in the 15 digits: rounded
    // up it carries into the 16th digit, which then rounds the 15 digits up.
    std::mt19937_64 random(19);
    for (int k = 0; k < 2000; ++k) {
        const std::uint64_t fifteen = 100000000000000u + random() % 900000000000000u;
        const std::uint64_t anyEnd = 100000000000000000u + random() % 900000000000000000u;
        for (const std::uint64_t whole : {fifteen * 1000 + 499, fifteen * 1000 + 498, anyEnd}) {
            SoftExtended value = SoftExtended(whole) + SoftExtended(0.5);
            for (int halvings = 0; halvings < 4; ++halvings, value /= SoftExtended(2)) {
                ASSERT_TRUE(SameText(value.Bits()));
            }
        }
    }
}

TEST(NumberTextBoundaries, ExponentFormsAndTheEdgesOfFixedNotation) {
    for (const char* text : {"1e-4", "9.99999999999999e-5", "9.999999999999995e-5", "1e15", "999999999999999.5",
                             "999999999999999.4", "1e16", "1.5e-100", "2.5e100", "1e-1000", "7e4000"}) {
        ExpectSameTextAround(ReadExtendedText(text), 4);
        ExpectSameTextAround(std::strtod(text, nullptr), 4);
        ExpectSameTextAround(std::strtof(text, nullptr), 4);
    }
}

TEST(NumberTextBoundaries, DenormalsZerosAndSpecialValues) {
    ExpectSameTextAround(std::numeric_limits<float>::denorm_min(), 5);
    ExpectSameTextAround(std::numeric_limits<float>::min(), 5);  // the largest denormals lie below it
    ExpectSameTextAround(std::numeric_limits<float>::max(), 5);
    ExpectSameTextAround(std::numeric_limits<double>::denorm_min(), 5);
    ExpectSameTextAround(std::numeric_limits<double>::min(), 5);
    ExpectSameTextAround(std::numeric_limits<double>::max(), 5);
    ExpectSameTextAround(ExtendedBits{1, 0}, 3);                       // the least denormal
    ExpectSameTextAround(ExtendedBits{std::uint64_t{1} << 63, 1}, 3);  // the least normal value
    ExpectSameTextAround(ExtendedBits{~std::uint64_t{0}, 0x7FFE}, 3);  // the largest
    for (const ExtendedBits special :
         {ExtendedBits{0, 0}, ExtendedBits{0, 0x8000}, ExtendedBits{1ull << 63, 0x7FFF},
          ExtendedBits{1ull << 63, 0xFFFF}, ExtendedBits{3ull << 62, 0x7FFF}, ExtendedBits{3ull << 62, 0xFFFF}}) {
        EXPECT_TRUE(SameText(special));
    }
    EXPECT_EQ(FormatNumberText(-0.0f, "."), "0");
    EXPECT_EQ(FormatNumberText(std::numeric_limits<double>::denorm_min(), ","), "4,94065645841247E-324");
}

TEST(AppendNumberText, AddsTheTextBehindWhatIsThere) {
    std::string lines = "first\n";
    AppendNumberText(lines, 80.6123199462891f, ",");
    lines += '\n';
    AppendNumberText(lines, -1e-20L, ",");
    lines += '\n';
    EXPECT_EQ(lines, "first\n80,6123199462891\n-1E-20\n");
    // A separator of any length.
    std::string text;
    AppendNumberText(text, 2.5f, " dot ");
    EXPECT_EQ(text, "2 dot 5");
}

}  // namespace
}  // namespace merivo
