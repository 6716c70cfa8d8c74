#pragma once

#include <cfenv>

#include "engine/fpu/soft_fault_flags.h"

namespace merivo::testing_support {

// Raise the flags of an overflow and of an invalid operation, as a faulty
// computation would, for both arithmetics: the processor's (the x87 unit's)
// and the portable one's.
inline void RaiseOverflow() {
    std::feraiseexcept(FE_OVERFLOW);
    RaiseSoftFaults(kSoftOverflow);
}

inline void RaiseInvalid() {
    std::feraiseexcept(FE_INVALID);
    RaiseSoftFaults(kSoftInvalid);
}

}  // namespace merivo::testing_support
