#pragma once

// The x87 floating-point unit as the task data need it: 80-bit extended
// arithmetic in `long double`, the unit's own sine and cosine, and a guard that
// puts the control word into the state every run assumes.

#include <cfenv>
#include <cstdint>
#include <limits>

#include "engine/internal.h"

#if !(defined(__x86_64__) || defined(__i386__)) || !(defined(__GNUC__) || defined(__clang__))
#error "The task data are defined by x87 extended arithmetic: build with GCC or Clang for x86."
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

// For the lifetime of the guard: 64-bit precision, round to nearest, all
// exceptions masked (so they only raise flags), SSE rounding to nearest, and
// the flags cleared so that a later check sees only what the run raised.
class X87RunEnvironment {
public:
    X87RunEnvironment();
    ~X87RunEnvironment();
    X87RunEnvironment(const X87RunEnvironment&) = delete;
    X87RunEnvironment& operator=(const X87RunEnvironment&) = delete;

    static constexpr std::uint16_t kControlWord = 0x037F;

private:
    std::uint16_t savedControlWord_;
    int savedRounding_;
};

// Throws TaskError when the unit (or the SSE unit) has flagged an invalid
// operation, a division by zero or an overflow since the flags were last
// cleared, and clears them.
void ThrowOnX87Fault();
inline void ThrowOnFloatingPointFault() { ThrowOnX87Fault(); }

}  // namespace merivo
