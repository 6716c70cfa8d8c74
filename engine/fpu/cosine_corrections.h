#pragma once

#include <cstdint>

#include "engine/fpu/cosine_correction_list.h"
#include "engine/fpu/soft_extended.h"
#include "engine/internal.h"

namespace merivo {

// The list of corrections built into this program (read on first use).
const CosineCorrectionTable& BuiltInCosineCorrections();

// The unit's cos(i) of a pool index i: the portable cosine moved to the next
// value where the list says the unit's kernel rounds the other way. An index
// at or beyond the list's limit is a failure of the run,
// ThrowBeyondCosineCorrections.
SoftExtended SoftCosineOfIndex(std::int32_t index);

// Throws TaskError: the portable arithmetic computes no pool value from the
// list's limit on; the message names the limit.
[[noreturn]] void ThrowBeyondCosineCorrections();

}  // namespace merivo
