#pragma once

#include <string_view>

#include "engine/fpu/extended.h"
#include "engine/internal.h"

namespace merivo {
inline namespace MERIVO_BACKEND_NAMESPACE {

// Blanks around an optional sign, decimal digits with at most one separator,
// and an optional exponent, correctly rounded to extended precision. Throws
// TaskError kNotARealNumber ("'<text>' is not a valid floating point value")
// otherwise.
Extended ReadRealNumber(std::string_view text, std::string_view decimalSeparator);

}  // namespace MERIVO_BACKEND_NAMESPACE
}  // namespace merivo
