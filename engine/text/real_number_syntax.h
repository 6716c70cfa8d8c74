#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/internal.h"

namespace merivo {

// A field text as a real number, if it is one: blanks around an optional
// sign, decimal digits with at most one separator, and an optional exponent;
// given back without the blanks, with a full stop for the separator and E for
// the exponent, as the arithmetic's decimal reading takes it.
std::optional<std::string> CanonicalRealText(std::string_view text, std::string_view separator);

}  // namespace merivo
