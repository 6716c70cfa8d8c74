#pragma once

#include "engine/internal.h"

namespace merivo {

// The faults of floating-point arithmetic that end a run, whichever
// arithmetic flagged them; the first one present is reported.
struct FloatingPointFaults {
    bool invalid = false;
    bool divisionByZero = false;
    bool overflow = false;
};

// Throws TaskError naming the first fault present; returns when there is none.
void ThrowOnFaults(const FloatingPointFaults& faults);

}  // namespace merivo
