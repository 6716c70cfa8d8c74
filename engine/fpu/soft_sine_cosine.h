#pragma once

// The sine and cosine of the x87 unit's fsin and fcos, worked out on
// integers. The unit reduces its argument by the nearest multiple of pi/2,
// pi being rounded to 66 bits (0x3243F6A8885A308D3 * 2^-64), with the exact
// remainder; the result here is the remainder's sine or cosine correctly
// rounded to 64 bits. The unit's own kernel is not correctly rounded: about
// one result in a hundred, one whose exact value lies within 1/16 of a unit in
// the last place of a rounding midpoint, comes out of the unit one unit away
// (cosine_corrections.h holds those of the pool's cos(i)).
//
// As the unit does, an argument of 2^63 or more in magnitude comes back
// unchanged, an infinity is an invalid operation, and a NaN stays a NaN.

#include <cstdint>

#include "engine/fpu/soft_extended.h"
#include "engine/internal.h"

namespace merivo {

SoftExtended SoftSine(double argument);
SoftExtended SoftCosine(double argument);

// A result with how far its exact value lies from the nearest rounding
// midpoint, in units in the last place (0 to 1/2): for comparing the unit's
// own results with these.
struct SoftTrigonometryResult {
    SoftExtended value;
    double unitsFromMidpoint;
};
SoftTrigonometryResult SoftSineWithMargin(double argument);
SoftTrigonometryResult SoftCosineWithMargin(double argument);

// The reduction: argument = quadrant * pi66/2 + remainder * 2^-65, with
// |remainder| <= pi66/4 * 2^65, for 0.5 <= |argument| < 2^63.
struct HalfPi66Reduction {
    std::uint64_t quadrant;  // the multiple of pi66/2 of |argument|
    __extension__ __int128 remainder;
    bool negative;  // the argument's sign; quadrant and remainder are of |argument|
};
HalfPi66Reduction ReduceByHalfPi66(double argument);

}  // namespace merivo
