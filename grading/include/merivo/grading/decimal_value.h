#pragma once

#include <compare>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace merivo::grading {

// A number as a decimal text writes it, held exactly: an integer of decimal
// digits times a power of ten. The answers and the key are decimal texts, and
// the tolerance is a decimal text too, so a comparison "within 0,005" is
// decided on the digits as written, never on the nearest binary fractions
// (in which 1,24 - 1,235 is a little more than 0,005).
class DecimalValue {
public:
    DecimalValue() = default;  // zero

    // Blanks around; an optional sign; digits with at most one decimal
    // separator among or around them (at least one digit); an optional
    // exponent, E or e and an optionally signed whole number. Any of
    // `separators` is taken as the decimal separator. Blanks include the
    // no-break space, and the minus sign U+2212 is a '-'. Nothing for any
    // other text, or for an exponent beyond kMaxExponent.
    static std::optional<DecimalValue> Parse(std::string_view text, std::initializer_list<std::string_view> separators);

    // digits × 10^exponent, negated when `negative`; `digits` holds only '0' to '9'.
    static DecimalValue Of(std::string_view digits, int exponent = 0, bool negative = false);

    bool IsZero() const { return digits_.empty(); }
    bool IsNegative() const { return negative_; }
    DecimalValue Magnitude() const;

    // The power of ten of the first significant digit: 2 for 345, -3 for
    // 0,00123. Zero has none; it gives 0.
    int LeadingPlace() const;
    // The power of ten of the last significant digit: -2 for 1,25, 2 for 300.
    int LastPlace() const;

    // The value rounded to a multiple of 10^place, a half away from zero.
    DecimalValue RoundedAt(int place) const;

    // Fixed notation, with `separator`, written down to the 10^lowestPlace
    // digit at least (trailing zeros kept there, "5,00"), and to the last
    // significant digit when that is lower.
    std::string Text(std::string_view separator, int lowestPlace = 0) const;

    friend DecimalValue operator+(const DecimalValue& a, const DecimalValue& b);
    friend DecimalValue operator-(const DecimalValue& a, const DecimalValue& b);
    friend DecimalValue operator*(const DecimalValue& a, const DecimalValue& b);
    friend std::strong_ordering operator<=>(const DecimalValue& a, const DecimalValue& b);
    friend bool operator==(const DecimalValue& a, const DecimalValue& b) = default;

    // Far beyond any figure of a task; it keeps the digits of a sum short.
    static constexpr int kMaxExponent = 400;

private:
    // Without leading or trailing zeros; empty for zero, which is never negative.
    std::string digits_;
    int exponent_ = 0;  // of the last digit
    bool negative_ = false;

    void Normalise();
};

}  // namespace merivo::grading
