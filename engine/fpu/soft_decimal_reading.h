#pragma once

#include <string_view>

#include "engine/fpu/soft_extended.h"
#include "engine/internal.h"

namespace merivo {

// A decimal number rounded correctly to extended precision (to nearest, ties
// to even), as the C library's strtold reads it: an optional sign, digits
// with at most one full stop, at least one digit, and an optional exponent
// (E or e, an optional sign, digits). A value beyond the extended range reads
// as an infinity, one too small for it as the nearest denormal or a zero.
// Nothing else is accepted: the text must have been checked.
SoftExtended ReadSoftExtended(std::string_view text);

}  // namespace merivo
