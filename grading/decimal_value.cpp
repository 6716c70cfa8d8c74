/*
 * Does exact decimal arithmetic on strings of digits, so that no number passes through binary
 * floating point. Parse and Of take digits in and both end in Normalise, which leaves each number
 * a single representation; the defaulted equality relies on that. The operators bring their
 * operands to a common exponent, work on bare digit strings with the helpers above the class's
 * methods, and hand the raw result to Of. Subtraction adds the negated operand and comparison
 * takes the sign of a difference, so operator+ decides the signs for all three.
 */
#include "merivo/grading/decimal_value.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace merivo::grading {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Blanks, tabs and no-break spaces (U+00A0, which spreadsheets put between
// digit groups and around numbers).
std::string_view TrimSpaces(std::string_view text) {
    // Two bytes in UTF-8, matched and removed as a pair: looking at the last byte alone would cut
    // a letter such as "à" (C3 A0) in half.
    constexpr std::string_view kNoBreakSpace = "\xC2\xA0";
    while (true) {
        if (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
        else if (text.starts_with(kNoBreakSpace)) text.remove_prefix(kNoBreakSpace.size());
        else break;
    }
    while (true) {
        if (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
        else if (text.ends_with(kNoBreakSpace)) text.remove_suffix(kNoBreakSpace.size());
        else break;
    }
    return text;
}

// The sign at the text's start: '+', '-' or the minus sign U+2212 that word
// processors write; how many bytes it takes.
std::size_t SignLength(std::string_view text, bool& negative) {
    constexpr std::string_view kMinusSign = "\xE2\x88\x92";
    // A plus leaves `negative` as it was, so the caller has to pass it in as false.
    if (text.starts_with('+')) return 1;
    if (text.starts_with('-')) {
        negative = true;
        return 1;
    }
    if (text.starts_with(kMinusSign)) {
        negative = true;
        return kMinusSign.size();
    }
    return 0;
}

std::size_t SeparatorLength(std::string_view text, std::initializer_list<std::string_view> separators) {
    for (const std::string_view separator : separators) {
        // Any text starts with an empty separator, so without the first test an empty one would
        // return 0 at once and hide those listed after it.
        if (!separator.empty() && text.starts_with(separator)) return separator.size();
    }
    return 0;
}

// An optionally signed whole number of at most a few digits; nothing otherwise.
std::optional<int> ParseExponent(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // Six digits at most keep atoi within the range of int. Leading zeros count too, so 0000005 is
    // refused.
    if (text.empty() || text.size() > 6 || !std::all_of(text.begin(), text.end(), IsDigit)) return std::nullopt;
    const int value = std::atoi(std::string(text).c_str());
    return negative ? -value : value;
}

// The magnitudes' digits, most significant first, as whole numbers.
int CompareDigits(const std::string& a, const std::string& b) {
    // Length decides only while neither number has leading zeros. operator+ sees to that: it
    // passes normalised digits with zeros appended at the end only.
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    return a.compare(b) < 0 ? -1 : (a.compare(b) > 0 ? 1 : 0);
}

std::string AddDigits(const std::string& a, const std::string& b) {
    std::string sum;
    int carry = 0;
    // Runs from the last digits upwards and one step further when a carry is left: 95 + 7 gives 2,
    // 0 and 1, reversed to 102.
    for (std::size_t k = 0; k < std::max(a.size(), b.size()) || carry != 0; ++k) {
        int digit = carry;
        if (k < a.size()) digit += a[a.size() - 1 - k] - '0';
        if (k < b.size()) digit += b[b.size() - 1 - k] - '0';
        sum += static_cast<char>('0' + digit % 10);
        carry = digit / 10;
    }
    std::reverse(sum.begin(), sum.end());
    return sum;
}

// a - b for a >= b.
std::string SubtractDigits(const std::string& a, const std::string& b) {
    std::string difference;
    int borrow = 0;
    for (std::size_t k = 0; k < a.size(); ++k) {
        int digit = a[a.size() - 1 - k] - '0' - borrow;
        if (k < b.size()) digit -= b[b.size() - 1 - k] - '0';
        borrow = digit < 0 ? 1 : 0;
        // A negative digit takes ten from the next place: in 102 - 7 the digits come out as 5, 9
        // and 0, reversed to 095. The leading zero is left for Of to strip. A borrow after the
        // first digit would be lost, hence a >= b.
        difference += static_cast<char>('0' + digit + 10 * borrow);
    }
    std::reverse(difference.begin(), difference.end());
    return difference;
}

std::string MultiplyDigits(const std::string& a, const std::string& b) {
    std::vector<int> product(a.size() + b.size(), 0);
    for (std::size_t i = 0; i < a.size(); ++i) {
        for (std::size_t j = 0; j < b.size(); ++j) {
            // Carries wait for the loop below; 12 × 34 first gives 0, 3, 10, 8 and then 0408.
            product[i + j + 1] += (a[i] - '0') * (b[j] - '0');
        }
    }
    // Goes from the last place to the first, so that each carry is in before its place is split.
    // Two empty strings would make size() - 1 wrap around; operator* returns before that for zero.
    for (std::size_t k = product.size() - 1; k > 0; --k) {
        product[k - 1] += product[k] / 10;
        product[k] %= 10;
    }
    std::string digits;
    for (const int digit : product) digits += static_cast<char>('0' + digit);
    return digits;
}

}  // namespace

std::optional<DecimalValue> DecimalValue::Parse(std::string_view text,
                                                std::initializer_list<std::string_view> separators) {
    text = TrimSpaces(text);
    DecimalValue value;
    text.remove_prefix(SignLength(text, value.negative_));
    std::string digits;
    int fractionDigits = 0;
    bool separatorSeen = false;
    std::size_t pos = 0;
    while (pos < text.size()) {
        if (IsDigit(text[pos])) {
            digits += text[pos];
            if (separatorSeen) ++fractionDigits;
            ++pos;
            continue;
        }
        // After the first separator no other is looked for, so a second one ends the loop and is
        // then refused as not being an exponent: "1.234.5" gives nothing.
        const std::size_t separator = separatorSeen ? 0 : SeparatorLength(text.substr(pos), separators);
        if (separator == 0) break;
        separatorSeen = true;
        pos += separator;
    }
    // Refuses an empty text, a lone sign and a lone separator, while "5," and ",5" pass.
    if (digits.empty()) return std::nullopt;
    int exponent = 0;
    if (pos < text.size()) {
        if (text[pos] != 'E' && text[pos] != 'e') return std::nullopt;
        const auto written = ParseExponent(text.substr(pos + 1));
        if (!written || std::abs(*written) > kMaxExponent) return std::nullopt;
        exponent = *written;
    }
    // With this bound and the one on the written exponent, the exponent stored below lies between
    // -800 and 400, which limits the zeros operator+ may have to append.
    if (fractionDigits > kMaxExponent) return std::nullopt;
    value.digits_ = std::move(digits);
    value.exponent_ = exponent - fractionDigits;
    value.Normalise();
    return value;
}

DecimalValue DecimalValue::Of(std::string_view digits, int exponent, bool negative) {
    DecimalValue value;
    value.digits_ = std::string(digits);
    value.exponent_ = exponent;
    value.negative_ = negative;
    value.Normalise();
    return value;
}

void DecimalValue::Normalise() {
    const std::size_t first = digits_.find_first_not_of('0');
    // Zero takes one form, with no digits, exponent 0 and no sign, so that "-0,00" equals "0".
    if (first == std::string::npos) {
        digits_.clear();
        exponent_ = 0;
        negative_ = false;
        return;
    }
    digits_.erase(0, first);
    const std::size_t last = digits_.find_last_not_of('0');
    // The trailing zeros are counted before they are erased and move into the exponent: 1250 ×
    // 10^-3 becomes 125 × 10^-2.
    exponent_ += static_cast<int>(digits_.size() - 1 - last);
    digits_.erase(last + 1);
}

DecimalValue DecimalValue::Magnitude() const {
    DecimalValue magnitude = *this;
    magnitude.negative_ = false;
    return magnitude;
}

int DecimalValue::LeadingPlace() const { return IsZero() ? 0 : exponent_ + static_cast<int>(digits_.size()) - 1; }

int DecimalValue::LastPlace() const { return exponent_; }

DecimalValue DecimalValue::RoundedAt(int place) const {
    // Nothing lies below the place, so the value is a multiple already. Past this line at least
    // one digit is dropped, which keeps the index of `firstDropped` inside the string.
    if (IsZero() || exponent_ >= place) return *this;
    const auto dropped = static_cast<std::size_t>(place - exponent_);
    // With enough zeros in front that one digit stays above the place.
    std::string digits = digits_;
    if (digits.size() <= dropped) digits.insert(0, dropped + 1 - digits.size(), '0');
    const char firstDropped = digits[digits.size() - dropped];
    std::string kept = digits.substr(0, digits.size() - dropped);
    // The first dropped digit settles the rounding, and as the sign is held apart a half goes away
    // from zero: 1,235 at place -2 keeps 123, drops 5 and becomes 1,24. For 0,7 at place 0 the
    // digits are 07, and the kept 0 becomes 1.
    if (firstDropped >= '5') kept = AddDigits(kept, "1");
    return Of(kept, place, negative_);
}

std::string DecimalValue::Text(std::string_view separator, int lowestPlace) const {
    // The digits from the leading one (or the ones place) down to the ones
    // place at least, to `lowestPlace` and to the last significant digit.
    const int last = std::min({lowestPlace, IsZero() ? 0 : exponent_, 0});
    std::string digits = IsZero() ? std::string("0") : digits_;
    // Puts back the zeros that Normalise took off: 1,2 down to place -2 is 12 × 10^-1, gets one
    // zero and is written from 120 as 1,20.
    digits.append(static_cast<std::size_t>((IsZero() ? 0 : exponent_) - last), '0');
    std::string text = negative_ ? "-" : "";
    if (last == 0) return text + digits;
    const auto fraction = static_cast<std::size_t>(-last);
    // A value below one needs a zero before the separator: 5 × 10^-3 becomes 0005 and is written
    // 0,005.
    if (digits.size() <= fraction) digits.insert(0, fraction + 1 - digits.size(), '0');
    text += digits.substr(0, digits.size() - fraction);
    text += separator;
    text += digits.substr(digits.size() - fraction);
    return text;
}

DecimalValue operator+(const DecimalValue& a, const DecimalValue& b) {
    // Zero has to leave here: padded to a lower exponent it would be a run of zeros, which
    // CompareDigits takes for the larger number by its length.
    if (a.IsZero()) return b;
    if (b.IsZero()) return a;
    // The lower exponent serves both: 1,24 - 1,235 is worked out as 1240 - 1235 at 10^-3, which is
    // exactly 0,005.
    const int exponent = std::min(a.exponent_, b.exponent_);
    const std::string aDigits = a.digits_ + std::string(static_cast<std::size_t>(a.exponent_ - exponent), '0');
    const std::string bDigits = b.digits_ + std::string(static_cast<std::size_t>(b.exponent_ - exponent), '0');
    if (a.negative_ == b.negative_) return DecimalValue::Of(AddDigits(aDigits, bDigits), exponent, a.negative_);
    const int order = CompareDigits(aDigits, bDigits);
    if (order == 0) return {};
    // With opposite signs the smaller magnitude is taken from the larger, as SubtractDigits
    // requires, and the larger one gives the sign.
    if (order > 0) return DecimalValue::Of(SubtractDigits(aDigits, bDigits), exponent, a.negative_);
    return DecimalValue::Of(SubtractDigits(bDigits, aDigits), exponent, b.negative_);
}

DecimalValue operator-(const DecimalValue& a, const DecimalValue& b) {
    DecimalValue negated = b;
    // Zero stays unsigned, or equality would tell it from another zero.
    if (!negated.IsZero()) negated.negative_ = !negated.negative_;
    return a + negated;
}

DecimalValue operator*(const DecimalValue& a, const DecimalValue& b) {
    if (a.IsZero() || b.IsZero()) return {};
    return DecimalValue::Of(MultiplyDigits(a.digits_, b.digits_), a.exponent_ + b.exponent_,
                            a.negative_ != b.negative_);
}

std::strong_ordering operator<=>(const DecimalValue& a, const DecimalValue& b) {
    const DecimalValue difference = a - b;
    if (difference.IsZero()) return std::strong_ordering::equal;
    return difference.IsNegative() ? std::strong_ordering::less : std::strong_ordering::greater;
}

}  // namespace merivo::grading
