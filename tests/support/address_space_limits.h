#pragma once

// AddressSanitizer and ThreadSanitizer reserve terabytes of address space for
// their shadow memory when a program starts, so in such a build a process
// under an address-space limit cannot even start; under an emulator
// (qemu-user) the limit falls on the emulator, which reserves the guest's
// address space for itself. The tests that set one are skipped there (the
// plain build for this machine runs them).

#include "support/emulator.h"
#include "support/sanitizer_build.h"

namespace merivo::testing_support {

inline constexpr bool kAddressSpaceLimitsWork = !kUnderAddressSanitizer && !kUnderThreadSanitizer && !kUnderEmulator;

inline constexpr const char* kNoAddressSpaceLimits =
    kUnderEmulator ? "an address-space limit would fall on the emulator that runs this cross-built test program"
                   : "a sanitizer's shadow memory leaves no room for an address-space limit in this build";

}  // namespace merivo::testing_support
