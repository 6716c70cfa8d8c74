// The portable sine and cosine: the remainder's sine or cosine correctly
// rounded, against MPFR; and against this machine's x87 unit, which rounds
// the other way only where the exact value lies within 1/16 of a unit in the
// last place of a midpoint.

#include "engine/fpu/soft_sine_cosine.h"

#include <cmath>
#include <cstdint>
#include <random>

#include <gtest/gtest.h>

#include "engine/fpu/soft_fault_flags.h"

#if MERIVO_TEST_MPFR
#include <mpfr.h>
#endif
#if MERIVO_TEST_X87
#include "engine/fpu/floating_point_environment.h"
#include "engine/fpu/x87_extended.h"
#endif

namespace merivo {
namespace {

#if MERIVO_TEST_MPFR || MERIVO_TEST_X87
// Arguments of every size a run meets and beyond: small ones without a
// reduction, the factors' (up to 4.3e17), and up to 2^63.
double RandomArgument(std::mt19937_64& random) {
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    const int scale = static_cast<int>(random() % 8);
    const double magnitudes[] = {0x1p-30, 0.5, 0.79, 100.0, 1e6, 4.3e13, 4.3e17, 9e18};
    const double argument = unit(random) * magnitudes[scale];
    // Whole numbers too, as the pool's cos(i) and cos(w) take them.
    return random() % 4 == 0 ? std::nearbyint(argument) : argument;
}
#endif

#if MERIVO_TEST_MPFR
// sin or cos of the argument as the unit defines them: the quadrant and
// remainder of the nearest multiple of pi66/2, then the remainder's sine or
// cosine rounded to 64 bits, to nearest.
class MpfrReference {
public:
    MpfrReference() {
        mpfr_inits2(512, argument_, halfPi_, quotient_, remainder_, static_cast<mpfr_ptr>(nullptr));
        mpfr_init2(result_, 64);
        mpfr_set_str(halfPi_, "3243F6A8885A308D3", 16, MPFR_RNDN);  // pi66 * 2^64
        mpfr_div_2si(halfPi_, halfPi_, 65, MPFR_RNDN);
    }
    ~MpfrReference() {
        mpfr_clears(argument_, halfPi_, quotient_, remainder_, result_, static_cast<mpfr_ptr>(nullptr));
    }
    MpfrReference(const MpfrReference&) = delete;
    MpfrReference& operator=(const MpfrReference&) = delete;

    ExtendedBits Of(double x, bool sine) {
        mpfr_set_d(argument_, std::fabs(x), MPFR_RNDN);
        mpfr_div(quotient_, argument_, halfPi_, MPFR_RNDN);
        mpfr_rint(quotient_, quotient_, MPFR_RNDN);
        const auto quadrant = static_cast<unsigned>(mpfr_get_ui(quotient_, MPFR_RNDN) & 3);  // exact below 2^64
        mpfr_mul(remainder_, quotient_, halfPi_, MPFR_RNDN);                                 // exact in 512 bits
        mpfr_sub(remainder_, argument_, remainder_, MPFR_RNDN);
        const bool kernelSine = sine == (quadrant % 2 == 0);
        if (kernelSine) {
            mpfr_sin(result_, remainder_, MPFR_RNDN);
        } else {
            mpfr_cos(result_, remainder_, MPFR_RNDN);
        }
        bool negative = sine ? quadrant >= 2 : (quadrant == 1 || quadrant == 2);
        if (sine && std::signbit(x)) negative = !negative;
        if (negative) mpfr_neg(result_, result_, MPFR_RNDN);
        return Bits(result_);
    }

private:
    static ExtendedBits Bits(mpfr_srcptr value) {
        if (mpfr_zero_p(value)) return {0, static_cast<std::uint16_t>(mpfr_signbit(value) ? 0x8000 : 0)};
        // value = significand * 2^(exponent - 64) with a 64-bit significand in [2^63, 2^64).
        const mpfr_exp_t exponent = mpfr_get_exp(value);
        mpfr_t scaled;
        mpfr_init2(scaled, 64);
        mpfr_abs(scaled, value, MPFR_RNDN);
        mpfr_mul_2si(scaled, scaled, 64 - exponent, MPFR_RNDN);
        // Exact: the significand has 64 bits, and unsigned long holds them (checked above).
        const auto significand = static_cast<std::uint64_t>(mpfr_get_ui(scaled, MPFR_RNDN));
        mpfr_clear(scaled);
        return {significand, static_cast<std::uint16_t>((exponent - 1 + 16383) | (mpfr_signbit(value) ? 0x8000 : 0))};
    }

    mpfr_t argument_, halfPi_, quotient_, remainder_, result_;
};

TEST(SoftSineCosine, IsTheRemaindersCorrectlyRoundedSineAndCosine) {
    static_assert(sizeof(unsigned long) == 8, "the reference reads 64-bit significands through unsigned long");
    MpfrReference reference;
    std::mt19937_64 random(777);
    int differences = 0;
    for (int k = 0; k < 300000; ++k) {
        const double x = RandomArgument(random);
        const bool sine = k % 2 == 0;
        const ExtendedBits expected = reference.Of(x, sine);
        const ExtendedBits computed = (sine ? SoftSine(x) : SoftCosine(x)).Bits();
        if (computed != expected && ++differences <= 10) {
            ADD_FAILURE() << (sine ? "sin(" : "cos(") << std::hexfloat << x << ")";
        }
    }
    EXPECT_EQ(differences, 0);
}
#endif

#if MERIVO_TEST_X87
TEST(SoftSineCosine, TheUnitRoundsTheOtherWayOnlyCloseToAMidpoint) {
    const RunEnvironment unit;
    std::mt19937_64 random(778);
    int exact = 0;
    int nearMidpoint = 0;
    int other = 0;
    for (int k = 0; k < 300000; ++k) {
        const double x = RandomArgument(random);
        const bool sine = k % 2 == 0;
        const SoftTrigonometryResult computed = sine ? SoftSineWithMargin(x) : SoftCosineWithMargin(x);
        const ExtendedBits fromUnit = (sine ? X87ExtendedSine(x) : X87ExtendedCosine(x)).Bits();
        if (fromUnit == computed.value.Bits()) {
            ++exact;
        } else if ((fromUnit == NextExtendedValue(computed.value, true).Bits() ||
                    fromUnit == NextExtendedValue(computed.value, false).Bits()) &&
                   computed.unitsFromMidpoint < 1.0 / 16) {
            ++nearMidpoint;
        } else if (++other <= 10) {
            ADD_FAILURE() << (sine ? "sin(" : "cos(") << std::hexfloat << x << ") on this unit";
        }
    }
    EXPECT_EQ(other, 0);
    // About one result in a hundred is such a case, and no more.
    EXPECT_GT(nearMidpoint, 300000 / 200);
    EXPECT_LT(nearMidpoint, 300000 / 50);
    EXPECT_EQ(exact + nearMidpoint, 300000);
}
#endif

TEST(SoftSineCosine, ArgumentsTheUnitDoesNotReduce) {
    ClearSoftFaults();
    EXPECT_EQ(SoftSine(0x1p63).Bits(), SoftExtended(0x1p63).Bits()) << "from 2^63 on the argument comes back";
    EXPECT_EQ(SoftCosine(-1e300).Bits(), SoftExtended(-1e300).Bits());
    EXPECT_EQ(RaisedSoftFaults(), 0u);
    const ExtendedBits indefinite{0xC000000000000000u, 0xFFFF};
    EXPECT_EQ(SoftSine(INFINITY).Bits(), indefinite);
    EXPECT_EQ(RaisedSoftFaults(), static_cast<unsigned>(kSoftInvalid)) << "an infinity is an invalid operation";
    ClearSoftFaults();
    EXPECT_TRUE(SoftCosine(NAN).Bits().IsNan());
    EXPECT_EQ(SoftSine(-0.0).Bits(), SoftExtended(-0.0).Bits());
    EXPECT_EQ(SoftCosine(0.0).Bits(), SoftExtended(1).Bits());
    EXPECT_EQ(SoftSine(0x1p-40).Bits(), SoftExtended(0x1p-40).Bits()) << "below 2^-32 sin x rounds to x";
    EXPECT_EQ(SoftCosine(-0x1p-33).Bits(), SoftExtended(1).Bits());
}

TEST(SoftSineCosine, TheReductionIsExact) {
    // The multiple k nearest to x / (pi66/2) and the remainder
    // 2^65 * x - k * (pi66/2 * 2^65), worked out in rational numbers.
    struct Case {
        double x;
        std::uint64_t quadrant;
        std::uint64_t remainder;
    };
    for (const Case& c : {Case{4.3e13 + 0.123, 27374650211806u, 4481425987431371270u},
                          Case{0x1p62 + 2048, 2935890503282002530u, 17230181299843195194u}}) {
        const HalfPi66Reduction reduction = ReduceByHalfPi66(c.x);
        EXPECT_EQ(reduction.quadrant, c.quadrant) << c.x;
        EXPECT_TRUE(reduction.remainder == static_cast<decltype(reduction.remainder)>(c.remainder)) << c.x;
        EXPECT_FALSE(reduction.negative);
    }
    const HalfPi66Reduction reduction = ReduceByHalfPi66(4.3e13 + 0.123);
    const HalfPi66Reduction negative = ReduceByHalfPi66(-(4.3e13 + 0.123));
    EXPECT_EQ(negative.quadrant, reduction.quadrant);
    EXPECT_TRUE(negative.remainder == reduction.remainder);
    EXPECT_TRUE(negative.negative);
}

}  // namespace
}  // namespace merivo
