#pragma once

#include <string>
#include <string_view>

#include "engine/fpu/extended_bits.h"
#include "engine/internal.h"

namespace merivo {

// The number text computed the plain way: the value's whole decimal expansion
// as a string of digits (a big number in base 10^9, multiplied out power by
// power), rounded digit by digit, first to 18 and then to 15 digits. Slow, and
// easy to check by eye against the rules; FormatExtendedNumberText is tested and timed
// against it.
std::string ReferenceNumberText(const ExtendedBits& value, std::string_view decimalSeparator);

}  // namespace merivo
