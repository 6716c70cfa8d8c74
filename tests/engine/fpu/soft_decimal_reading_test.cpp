// Decimal texts read into extended precision without the C library: rounded
// correctly, ties to even, to denormals and to infinity as strtold does.

#include "engine/fpu/soft_decimal_reading.h"

#include <cstdint>
#include <random>
#include <string>

#include <gtest/gtest.h>

#if MERIVO_TEST_X87
#include "engine/fpu/x87_decimal_reading.h"
#include "engine/fpu/x87_extended.h"
#endif

namespace merivo {
namespace {

struct Case {
    const char* text;
    std::uint16_t signAndExponent;
    std::uint64_t significand;
};

// The values worked out by hand: 1 + 2^-64 is the midpoint between 1 and the
// next value, 2^-16445 the least denormal, 2^-16446 half of it.
const Case kCases[] = {
    {"0", 0x0000, 0},
    {"-0.000", 0x8000, 0},
    {"5", 0x4001, 0xA000000000000000u},
    {"+2147483647", 0x401D, 0xFFFFFFFE00000000u},
    {"-2147483648", 0xC01E, 0x8000000000000000u},
    {"0.1", 0x3FFB, 0xCCCCCCCCCCCCCCCDu},
    {"1E-1", 0x3FFB, 0xCCCCCCCCCCCCCCCDu},
    {"100e-2", 0x3FFF, 0x8000000000000000u},
    {"18446744073709551615", 0x403E, 0xFFFFFFFFFFFFFFFFu},
    {"18446744073709551616", 0x403F, 0x8000000000000000u},
    {"36893488147419103231", 0x4040, 0x8000000000000000u},  // 2^65 - 1: a tie, to the even 2^65
    {"1.00000000000000000005421010862427522170037264004349708557128906250", 0x3FFF, 0x8000000000000000u},
    {"1.00000000000000000005421010862427522170037264004349708557128906251", 0x3FFF, 0x8000000000000001u},
    {"1.0000000000000000001626303258728256651011179201304912567138671875", 0x3FFF, 0x8000000000000002u},
    {"1.0000000000000000001626303258728256651011179201304912567138671874", 0x3FFF, 0x8000000000000001u},
    {"3.64519953188247460252840593361941982e-4951", 0x0000, 1},
    {"1.8225997659412373012642029668097099e-4951", 0x0000, 0},  // just below half the least denormal
    {"1.8225997659412373012642029668097100e-4951", 0x0000, 1},  // just above it
    {"1e-5000", 0x0000, 0},
    {"1.18973149535723176502e4932", 0x7FFE, 0xFFFFFFFFFFFFFFFFu},  // the largest value
    {"1.18973149535723176509e4932", 0x7FFF, 0x8000000000000000u},  // beyond it: an infinity
    {"-1e5000", 0xFFFF, 0x8000000000000000u},
};

TEST(SoftDecimalReading, ValuesWorkedOutByHand) {
    for (const Case& c : kCases) {
        const ExtendedBits bits = ReadSoftExtended(c.text).Bits();
        EXPECT_EQ(bits.signAndExponent, c.signAndExponent) << c.text;
        EXPECT_EQ(bits.significand, c.significand) << std::hex << bits.significand << " for " << c.text;
    }
}

TEST(SoftDecimalReading, ALongTextIsReadWhole) {
    // The midpoint 1 + 2^-64, then 20,000 zeros and a one: just above it.
    const std::string midpoint = "1.00000000000000000005421010862427522170037264004349708557128906250";
    EXPECT_EQ(ReadSoftExtended(midpoint + std::string(20000, '0')).Bits().significand, 0x8000000000000000u);
    EXPECT_EQ(ReadSoftExtended(midpoint + std::string(20000, '0') + "1").Bits().significand, 0x8000000000000001u);
    EXPECT_EQ(ReadSoftExtended(std::string(30000, '0') + "7").Bits().significand, 0xE000000000000000u);
}

#if MERIVO_TEST_X87
// Random texts of every shape against the C library's strtold.
TEST(SoftDecimalReading, AgreesWithStrtold) {
    std::mt19937_64 random(4242);
    int differences = 0;
    for (int k = 0; k < 200000; ++k) {
        std::string text;
        if (random() % 3 == 0) text += random() % 2 == 0 ? '-' : '+';
        const int digits =
            random() % 20 == 0 ? 1 + static_cast<int>(random() % 2000) : 1 + static_cast<int>(random() % 40);
        const int point = static_cast<int>(random() % static_cast<unsigned>(digits + 2)) - 1;
        for (int d = 0; d < digits; ++d) {
            if (d == point) text += '.';
            text += static_cast<char>('0' + random() % 10);
        }
        if (random() % 2 == 0) {
            text += random() % 2 == 0 ? 'E' : 'e';
            if (random() % 2 == 0) text += random() % 2 == 0 ? '-' : '+';
            text += std::to_string(random() % 5 == 0 ? random() % 5100 : random() % 400);
        }
        const ExtendedBits expected = X87Extended::FromLongDouble(ReadX87LongDouble(text)).Bits();
        if (ReadSoftExtended(text).Bits() != expected && ++differences <= 10) ADD_FAILURE() << text;
    }
    EXPECT_EQ(differences, 0);
}
#endif

}  // namespace
}  // namespace merivo
