#include "merivo/number_text.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/text/hex_digit.h"
#include "engine/text/real_number_syntax.h"
#include "engine/text/utf8.h"
#include "merivo/task_error.h"
#include "merivo/windows1251.h"

namespace merivo {
namespace {

bool IsDecimalDigit(char c) { return c >= '0' && c <= '9'; }

std::optional<std::uint32_t> ReadHexDigits(std::string_view digits) {
    if (digits.empty()) return std::nullopt;
    std::uint32_t value = 0;
    for (char c : digits) {
        const int digit = HexDigitValue(c);
        if (digit < 0 || value > 0x0FFFFFFFu) return std::nullopt;
        value = (value << 4) | static_cast<std::uint32_t>(digit);
    }
    return value;
}

std::string_view StripHexPrefix(std::string_view text, bool& isHex) {
    isHex = true;
    if (text.starts_with('$') || text.starts_with('x') || text.starts_with('X')) return text.substr(1);
    if (text.starts_with("0x") || text.starts_with("0X")) return text.substr(2);
    isHex = false;
    return text;
}

}  // namespace

std::optional<std::int32_t> TryReadWholeNumber(std::string_view text) {
    std::size_t pos = 0;
    while (pos < text.size() && text[pos] == ' ') ++pos;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        negative = text[pos] == '-';
        ++pos;
    }
    bool isHex = false;
    const std::string_view body = StripHexPrefix(text.substr(pos), isHex);
    if (isHex) {
        // Hexadecimal texts fill all 32 bits and are taken as two's complement.
        const auto bits = ReadHexDigits(body);
        if (!bits) return std::nullopt;
        const std::uint32_t magnitude = negative ? (0u - *bits) : *bits;
        return static_cast<std::int32_t>(magnitude);
    }
    if (body.empty() || !std::all_of(body.begin(), body.end(), IsDecimalDigit)) return std::nullopt;
    std::int64_t value = 0;
    const std::int64_t limit = negative ? -static_cast<std::int64_t>(std::numeric_limits<std::int32_t>::min())
                                        : std::numeric_limits<std::int32_t>::max();
    for (char c : body) {
        value = value * 10 + (c - '0');
        if (value > limit) return std::nullopt;
    }
    return static_cast<std::int32_t>(negative ? -value : value);
}

std::int32_t ReadWholeNumber(std::string_view text) {
    if (const auto value = TryReadWholeNumber(text)) return *value;
    throw TaskError("'" + std::string(text) + "' is not a valid integer value");
}

std::optional<std::string> CanonicalRealText(std::string_view text, std::string_view separator) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && text[begin] == ' ') ++begin;
    while (end > begin && text[end - 1] == ' ') --end;
    const std::string_view body = text.substr(begin, end - begin);

    std::string canonical;
    std::size_t pos = 0;
    if (pos < body.size() && (body[pos] == '+' || body[pos] == '-')) canonical += body[pos++];
    std::size_t digits = 0;
    bool separatorSeen = false;
    while (pos < body.size()) {
        if (IsDecimalDigit(body[pos])) {
            canonical += body[pos++];
            ++digits;
        } else if (!separatorSeen && !separator.empty() && body.substr(pos).starts_with(separator)) {
            canonical += '.';
            pos += separator.size();
            separatorSeen = true;
        } else {
            break;
        }
    }
    if (digits == 0) return std::nullopt;
    if (pos < body.size() && (body[pos] == 'e' || body[pos] == 'E')) {
        canonical += 'E';
        ++pos;
        if (pos < body.size() && (body[pos] == '+' || body[pos] == '-')) canonical += body[pos++];
        std::size_t exponentDigits = 0;
        while (pos < body.size() && IsDecimalDigit(body[pos])) {
            canonical += body[pos++];
            ++exponentDigits;
        }
        if (exponentDigits == 0) return std::nullopt;
    }
    if (pos != body.size()) return std::nullopt;
    return canonical;
}

std::optional<SeparatorFault> FindDecimalSeparatorFault(std::string_view separator) {
    const auto character = separator.empty() ? std::nullopt : DecodeUtf8Character(separator, 0);
    if (!character || character->length != separator.size()) return SeparatorFault::NotOneCharacter;
    const char32_t c = character->codePoint;
    if (!Windows1251CanHold(c)) return SeparatorFault::NotInWindows1251;
    const bool digit = c >= U'0' && c <= U'9';
    const bool numberSign = c == U'+' || c == U'-' || c == U'E' || c == U'e';
    const bool blank = c == U' ' || c == U'\u00A0';
    const bool control = c < 0x20 || (c >= 0x7F && c <= 0x9F);
    if (digit || numberSign || blank || control) return SeparatorFault::PartOfNumbersOrUnseen;
    return std::nullopt;
}

}  // namespace merivo
