#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "engine/fpu/soft_extended.h"
#include "engine/text/big_unsigned.h"
#include "engine/text/decimal_rounding.h"
#include "engine/text/extended_number_text.h"
#include "merivo/number_text.h"

namespace merivo {
namespace {

// The digits are made in registers and stored whole, 16 bytes at a time,
// straight into the text: a text assembled from small stores and then copied
// would wait for every small store on the way.

// The eight decimal digits of x < 10^8 as characters, the first in the lowest
// byte: the number is split into halves, quarters and digits in lanes of one
// register at once (each division by a multiplication that is exact in range).
std::uint64_t EightDigits(std::uint64_t x) {
    std::uint64_t v = x / 10000 | (x % 10000) << 32;                           // two lanes of 4 digits
    const std::uint64_t hundreds = ((v * 10486) >> 20) & 0x0000007F0000007Fu;  // v / 100 in each lane
    v = hundreds | (v - hundreds * 100) << 16;                                 // four lanes of 2 digits
    const std::uint64_t tens = ((v * 103) >> 10) & 0x000F000F000F000Fu;        // v / 10 in each lane
    v = tens | (v - tens * 10) << 8;                                           // eight digits
    return v + 0x3030303030303030u;
}

// The 15 digits as characters in bytes 1 to 15 (byte 0 a '0'), and how many
// of them are left without the trailing zeros.
struct DigitCharacters {
    UnsignedWide characters;
    int length;
};

DigitCharacters CharactersOf(std::uint64_t fifteen) {
    constexpr std::uint64_t kTenTo8 = 100000000;
    const UnsignedWide characters =
        EightDigits(fifteen / kTenTo8) | static_cast<UnsignedWide>(EightDigits(fifteen % kTenTo8)) << 64;
    // The last digit that is not 0: the highest byte that is not '0'.
    constexpr UnsignedWide kZeros = (static_cast<UnsignedWide>(0x3030303030303030u) << 64) | 0x3030303030303030u;
    const UnsignedWide values = characters - kZeros;  // every byte a digit's value, no borrow
    const auto high = static_cast<std::uint64_t>(values >> 64);
    const auto low = static_cast<std::uint64_t>(values);
    const int topBit = high != 0 ? 127 - std::countl_zero(high) : 63 - std::countl_zero(low);
    return {characters, topBit / 8};
}

// Stores 16 bytes of the characters from digit `first` on; the text's end moves by `count`.
void PutDigits(char*& out, const DigitCharacters& d, int first, int count) {
    const UnsignedWide from = d.characters >> (8 * (first + 1));
    std::memcpy(out, &from, sizeof from);
    out += count;
}

void PutSeparator(char*& out, std::string_view separator) {
    if (separator.size() == 1) {
        *out++ = separator.front();
    } else {
        std::memcpy(out, separator.data(), separator.size());
        out += separator.size();
    }
}

void PutZeros(char*& out, int count) {
    std::memcpy(out, "0000000000000000", 16);  // at most 14 are needed
    out += count;
}

void PutExponent(char*& out, int power) {
    if (power < 0) *out++ = '-';
    unsigned magnitude = power < 0 ? static_cast<unsigned>(-power) : static_cast<unsigned>(power);
    char digits[8];
    char* end = digits + sizeof digits;
    char* first = end;
    do {
        *--first = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    const auto count = static_cast<std::size_t>(end - first);
    std::memcpy(out, first, count);
    out += count;
}

// Writes the text at `out` and returns its end: fixed notation for
// -3 <= E <= 15, scientific otherwise. Up to 16 bytes behind the end may be
// overwritten.
char* WriteText(char* out, const SignificantDigits& rounded, std::string_view separator) {
    const DigitCharacters d = CharactersOf(rounded.digits);
    const int e = rounded.exponent;
    if (e >= 1 && e <= 15) {
        if (d.length <= e) {
            PutDigits(out, d, 0, d.length);
            PutZeros(out, e - d.length);
        } else {
            PutDigits(out, d, 0, e);
            PutSeparator(out, separator);
            PutDigits(out, d, e, d.length - e);
        }
    } else if (e >= -3 && e <= 0) {
        *out++ = '0';
        PutSeparator(out, separator);
        PutZeros(out, -e);
        PutDigits(out, d, 0, d.length);
    } else {
        PutDigits(out, d, 0, 1);
        if (d.length > 1) {
            PutSeparator(out, separator);
            PutDigits(out, d, 1, d.length - 1);
        }
        *out++ = 'E';
        PutExponent(out, e - 1);
    }
    return out;
}

// The longest text beside the separator (a sign, 15 digits, "0" and three
// zeros or an exponent of up to six characters), and the 16 bytes behind it.
constexpr std::size_t kRoom = 24 + 16;

}  // namespace

void AppendExtendedNumberText(std::string& out, const ExtendedBits& value, std::string_view decimalSeparator) {
    if (value.IsZero()) {
        out += '0';
        return;
    }
    if (value.IsNan()) {
        out += "NAN";
        return;
    }
    if (value.IsInfinite()) {
        out += value.Negative() ? "-INF" : "INF";
        return;
    }
    const SignificantDigits digits = RoundToSignificantDigits(value);
    const std::size_t start = out.size();
    out.resize(start + kRoom + decimalSeparator.size());
    char* text = out.data() + start;
    if (value.Negative()) *text++ = '-';
    out.resize(static_cast<std::size_t>(WriteText(text, digits, decimalSeparator) - out.data()));
}

void AppendNumberText(std::string& out, double value, std::string_view decimalSeparator) {
    AppendExtendedNumberText(out, SoftExtended(value).Bits(), decimalSeparator);
}

std::string FormatNumberText(double value, std::string_view decimalSeparator) {
    std::string text;
    AppendNumberText(text, value, decimalSeparator);
    return text;
}

std::string FormatExtendedNumberText(const ExtendedBits& value, std::string_view decimalSeparator) {
    std::string text;
    AppendExtendedNumberText(text, value, decimalSeparator);
    return text;
}

}  // namespace merivo
