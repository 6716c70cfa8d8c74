#pragma once

// The x87 floating-point unit as the task data need it: 80-bit extended
// arithmetic in `long double`, the unit's own sine and cosine, and its control
// word. Only where there is a unit (has_x87.h).

#include <cstdint>
#include <limits>

#include "engine/fpu/has_x87.h"
#include "engine/internal.h"

#if !MERIVO_HAS_X87
#error "The x87 unit: build with GCC or Clang for x86."
#endif

static_assert(std::numeric_limits<long double>::digits == 64 && std::numeric_limits<long double>::max_exponent == 16384,
              "long double must be the x87 80-bit extended type with a 64-bit significand; "
              "do not build with -mlong-double-64 or -mlong-double-128");

namespace merivo {

// fsin and fcos reduce their argument with the unit's own 66-bit pi, which
// differs from a correctly rounded library sine for large arguments; the task
// data are defined by the unit's results. The double is loaded exactly.
inline long double X87Sine(double argument) {
    long double value = argument;
    __asm__("fsin" : "+t"(value));
    return value;
}

inline long double X87Cosine(double argument) {
    long double value = argument;
    __asm__("fcos" : "+t"(value));
    return value;
}

inline std::uint16_t ReadX87ControlWord() {
    std::uint16_t word = 0;
    __asm__ volatile("fnstcw %0" : "=m"(word));
    return word;
}

inline void WriteX87ControlWord(std::uint16_t word) { __asm__ volatile("fldcw %0" : : "m"(word)); }

// The control word every run computes with: 64-bit precision, round to
// nearest, all exceptions masked (so they only raise flags).
inline constexpr std::uint16_t kX87RunControlWord = 0x037F;

}  // namespace merivo
