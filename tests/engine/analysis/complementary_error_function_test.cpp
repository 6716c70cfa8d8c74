#include "engine/analysis/complementary_error_function.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include <gtest/gtest.h>

#include "engine/fpu/floating_point_environment.h"
#include "engine/fpu/has_x87.h"
#if MERIVO_HAS_X87
#include "engine/fpu/x87.h"
#endif

namespace merivo {
namespace {

// Whether the result lies within one unit in the last place of the value.
testing::AssertionResult WithinOneUlp(double result, double value) {
    const double ulp = std::nextafter(std::fabs(value), std::numeric_limits<double>::infinity()) - std::fabs(value);
    if (std::fabs(result - value) <= ulp) return testing::AssertionSuccess();
    return testing::AssertionFailure() << std::hexfloat << result << " instead of " << value;
}

struct KnownValue {
    double x;
    double erfc;  // the mathematical value to 30 digits, rounded to double
};

// Every branch: the Taylor series below 1, the continued fraction from 1 on,
// negative arguments, the far tail near the least normal double.
TEST(ComplementaryErrorFunction, KnownValues) {
    const KnownValue values[] = {
        {0.0, 1.0},
        {1e-10, 0.999999999887162083290448741},
        {0.1, 0.887537083981715107796724928256},
        {0.5, 0.479500122186953462317253346108},
        {1.0, 0.157299207050285130658779364917},
        {2.0, 0.00467773498104726583793074363275},
        {3.0, 0.0000220904969985854413727761295823},
        {5.0, 1.53745979442803485018834348538e-12},
        {10.0, 2.08848758376254475700078629495e-45},
        {26.0, 5.66319240885614284655e-296},
        {-0.5, 1.520499877813046537682746653892},
        {-1.0, 1.842700792949714869341220635083},
        {-3.0, 1.999977909503001414558627223870},
    };
    for (const KnownValue& v : values) EXPECT_TRUE(WithinOneUlp(ComplementaryErrorFunction(v.x), v.erfc)) << v.x;
}

TEST(ComplementaryErrorFunction, EndsAndSpecialValues) {
    EXPECT_EQ(ComplementaryErrorFunction(27.5), 0.0);  // below half the least subnormal double
    EXPECT_EQ(ComplementaryErrorFunction(std::numeric_limits<double>::infinity()), 0.0);
    EXPECT_EQ(ComplementaryErrorFunction(-std::numeric_limits<double>::infinity()), 2.0);
    EXPECT_EQ(ComplementaryErrorFunction(-7.0), 2.0);
    EXPECT_TRUE(std::isnan(ComplementaryErrorFunction(std::numeric_limits<double>::quiet_NaN())));
}

// Where the series hands over to the continued fraction the function goes on
// smoothly: each step of the argument changes the value by the derivative's
// share, −2/√π e^(−x²) dx, to within a few units in the last place.
TEST(ComplementaryErrorFunction, IsContinuousWhereTheMethodsMeet) {
    const double below = std::nextafter(1.0, 0.0);
    const double slope = -2.0 / std::sqrt(3.14159265358979323846) * std::exp(-1.0);
    const double expected = ComplementaryErrorFunction(below) + slope * (1.0 - below);
    const double ulp = std::nextafter(expected, 1.0) - expected;
    EXPECT_LE(std::fabs(ComplementaryErrorFunction(1.0) - expected), 2 * ulp);
}

#if MERIVO_HAS_X87
// The caller's x87 control word (53-bit precision, rounding upward) changes
// no bit of the result and is the caller's again afterwards.
TEST(ComplementaryErrorFunction, SameBitsWhateverTheCallersControlWord) {
    const double arguments[] = {-2.5, 0.3, 0.99, 1.0, 1.7, 4.2, 12.0, 26.5};
    double plain[std::size(arguments)];
    {
        RunEnvironment fpu;
        for (std::size_t k = 0; k < std::size(arguments); ++k) plain[k] = ComplementaryErrorFunction(arguments[k]);
    }
    const std::uint16_t before = ReadX87ControlWord();
    const auto doubleUpward = static_cast<std::uint16_t>((kX87RunControlWord & ~0x0F00) | 0x0A00);
    WriteX87ControlWord(doubleUpward);
    double shifted[std::size(arguments)];
    for (std::size_t k = 0; k < std::size(arguments); ++k) shifted[k] = ComplementaryErrorFunction(arguments[k]);
    const std::uint16_t after = ReadX87ControlWord();
    WriteX87ControlWord(before);
    EXPECT_EQ(after, doubleUpward);
    for (std::size_t k = 0; k < std::size(arguments); ++k) {
        EXPECT_EQ(std::bit_cast<std::uint64_t>(shifted[k]), std::bit_cast<std::uint64_t>(plain[k])) << arguments[k];
    }
}
#endif

}  // namespace
}  // namespace merivo
