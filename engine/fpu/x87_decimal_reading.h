#pragma once

#include <string>

#include "engine/internal.h"

namespace merivo {

// A checked decimal text (an optional sign, digits with at most one full
// stop, an optional exponent) read by the C library's strtold in the "C"
// locale: correctly rounded to the x87 type, an infinity beyond its range.
long double ReadX87LongDouble(const std::string& text);

}  // namespace merivo
