// The decimal texts of builds without std::to_chars of a double, compared
// here with the standard library's on a build that has it. The texts rely on
// the C library's strtod reading a decimal as the nearest double; where it
// does not (MinGW-w64's reads some 16-digit decimals next to powers of two as
// the double above), the texts it misleads are told apart from real
// differences and the test is skipped naming one.

#include "cli/round_trip_decimal.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace merivo::cli {
namespace {

std::string StandardText(double value) {
    char text[64];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

// std::from_chars reads a decimal as the nearest double (the reading strtod
// should give).
double NearestDouble(const std::string& text) {
    double value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

// The C library's reading of a decimal where it is not the nearest double
// ("strtod reads 3.839223843572815e-239 as 3.8392238435728152e-239, the
// nearest double is 3.839223843572815e-239" with MinGW-w64); empty where it
// reads right.
std::string Misreading(const std::string& text) {
    const double read = std::strtod(text.c_str(), nullptr);
    const double nearest = NearestDouble(text);
    if (read == nearest) return {};
    return "strtod reads " + text + " as " + StandardText(read) + ", the nearest double is " + StandardText(nearest);
}

// Fails on every text that differs from the standard library's but for those
// the C library's misreading explains: the text written or the standard one
// read as another double than the nearest. Skips, naming one of those, if
// any.
void ExpectTheStandardTexts(const std::vector<double>& values) {
    int differences = 0;
    int misled = 0;
    std::string firstMisreading;
    for (const double value : values) {
        if (!std::isfinite(value)) continue;
        const std::string written = RoundTripDecimalText(value);
        const std::string standard = StandardText(value);
        if (written == standard) continue;
        std::string misreading = Misreading(written);
        if (misreading.empty()) misreading = Misreading(standard);
        if (!misreading.empty()) {
            if (misled++ == 0) firstMisreading = misreading;
        } else if (++differences <= 10) {
            ADD_FAILURE() << standard << " written " << written;
        }
    }
    EXPECT_EQ(differences, 0);
    if (misled > 0) {
        GTEST_SKIP() << "the C library does not read every decimal as the nearest double (" << firstMisreading << "); "
                     << misled << " texts differ because of it";
    }
}

TEST(RoundTripDecimal, WritesTheTextsOfTheStandardLibrary) {
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {0.0, "0"},          {-0.0, "-0"},
        {1.0, "1"},          {0.001, "0.001"},
        {1.5e-7, "1.5e-07"}, {123000.0, "123000"},
        {1e22, "1e+22"},     {1e21, "1e+21"},
        {1e16, "1e+16"},     {50.81, "50.81"},
        {-2.5, "-2.5"},      {1.0 / 3.0, "0.3333333333333333"},
        {5e-324, "5e-324"},  {1.7976931348623157e308, "1.7976931348623157e+308"},
        {9.5, "9.5"},        {std::ldexp(1.0, 70), "1180591620717411303424"},
        {1e23, "1e+23"},     {2.2250738585072014e-308, "2.2250738585072014e-308"},
    };
    for (const auto& [value, text] : cases) {
        EXPECT_EQ(StandardText(value), text) << "the table itself";
        EXPECT_EQ(RoundTripDecimalText(value), text);
    }
    EXPECT_EQ(RoundTripDecimalText(std::numeric_limits<double>::infinity()), "inf");
    EXPECT_EQ(RoundTripDecimalText(-std::numeric_limits<double>::infinity()), "-inf");
    EXPECT_EQ(RoundTripDecimalText(std::numeric_limits<double>::quiet_NaN()), "nan");
}

// Every power of two, where the double below is nearer than the one above
// and the nearest decimal of a length may not read back while its neighbour
// does, and the doubles next to them and to the powers of ten.
TEST(RoundTripDecimal, PowersOfTwoAndTenAndTheirNeighbours) {
    std::vector<double> values;
    for (int power = -1074; power <= 1023; ++power) values.push_back(std::ldexp(1.0, power));
    for (int power = -323; power <= 308; ++power) values.push_back(std::pow(10.0, power));
    const std::size_t centres = values.size();
    for (std::size_t at = 0; at < centres; ++at) {
        values.push_back(std::nextafter(values[at], 0.0));
        values.push_back(std::nextafter(values[at], std::numeric_limits<double>::infinity()));
    }
    ExpectTheStandardTexts(values);
}

// Doubles of every exponent (random bits) and of the magnitudes the
// analysis writes (means, limits and shares of measurements).
TEST(RoundTripDecimal, RandomDoubles) {
    std::mt19937_64 random(20);
    std::uniform_real_distribution<double> measurement(-1000.0, 1000.0);
    std::vector<double> values;
    for (int draw = 0; draw < 30'000; ++draw) {
        values.push_back(std::bit_cast<double>(random()));
        values.push_back(measurement(random));
        values.push_back(measurement(random) * 1e-6);
    }
    ExpectTheStandardTexts(values);
}

}  // namespace
}  // namespace merivo::cli
