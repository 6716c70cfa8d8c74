#pragma once

// Whether this program is built for a processor with the x87 unit (and a
// compiler whose `long double` is the unit's type and that takes its
// instructions inline): x86 with GCC or Clang.
#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
#define MERIVO_HAS_X87 1
#else
#define MERIVO_HAS_X87 0
#endif
