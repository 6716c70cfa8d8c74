#pragma once

#include "engine/internal.h"

namespace merivo {

// For the lifetime of the guard, what X87RunEnvironment is for the unit: the
// portable arithmetic's flags cleared when it starts and when it ends, and
// the processor's own rounding (of the few double and single operations
// outside the extended arithmetic) to nearest.
class SoftRunEnvironment {
public:
    SoftRunEnvironment();
    ~SoftRunEnvironment();
    SoftRunEnvironment(const SoftRunEnvironment&) = delete;
    SoftRunEnvironment& operator=(const SoftRunEnvironment&) = delete;

private:
    int savedRounding_;
};

// Throws TaskError when the portable arithmetic has flagged an invalid
// operation, a division by zero or an overflow on this thread since its flags
// were last cleared, and clears them.
void ThrowOnSoftFault();

}  // namespace merivo
