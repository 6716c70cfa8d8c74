/*
 * Brackets a run: the guard forces rounding to nearest, clears the flags and restores the old mode
 * at its end, while ThrowOnSoftFault turns the flags raised so far into one exception.
 */
#include "engine/fpu/soft_environment.h"

#include <cfenv>

#include "engine/fpu/floating_point_fault.h"
#include "engine/fpu/soft_fault_flags.h"

namespace merivo {

SoftRunEnvironment::SoftRunEnvironment() : savedRounding_(std::fegetround()) {
    std::fesetround(FE_TONEAREST);
    ClearSoftFaults();
}

SoftRunEnvironment::~SoftRunEnvironment() {
    ClearSoftFaults();
    std::fesetround(savedRounding_);
}

void ThrowOnSoftFault() {
    const unsigned raised = RaisedSoftFaults();
    if (raised == 0) return;
    // Cleared before the throw, or the next check would report them again.
    ClearSoftFaults();
    ThrowOnFaults({.invalid = (raised & kSoftInvalid) != 0,
                   .divisionByZero = (raised & kSoftDivisionByZero) != 0,
                   .overflow = (raised & kSoftOverflow) != 0});
}

}  // namespace merivo
