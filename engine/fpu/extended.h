#pragma once

// The arithmetic the engine computes with: 80-bit extended precision with
// 64-bit significands, rounding to nearest (ties to even), the x87 unit's
// sine and cosine, and the faults a run checks. Two backends give it, bit for
// bit alike:
//
// - x87: the unit itself (`long double` and fsin/fcos, x87_extended.h);
// - portable: the same results on integers (soft_extended.h,
//   soft_sine_cosine.h), for processors without the unit; the pool's cos(i)
//   comes with the list of the indexes where the unit's own kernel rounds
//   the other way (cosine_corrections.h).
//
// Each source file of the engine that computes is compiled once per backend,
// with MERIVO_FPU_BACKEND_X87 or MERIVO_FPU_BACKEND_PORTABLE defined, and
// puts what it declares into the backend's namespace (merivo::x87_backend or
// merivo::portable_backend), an inline namespace of merivo: the two compiles
// of a file never meet at link time, and inside each its names read as
// merivo's own.

#include <cstdint>
#include <string>

#include "engine/internal.h"
#include "merivo/arithmetic_backend.h"

#if defined(MERIVO_FPU_BACKEND_X87) == defined(MERIVO_FPU_BACKEND_PORTABLE)
#error "Define exactly one of MERIVO_FPU_BACKEND_X87 and MERIVO_FPU_BACKEND_PORTABLE"
#endif

#ifdef MERIVO_FPU_BACKEND_X87
#include "engine/fpu/x87.h"
#include "engine/fpu/x87_decimal_reading.h"
#include "engine/fpu/x87_extended.h"
#define MERIVO_BACKEND_NAMESPACE x87_backend
#else
#include "engine/fpu/cosine_corrections.h"
#include "engine/fpu/soft_decimal_reading.h"
#include "engine/fpu/soft_extended.h"
#include "engine/fpu/soft_sine_cosine.h"
#define MERIVO_BACKEND_NAMESPACE portable_backend
#endif

namespace merivo {
inline namespace MERIVO_BACKEND_NAMESPACE {

#ifdef MERIVO_FPU_BACKEND_X87

inline constexpr ArithmeticBackend kArithmeticBackend = ArithmeticBackend::X87;

using Extended = X87Extended;

inline Extended Sine(double argument) { return X87ExtendedSine(argument); }
inline Extended Cosine(double argument) { return X87ExtendedCosine(argument); }
// cos(i) of a pool index i.
inline Extended CosineOfIndex(std::int32_t index) { return X87ExtendedCosine(index); }

// A checked decimal text (an optional sign, digits with at most one full
// stop, an optional exponent), correctly rounded; beyond the range an
// infinity.
inline Extended ReadExtended(const std::string& text) { return Extended::FromLongDouble(ReadX87LongDouble(text)); }

#else

inline constexpr ArithmeticBackend kArithmeticBackend = ArithmeticBackend::Portable;

using Extended = SoftExtended;

inline Extended Sine(double argument) { return SoftSine(argument); }
inline Extended Cosine(double argument) { return SoftCosine(argument); }
// cos(i) of a pool index i; beyond the list of corrections a failure of the run.
inline Extended CosineOfIndex(std::int32_t index) { return SoftCosineOfIndex(index); }

inline Extended ReadExtended(const std::string& text) { return ReadSoftExtended(text); }

#endif

}  // namespace MERIVO_BACKEND_NAMESPACE
}  // namespace merivo
