#pragma once

// The three conversions between field texts and numbers that every part of a
// run uses. The decimal separator is one UTF-8 character.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace merivo {

// The checking form: the value when the text is a whole number, otherwise
// nothing. Leading blanks, an optional sign, then decimal digits to the end of
// the text, within the signed 32-bit range; or hexadecimal digits after a $,
// x, X, 0x or 0X prefix.
std::optional<std::int32_t> TryReadWholeNumber(std::string_view text);

// The taking form: throws TaskError "'<text>' is not a valid integer value".
std::int32_t ReadWholeNumber(std::string_view text);

// The message of a text that is no real number, with the text for %1 (the
// real-number reading's failure, engine/text/real_number_reading.h).
inline constexpr const char kNotARealNumber[] = "'%1' is not a valid floating point value";

// At most 15 significant digits, taken from the value first rounded to 18
// digits; fixed notation for magnitudes from 1E-4 up to below 1E15. Every
// number of a run is single precision, widened exactly.
std::string FormatNumberText(double value, std::string_view decimalSeparator);

// The same text appended to `out`: a list of texts grows in one buffer.
void AppendNumberText(std::string& out, double value, std::string_view decimalSeparator);

// Why a text cannot separate the integer and fraction digits, if it cannot.
// A separator is one character, one that the saved lists' code page
// (Windows-1251) holds, and none that a number text holds otherwise or that
// hides in it: not a digit, +, -, E or e, not a blank, not a control character.
enum class SeparatorFault {
    NotOneCharacter,
    NotInWindows1251,
    PartOfNumbersOrUnseen,
};
std::optional<SeparatorFault> FindDecimalSeparatorFault(std::string_view separator);

}  // namespace merivo
