#pragma once

#include <string>
#include <string_view>

#include "engine/fpu/extended_bits.h"
#include "engine/internal.h"

namespace merivo {

// The number text (merivo/number_text.h) of any extended-precision value,
// from its bits: the same digits for a value of a run, widened exactly.
void AppendExtendedNumberText(std::string& out, const ExtendedBits& value, std::string_view decimalSeparator);
std::string FormatExtendedNumberText(const ExtendedBits& value, std::string_view decimalSeparator);

}  // namespace merivo
