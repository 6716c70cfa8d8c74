#include "engine/text/reference_number_text.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace merivo {

namespace {

// A non-negative whole number in base 10^9, least significant limb first.
class DecimalBigInt {
public:
    explicit DecimalBigInt(std::uint64_t value) {
        do {
            limbs_.push_back(static_cast<std::uint32_t>(value % kBase));
            value /= kBase;
        } while (value != 0);
    }

    void MultiplyBy(std::uint32_t factor) {
        std::uint64_t carry = 0;
        for (auto& limb : limbs_) {
            const std::uint64_t product = static_cast<std::uint64_t>(limb) * factor + carry;
            limb = static_cast<std::uint32_t>(product % kBase);
            carry = product / kBase;
        }
        while (carry != 0) {
            limbs_.push_back(static_cast<std::uint32_t>(carry % kBase));
            carry /= kBase;
        }
    }

    std::string Digits() const {
        std::string text = std::to_string(limbs_.back());
        for (auto it = limbs_.rbegin() + 1; it != limbs_.rend(); ++it) {
            const std::string limb = std::to_string(*it);
            text += std::string(9 - limb.size(), '0') + limb;
        }
        return text;
    }

private:
    static constexpr std::uint32_t kBase = 1000000000u;
    std::vector<std::uint32_t> limbs_;
};

// The exact decimal expansion of a positive finite value: its digits (no
// leading zero) and E with 10^(E-1) <= value < 10^E.
struct ExactDecimal {
    std::string digits;
    int exponent;
};

ExactDecimal ExactDecimalOf(const ExtendedBits& value) {
    // |value| = significand * 2^shift; a denormal's exponent field of 0 scales like 1.
    const std::uint64_t significand = value.significand;
    int shift = std::max(value.BiasedExponent(), 1) - ExtendedBits::kExponentBias - 63;
    DecimalBigInt number(significand);
    int decimalShift = 0;  // value = number * 10^decimalShift
    // Powers are applied in the largest steps a limb product can hold.
    for (; shift >= 31; shift -= 31) number.MultiplyBy(1u << 31);
    if (shift > 0) number.MultiplyBy(1u << shift);
    // x * 2^-k = x * 5^k * 10^-k
    constexpr std::uint32_t kFivePow13 = 1220703125u;
    for (; shift <= -13; shift += 13, decimalShift -= 13) number.MultiplyBy(kFivePow13);
    for (; shift < 0; ++shift, --decimalShift) number.MultiplyBy(5);
    ExactDecimal exact{number.Digits(), 0};
    exact.exponent = static_cast<int>(exact.digits.size()) + decimalShift;
    return exact;
}

// Rounds the digit string to `count` digits, to nearest with ties to even
// when `tiesToEven`, otherwise by the first dropped digit alone. A carry out
// of the leading digit raises the exponent.
void RoundDigits(ExactDecimal& number, std::size_t count, bool tiesToEven) {
    if (number.digits.size() <= count) return;
    const char first = number.digits[count];
    bool up = first >= '5';
    if (tiesToEven && first == '5') {
        const bool exactHalf = number.digits.find_first_not_of('0', count + 1) == std::string::npos;
        if (exactHalf) up = ((number.digits[count - 1] - '0') % 2) == 1;
    }
    number.digits.resize(count);
    if (!up) return;
    std::size_t pos = count;
    while (pos > 0) {
        --pos;
        if (number.digits[pos] == '9') {
            number.digits[pos] = '0';
        } else {
            ++number.digits[pos];
            return;
        }
    }
    number.digits.insert(number.digits.begin(), '1');
    number.digits.pop_back();
    ++number.exponent;
}

}  // namespace

std::string ReferenceNumberText(const ExtendedBits& value, std::string_view decimalSeparator) {
    if (value.IsZero()) return "0";
    if (value.IsNan()) return "NAN";
    if (value.IsInfinite()) return value.Negative() ? "-INF" : "INF";

    ExactDecimal number = ExactDecimalOf(value);
    RoundDigits(number, 18, true);
    RoundDigits(number, 15, false);
    const std::size_t lastNonZero = number.digits.find_last_not_of('0');
    number.digits.resize(lastNonZero + 1);

    const std::string& digits = number.digits;
    const int e = number.exponent;
    std::string text = value.Negative() ? "-" : "";
    if (e >= -3 && e <= 15) {
        if (e >= 1) {
            const auto integerDigits = static_cast<std::size_t>(e);
            if (digits.size() <= integerDigits) {
                text += digits + std::string(integerDigits - digits.size(), '0');
            } else {
                text += digits.substr(0, integerDigits);
                text += decimalSeparator;
                text += digits.substr(integerDigits);
            }
        } else {
            text += '0';
            text += decimalSeparator;
            text += std::string(static_cast<std::size_t>(-e), '0') + digits;
        }
    } else {
        text += digits[0];
        if (digits.size() > 1) {
            text += decimalSeparator;
            text += digits.substr(1);
        }
        text += 'E';
        text += std::to_string(e - 1);
    }
    return text;
}

}  // namespace merivo
