// The portable arithmetic: its results and faults against the x87 unit on
// many pseudo-random operands, and on the edge cases worked out by hand.

#include "engine/fpu/soft_extended.h"

#include <bit>
#include <cstdint>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "engine/fpu/soft_fault_flags.h"

#if MERIVO_TEST_X87
#include "engine/fpu/soft_arithmetic_comparison.h"
#endif

namespace merivo {
namespace {

// Takes the sign and exponent first, the reverse of the order in FromBits. The sign is bit 15, and
// the exponent below it is biased by 16383.
SoftExtended Bits(std::uint16_t signAndExponent, std::uint64_t significand) {
    return SoftExtended::FromBits({significand, signAndExponent});
}

// Holds for powers from -16382 to 16383. For example, -64 is stored as 16319 with just the integer
// bit set. Smaller powers are denormals, which need exponent 0 and a shifted significand, so the
// tests write those through Bits.
SoftExtended PowerOfTwo(int power) { return Bits(static_cast<std::uint16_t>(16383 + power), 1ull << 63); }

// 1 + k * 2^-63: the integer bit and k in the last places.
SoftExtended OnePlusUnits(std::uint64_t k) { return Bits(0x3FFF, (1ull << 63) + k); }

::testing::AssertionResult SameBits(SoftExtended actual, SoftExtended expected) {
    // Compares the stored bits rather than using ==, which takes the two zeros as equal and can
    // itself raise a fault on a NaN.
    if (actual.Bits() == expected.Bits()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << std::hex << actual.Bits().signAndExponent << ":"
                                         << actual.Bits().significand << " instead of "
                                         << expected.Bits().signAndExponent << ":" << expected.Bits().significand;
}

// The faults an expression raised.
template <class F>
unsigned FaultsOf(F&& f) {
    // Flags left over from earlier work would otherwise be counted as this expression's.
    ClearSoftFaults();
    f();
    const unsigned raised = RaisedSoftFaults();
    // Cleared again after the reading, so that a fault provoked on purpose does not leak into
    // later checks.
    ClearSoftFaults();
    return raised;
}

#if MERIVO_TEST_X87
TEST(SoftExtendedAgainstTheUnit, EveryOperationOnPseudoRandomOperands) {
    // 300,000 pairs through 16 operations; the tool
    // tools/soft_arithmetic/compare_soft_arithmetic runs as many as asked.
    const SoftArithmeticComparison comparison = CompareSoftArithmetic(20261225, 300000);
    // A comparison that stopped early would also report no differences, so the number of
    // operations is checked as well.
    EXPECT_EQ(comparison.operations, 300000 * 16);
    EXPECT_EQ(comparison.differences, 0);
    for (const std::string& difference : comparison.firstDifferences) ADD_FAILURE() << difference;
}
#endif

TEST(SoftExtendedRounding, TiesGoToTheEvenSignificand) {
    const SoftExtended halfUnit = PowerOfTwo(-64);  // half a unit in the last place of 1
    // The sum lies halfway between 1 and OnePlusUnits(1). The significand of 1 is even, so the
    // half is dropped.
    EXPECT_TRUE(SameBits(SoftExtended(1) + halfUnit, SoftExtended(1)));
    // From an odd significand the same half goes up: 1.5 units become 2.
    EXPECT_TRUE(SameBits(OnePlusUnits(1) + halfUnit, OnePlusUnits(2)));
    // The additions run from left to right and each is a tie that falls back to 1, although the
    // two halves together make a whole unit.
    EXPECT_TRUE(SameBits(SoftExtended(1) + PowerOfTwo(-64) + PowerOfTwo(-64), SoftExtended(1)));
    // The brackets add the small terms first, and their sum is exact. It is a little more than
    // half a unit, so this is no tie and the result goes up.
    EXPECT_TRUE(SameBits(SoftExtended(1) + (PowerOfTwo(-64) + PowerOfTwo(-70)), OnePlusUnits(1)));
    // Far below the last place: only inexact.
    EXPECT_TRUE(SameBits(SoftExtended(1) - PowerOfTwo(-200), SoftExtended(1)));
    // Values just below 1 are 2^-64 apart, so 2^-65 is half a step there.
    EXPECT_TRUE(SameBits(SoftExtended(1) - PowerOfTwo(-65), SoftExtended(1)));  // a tie below 1: even
    // Slightly more than half a step is taken away, so the result is the next value below 1, with
    // all significand bits set.
    EXPECT_TRUE(SameBits(SoftExtended(1) - OnePlusUnits(1) * PowerOfTwo(-65), Bits(0x3FFE, ~0ull)));
    // A product's ties: (1 + 2^-32)^2 = 1 + 2^-31 + 2^-64.
    const SoftExtended a = SoftExtended(1) + PowerOfTwo(-32);
    // 2^-31 is 2^32 units of 2^-63 and 2^-64 is half a unit more. As 2^32 is even, the half is
    // dropped.
    EXPECT_TRUE(SameBits(a * a, OnePlusUnits(1ull << 32)));
}

TEST(SoftExtendedRounding, ToDoubleAndSingle) {
    struct Case {
        SoftExtended value;
        double asDouble;
        float asSingle;
    };
    // Each value is converted to both formats, whose ties fall in different places. In the fourth
    // row 2^-24 + 2^-23 is 1.5 units of a single, a tie that goes to 2 units, or 2^-22, while a
    // double holds it exactly.
    const Case cases[] = {
        {SoftExtended(1) + PowerOfTwo(-53), 1.0, 1.0f},                              // a tie: even
        {SoftExtended(1) + PowerOfTwo(-53) + PowerOfTwo(-63), 1.0 + 0x1p-52, 1.0f},  // just above the tie
        {SoftExtended(1) + PowerOfTwo(-24), 1.0 + 0x1p-24, 1.0f},
        {SoftExtended(1) + PowerOfTwo(-24) + PowerOfTwo(-23), 1.0 + 0x1.8p-23, 1.0f + 0x1p-22f},
        {PowerOfTwo(-1075), 0.0, 0.0f},  // half the least denormal: even, zero
        {PowerOfTwo(-1075) + PowerOfTwo(-1100), 0x1p-1074, 0.0f},
        {PowerOfTwo(-1074) * SoftExtended(3), 0x1.8p-1073, 0.0f},
        {PowerOfTwo(-150) * SoftExtended(3), 0x1.8p-149, 0x1p-148f},            // 1.5 denormals: even, 2
        {PowerOfTwo(-126) - PowerOfTwo(-150), 0x1p-126 - 0x1p-150, 0x1p-126f},  // rounds up to the least normal
    };
    for (const Case& c : cases) {
        // Bit patterns are compared so that a zero of the wrong sign fails too.
        EXPECT_EQ(std::bit_cast<std::uint64_t>(static_cast<double>(c.value)), std::bit_cast<std::uint64_t>(c.asDouble))
            << static_cast<double>(c.value);
        EXPECT_EQ(std::bit_cast<std::uint32_t>(static_cast<float>(c.value)), std::bit_cast<std::uint32_t>(c.asSingle))
            << static_cast<float>(c.value);
    }
}

TEST(SoftExtendedRounding, DenormalResultsAreRoundedOnceAtTheirLastPlace) {
    const SoftExtended least = Bits(0, 1);                       // 2^-16445
    EXPECT_TRUE(SameBits(least / SoftExtended(2), Bits(0, 0)));  // a tie: even, zero
    // Three times the least denormal is exact, and half of that is 1.5 units, a tie that goes to
    // the even 2.
    EXPECT_TRUE(SameBits(least * SoftExtended(3) / SoftExtended(2), Bits(0, 2)));
    // A denormal counts units of 2^-16445, so 2^-16384 is 2^61 of them, with no rounding.
    EXPECT_TRUE(SameBits(PowerOfTwo(-16382) / SoftExtended(4), Bits(0, 1ull << 61)));
    // The significands add up to 2^63, which sets the integer bit. The result must then be stored
    // with exponent 1, as the least normal value.
    EXPECT_TRUE(SameBits(Bits(0, 1ull << 61) + Bits(0, 3ull << 61), PowerOfTwo(-16382)));
    // The opposite crossing: one unit less than 2^63 clears the integer bit, and the exponent
    // becomes 0.
    EXPECT_TRUE(SameBits(PowerOfTwo(-16382) - least, Bits(0, ~0ull >> 1)));
}

TEST(SoftExtendedSpecialValues, ZerosInfinitiesAndNans) {
    const SoftExtended negativeZero = -SoftExtended(0);
    EXPECT_TRUE(SameBits(negativeZero + negativeZero, negativeZero));
    // Zeros of opposite signs add up to the positive zero in round to nearest, as does the exact
    // cancellation in the next check.
    EXPECT_TRUE(SameBits(negativeZero + SoftExtended(0), SoftExtended(0)));
    EXPECT_TRUE(SameBits(SoftExtended(5) - SoftExtended(5), SoftExtended(0)));
    EXPECT_TRUE(SameBits(SoftExtended(-5) * SoftExtended(0), negativeZero));
    EXPECT_TRUE(negativeZero == SoftExtended(0));
    EXPECT_FALSE(negativeZero < SoftExtended(0));
    const SoftExtended infinity = Bits(0x7FFF, 1ull << 63);
    EXPECT_TRUE(SameBits(infinity + SoftExtended(1), infinity));
    EXPECT_TRUE(SameBits(SoftExtended(1) / infinity, SoftExtended(0)));
    // The NaN that an invalid operation produces: negative and quiet, with no payload.
    const SoftExtended indefinite = Bits(0xFFFF, 3ull << 62);
    EXPECT_TRUE(SameBits(infinity - infinity, indefinite));
    EXPECT_TRUE(SameBits(infinity * SoftExtended(0), indefinite));
    // Bit 62 marks the NaN as quiet. The low bits are a payload that must come through arithmetic
    // unchanged.
    const SoftExtended quiet = Bits(0x7FFF, 0xC000000000000123u);
    EXPECT_TRUE(SameBits(quiet + SoftExtended(1), quiet));
    EXPECT_TRUE(SameBits(SoftExtended(1) - quiet, quiet)) << "a NaN keeps its sign in a subtraction";
    EXPECT_TRUE(IsNan(quiet) && !IsFinite(quiet) && !IsFinite(infinity) && IsFinite(SoftExtended(0)));
}

TEST(SoftExtendedFaults, TheThreeARunChecksAndNoOthers) {
    const SoftExtended infinity = Bits(0x7FFF, 1ull << 63);
    const SoftExtended quiet = Bits(0x7FFF, 0xC000000000000000u);
    // Bit 62 is clear and a lower bit is set, which makes this a signalling NaN; with no lower bit
    // set it would be the infinity.
    const SoftExtended signalling = Bits(0x7FFF, 0x8000000000000001u);
    const SoftExtended largest = Bits(0x7FFE, ~0ull);
    struct Case {
        const char* what;
        unsigned faults;
        unsigned expected;
    };
    // The expressions run while the table is being built, each with its flags cleared before and
    // after. The pairs mark the boundaries: < faults on a quiet NaN where == does not, and 2^63
    // does not fit an int64 while -2^63 is its minimum.
    const Case cases[] = {
        {"0 / 0", FaultsOf([] { (void)(SoftExtended(0) / SoftExtended(0)); }), kSoftInvalid},
        {"1 / 0", FaultsOf([] { (void)(SoftExtended(1) / SoftExtended(0)); }), kSoftDivisionByZero},
        {"-1 / -0", FaultsOf([] { (void)(SoftExtended(-1) / -SoftExtended(0)); }), kSoftDivisionByZero},
        {"inf - inf", FaultsOf([&] { (void)(infinity - infinity); }), kSoftInvalid},
        {"largest * 2", FaultsOf([&] { (void)(largest * SoftExtended(2)); }), kSoftOverflow},
        {"largest + largest", FaultsOf([&] { (void)(largest + largest); }), kSoftOverflow},
        {"2^128 to single", FaultsOf([] { (void)static_cast<float>(PowerOfTwo(128)); }), kSoftOverflow},
        {"2^1024 to double", FaultsOf([] { (void)static_cast<double>(PowerOfTwo(1024)); }), kSoftOverflow},
        {"quiet NaN < 1", FaultsOf([&] { (void)(quiet < SoftExtended(1)); }), kSoftInvalid},
        {"quiet NaN == 1", FaultsOf([&] { (void)(quiet == SoftExtended(1)); }), 0},
        {"signalling NaN == 1", FaultsOf([&] { (void)(signalling == SoftExtended(1)); }), kSoftInvalid},
        {"quiet NaN + 1", FaultsOf([&] { (void)(quiet + SoftExtended(1)); }), 0},
        {"signalling NaN + 1", FaultsOf([&] { (void)(signalling + SoftExtended(1)); }), kSoftInvalid},
        {"2^63 to int64", FaultsOf([] { (void)static_cast<std::int64_t>(PowerOfTwo(63)); }), kSoftInvalid},
        {"-2^63 to int64", FaultsOf([] { (void)static_cast<std::int64_t>(-PowerOfTwo(63)); }), 0},
        {"2^31 to int32", FaultsOf([] { (void)static_cast<std::int32_t>(PowerOfTwo(31)); }), kSoftInvalid},
        {"1 / 3 (inexact)", FaultsOf([] { (void)(SoftExtended(1) / SoftExtended(3)); }), 0},
        {"least / 3 (underflow)", FaultsOf([] { (void)(Bits(0, 1) / SoftExtended(3)); }), 0},
        {"1e-300 to single", FaultsOf([] { (void)static_cast<float>(SoftExtended(1e-300)); }), 0},
    };
    for (const Case& c : cases) EXPECT_EQ(c.faults, c.expected) << c.what;
}

TEST(SoftExtendedConversions, ExactFromIntegersDoublesAndSingles) {
    // The magnitude 2^63 has no positive int64, so the conversion cannot rest on a plain signed
    // negation.
    EXPECT_TRUE(SameBits(SoftExtended(std::numeric_limits<std::int64_t>::min()), -PowerOfTwo(63)));
    // All 64 bits fit the significand, so nothing is rounded. The exponent is 16383 + 63, or
    // 0x403E.
    EXPECT_TRUE(SameBits(SoftExtended(std::numeric_limits<std::uint64_t>::max()), Bits(0x403E, ~0ull)));
    EXPECT_TRUE(SameBits(SoftExtended(std::uint32_t{1} << 31), PowerOfTwo(31)));
    EXPECT_TRUE(SameBits(SoftExtended(0x1p-1074), PowerOfTwo(-1074)));  // the least denormal double, normal here
    EXPECT_TRUE(SameBits(SoftExtended(0x1.8p-1073), PowerOfTwo(-1073) + PowerOfTwo(-1074)));
    EXPECT_TRUE(SameBits(SoftExtended(0x1p-149f), PowerOfTwo(-149)));
    EXPECT_TRUE(SameBits(SoftExtended(-0.0), -SoftExtended(0)));
    // The double nearest 0.1 carries 53 bits, so the low 11 bits of the significand stay zero; the
    // decimal 0.1 read directly would fill them.
    EXPECT_TRUE(SameBits(SoftExtended(0.1), Bits(0x3FFB, 0xCCCCCCCCCCCCD000u)));
    // Integer conversions cut toward zero: rounding to nearest would give -3 here and would push
    // the next value out of range.
    EXPECT_EQ(static_cast<std::int64_t>(SoftExtended(-2.75)), -2);
    EXPECT_EQ(static_cast<std::int32_t>(SoftExtended(2147483647.9)), 2147483647);
    // Out of range, the result is the least int32, in addition to the invalid fault checked above.
    EXPECT_EQ(static_cast<std::int32_t>(PowerOfTwo(31)), std::numeric_limits<std::int32_t>::min());
}

TEST(SoftExtendedFunctions, NearbyIntegerScaleAndNextValue) {
    EXPECT_TRUE(SameBits(NearbyInteger(SoftExtended(2.5)), SoftExtended(2)));
    EXPECT_TRUE(SameBits(NearbyInteger(SoftExtended(3.5)), SoftExtended(4)));
    // A negative value that rounds to zero keeps its sign.
    EXPECT_TRUE(SameBits(NearbyInteger(SoftExtended(-0.5)), -SoftExtended(0)));
    EXPECT_TRUE(SameBits(NearbyInteger(SoftExtended(-0.75)), SoftExtended(-1)));
    EXPECT_TRUE(SameBits(NearbyInteger(OnePlusUnits(1) * PowerOfTwo(62)), PowerOfTwo(62)));  // 2^62 + 1/2: even
    // From 2^63 on the last place is worth at least 1, so the value is already whole and must come
    // back unchanged.
    EXPECT_TRUE(SameBits(NearbyInteger(OnePlusUnits(1) * PowerOfTwo(63)), OnePlusUnits(1) * PowerOfTwo(63)));
    EXPECT_TRUE(SameBits(ScaleByPowerOfTwo(SoftExtended(3), -1), SoftExtended(1.5)));
    EXPECT_TRUE(SameBits(ScaleByPowerOfTwo(SoftExtended(3), -16446), Bits(0, 2)));  // 1.5 denormals: even
    // With true the next value lies toward positive infinity, with false toward negative infinity.
    EXPECT_TRUE(SameBits(NextExtendedValue(SoftExtended(1), true), OnePlusUnits(1)));
    EXPECT_TRUE(SameBits(NextExtendedValue(SoftExtended(1), false), Bits(0x3FFE, ~0ull)));
    // Upward from -1 means a smaller magnitude, so the exponent drops and the significand fills
    // with ones.
    EXPECT_TRUE(SameBits(NextExtendedValue(SoftExtended(-1), true), Bits(0xBFFE, ~0ull)));
    EXPECT_TRUE(SameBits(NextExtendedValue(Bits(0x3FFE, ~0ull), true), SoftExtended(1)));
    // The step down from the least normal value reaches the largest denormal, with no gap between
    // them.
    EXPECT_TRUE(SameBits(NextExtendedValue(PowerOfTwo(-16382), false), Bits(0, ~0ull >> 1)));
}

}  // namespace
}  // namespace merivo
