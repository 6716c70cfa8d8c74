#pragma once

#include "engine/internal.h"

namespace merivo {

// The exception flags of the portable arithmetic, one set per thread, as the
// unit keeps its status word per thread. Only the faults a run checks are
// kept; an inexact result or an underflow raises nothing.
inline constexpr unsigned kSoftInvalid = 1u << 0;
inline constexpr unsigned kSoftDivisionByZero = 1u << 1;
inline constexpr unsigned kSoftOverflow = 1u << 2;

unsigned RaisedSoftFaults();
void RaiseSoftFaults(unsigned faults);
void ClearSoftFaults();

}  // namespace merivo
