#include "engine/fpu/floating_point_environment.h"

#include <cfenv>
#include <cmath>
#include <cstdint>

#include <gtest/gtest.h>

#include "engine/fpu/extended.h"
#include "engine/fpu/has_x87.h"
#include "engine/fpu/soft_fault_flags.h"
#include "fpu/raise_faults.h"
#include "merivo/task_error.h"
#if MERIVO_HAS_X87
#include "engine/fpu/x87.h"
#endif

namespace merivo {
namespace {

using testing_support::RaiseInvalid;
using testing_support::RaiseOverflow;

#if MERIVO_HAS_X87
TEST(X87Trigonometry, IsTheUnitsOwnNotTheLibrarys) {
    // Near 4.3e13 the unit's reduction differs from the correctly rounded
    // sine, worked out to 300 bits and rounded to 64. It is written out here
    // rather than taken from sinl: some C libraries (MinGW-w64's) compute sinl
    // with the unit's own fsin.
    const double argument = 4.3e13 + 0.123;
    const long double correctlyRounded = -0xf.8285eeb3686fb05p-7L;
    const long double unit = X87Sine(argument);
    EXPECT_NE(unit, correctlyRounded);
    EXPECT_NEAR(static_cast<double>(unit), static_cast<double>(correctlyRounded), 1e-3);
    EXPECT_EQ(X87Sine(0.5), sinl(0.5L));  // small arguments agree
    EXPECT_EQ(X87Cosine(0), 1.0L);
}

TEST(FloatingPointFaults, TheEnvironmentSetsExtendedPrecisionAndRoundToNearest) {
    const std::uint16_t before = ReadX87ControlWord();
    WriteX87ControlWord(static_cast<std::uint16_t>(before | 0x0C00));  // round toward zero
    {
        RunEnvironment fpu;
        EXPECT_EQ(ReadX87ControlWord() & 0x0F00, 0x0300);
        EXPECT_EQ(std::fegetround(), FE_TONEAREST);
    }
    EXPECT_EQ(ReadX87ControlWord(), static_cast<std::uint16_t>(before | 0x0C00));
    WriteX87ControlWord(before);
}
#endif

// Faults of either arithmetic, each of the three, and none of the others.
TEST(FloatingPointFaults, FlaggedFaultsBecomeRunFailures) {
    const auto overflowInSoftware = [] { RaiseSoftFaults(kSoftOverflow); };
    const auto divisionByZeroOfTheProcessor = [] { std::feraiseexcept(FE_DIVBYZERO); };
    for (const auto raise : std::initializer_list<void (*)()>{&RaiseOverflow, &RaiseInvalid, overflowInSoftware,
                                                              divisionByZeroOfTheProcessor}) {
        RunEnvironment fpu;
        EXPECT_NO_THROW(ThrowOnFloatingPointFault());
        raise();
        EXPECT_THROW(ThrowOnFloatingPointFault(), TaskError);
        EXPECT_NO_THROW(ThrowOnFloatingPointFault()) << "the flags are cleared after a report";
    }
}

TEST(FloatingPointFaults, InexactResultsAndUnderflowsAreNoFault) {
    RunEnvironment fpu;
    const Extended third = Extended(1) / 3;
    EXPECT_EQ(static_cast<float>(third), 1.0f / 3.0f);
    EXPECT_EQ(static_cast<double>(ScaleByPowerOfTwo(third, -2000)), 0.0);
    std::feraiseexcept(FE_INEXACT | FE_UNDERFLOW);
    EXPECT_NO_THROW(ThrowOnFloatingPointFault());
}

TEST(FloatingPointFaults, TheKeptStateComesBackWhateverRanMeanwhile) {
    RunEnvironment fpu;
    std::feraiseexcept(FE_DIVBYZERO);
    {
        const KeptFloatingPointState kept;
        ClearFloatingPointFlags();
        RaiseOverflow();
    }
    const FloatingPointFlags raised = RaisedFloatingPointFaults();
    EXPECT_EQ(raised.processor, FE_DIVBYZERO);
    EXPECT_EQ(raised.portable, 0u);
    ClearFloatingPointFlags();
}

}  // namespace
}  // namespace merivo
