#include "engine/fpu/soft_decimal_reading.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <string>
#include <vector>

namespace merivo {
namespace {

using soft_extended_detail::kBias;
using soft_extended_detail::Pack;
using soft_extended_detail::RoundAndPack;
using soft_extended_detail::Unsigned128;

// A decimal number as digits and a power of ten: value = digits * 10^power,
// the digits without leading zeros (none at all for a zero).
struct Decimal {
    bool negative = false;
    std::string digits;
    std::int64_t power = 0;
    bool droppedNonZero = false;  // digits beyond the kept ones, not all zero
};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Exponents beyond this make every value an infinity or a zero alike.
constexpr std::int64_t kExponentLimit = 100000000;

Decimal Parse(std::string_view text) {
    Decimal number;
    std::size_t pos = 0;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) number.negative = text[pos++] == '-';
    std::int64_t fractionDigits = 0;
    bool point = false;
    for (; pos < text.size() && (IsDigit(text[pos]) || text[pos] == '.'); ++pos) {
        if (text[pos] == '.') {
            point = true;
            continue;
        }
        if (point) ++fractionDigits;
        if (number.digits.empty() && text[pos] == '0') continue;
        number.digits += text[pos];
    }
    std::int64_t exponent = 0;
    if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
        ++pos;
        bool negativeExponent = false;
        if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) negativeExponent = text[pos++] == '-';
        for (; pos < text.size() && IsDigit(text[pos]); ++pos) {
            exponent = std::min(kExponentLimit, exponent * 10 + (text[pos] - '0'));
        }
        if (negativeExponent) exponent = -exponent;
    }
    number.power = exponent - fractionDigits;
    // Trailing zeros move into the power.
    const std::size_t last = number.digits.find_last_not_of('0');
    if (last != std::string::npos) {
        number.power += static_cast<std::int64_t>(number.digits.size() - 1 - last);
        number.digits.resize(last + 1);
    }
    return number;
}

// Enough digits for every value: the exact decimal expansion of a midpoint
// between two extended values has at most 11,510 significant digits (those
// of the least denormal's half, an odd multiple of 2^-16446, have the most).
// A longer text is cut there, and what is cut off only marks the value as
// lying above the cut one.
constexpr std::size_t kMaximumDigits = 11600;

// A non-negative whole number in 64-bit limbs, least significant first.
class BigNatural {
public:
    explicit BigNatural(std::uint64_t value) {
        if (value != 0) limbs_.push_back(value);
    }

    bool IsZero() const { return limbs_.empty(); }
    std::int64_t BitLength() const {
        if (limbs_.empty()) return 0;
        return static_cast<std::int64_t>(64 * limbs_.size()) - std::countl_zero(limbs_.back());
    }

    void MultiplyAdd(std::uint64_t factor, std::uint64_t addend) {
        std::uint64_t carry = addend;
        for (std::uint64_t& limb : limbs_) {
            const Unsigned128 product = static_cast<Unsigned128>(limb) * factor + carry;
            limb = static_cast<std::uint64_t>(product);
            carry = static_cast<std::uint64_t>(product >> 64);
        }
        if (carry != 0) limbs_.push_back(carry);
    }

    void MultiplyByPowerOfFive(std::int64_t exponent) {
        constexpr std::uint64_t kFiveTo27 = 7450580596923828125u;
        for (; exponent >= 27; exponent -= 27) MultiplyAdd(kFiveTo27, 0);
        std::uint64_t rest = 1;
        for (; exponent > 0; --exponent) rest *= 5;
        MultiplyAdd(rest, 0);
    }

    void ShiftLeft(std::int64_t bits) {
        if (limbs_.empty() || bits == 0) return;
        const auto limbShift = static_cast<std::size_t>(bits / 64);
        const int bitShift = static_cast<int>(bits % 64);
        if (bitShift != 0) {
            std::uint64_t carry = 0;
            for (std::uint64_t& limb : limbs_) {
                const std::uint64_t next = limb >> (64 - bitShift);
                limb = (limb << bitShift) | carry;
                carry = next;
            }
            if (carry != 0) limbs_.push_back(carry);
        }
        limbs_.insert(limbs_.begin(), limbShift, 0);
    }

    void ShiftRightByOne() {
        for (std::size_t k = 0; k < limbs_.size(); ++k) {
            const std::uint64_t high = k + 1 < limbs_.size() ? limbs_[k + 1] << 63 : 0;
            limbs_[k] = (limbs_[k] >> 1) | high;
        }
        Trim();
    }

    // *this -= other, for other <= *this.
    void Subtract(const BigNatural& other) {
        std::uint64_t borrow = 0;
        for (std::size_t k = 0; k < limbs_.size(); ++k) {
            const std::uint64_t subtrahend = k < other.limbs_.size() ? other.limbs_[k] : 0;
            const Unsigned128 difference = static_cast<Unsigned128>(limbs_[k]) - subtrahend - borrow;
            limbs_[k] = static_cast<std::uint64_t>(difference);
            borrow = static_cast<std::uint64_t>(difference >> 64) != 0 ? 1 : 0;
        }
        Trim();
    }

    // The 128 bits from `lowest` on.
    Unsigned128 BitsFrom(std::int64_t lowest) const {
        Unsigned128 bits = 0;
        for (int k = 127; k >= 0; --k) bits = (bits << 1) | static_cast<Unsigned128>(Bit(lowest + k));
        return bits;
    }

    // Whether any bit below `bit` is set.
    bool AnyBelow(std::int64_t bit) const {
        for (std::int64_t k = 0; k < bit && k < BitLength(); ++k) {
            if (Bit(k)) return true;
        }
        return false;
    }

    friend int Compare(const BigNatural& a, const BigNatural& b) {
        if (a.limbs_.size() != b.limbs_.size()) return a.limbs_.size() < b.limbs_.size() ? -1 : 1;
        for (std::size_t k = a.limbs_.size(); k-- > 0;) {
            if (a.limbs_[k] != b.limbs_[k]) return a.limbs_[k] < b.limbs_[k] ? -1 : 1;
        }
        return 0;
    }

private:
    bool Bit(std::int64_t index) const {
        if (index < 0) return false;
        const auto limb = static_cast<std::size_t>(index / 64);
        return limb < limbs_.size() && ((limbs_[limb] >> (index % 64)) & 1) != 0;
    }

    void Trim() {
        while (!limbs_.empty() && limbs_.back() == 0) limbs_.pop_back();
    }

    std::vector<std::uint64_t> limbs_;
};

BigNatural WholeNumberOf(std::string_view digits) {
    BigNatural number(0);
    for (std::size_t pos = 0; pos < digits.size(); pos += 19) {
        const std::string_view chunk = digits.substr(pos, 19);
        std::uint64_t value = 0;
        std::uint64_t scale = 1;
        for (const char c : chunk) {
            value = value * 10 + static_cast<std::uint64_t>(c - '0');
            scale *= 10;
        }
        number.MultiplyAdd(scale, value);
    }
    return number;
}

// value = number * 2^power, with `inexact` marking bits below it that are not
// all zero; rounded to extended precision.
ExtendedBits RoundBig(bool negative, const BigNatural& number, std::int64_t power, bool inexact) {
    const std::int64_t length = number.BitLength();
    const Unsigned128 top = number.BitsFrom(length - 128);
    const bool below = inexact || number.AnyBelow(length - 128);
    const auto significand = static_cast<std::uint64_t>(top >> 64);
    const auto rest = static_cast<std::uint64_t>(top) | (below ? 1 : 0);
    const std::int64_t exponent = std::clamp<std::int64_t>(length - 1 + power + kBias, -70000, 70000);
    return RoundAndPack(negative, static_cast<int>(exponent), significand, rest);
}

// value = number * 2^power for a 128-bit number, rounded.
ExtendedBits RoundWide(bool negative, Unsigned128 number, int power, bool inexact) {
    const int leading = (number >> 64) != 0 ? std::countl_zero(static_cast<std::uint64_t>(number >> 64))
                                            : 64 + std::countl_zero(static_cast<std::uint64_t>(number));
    const Unsigned128 normalized = number << leading;
    return RoundAndPack(negative, 127 - leading + power + kBias, static_cast<std::uint64_t>(normalized >> 64),
                        static_cast<std::uint64_t>(normalized) | (inexact ? 1 : 0));
}

// Every power of ten up to 10^19 and of five up to 5^27 fits in 64 bits.
constexpr std::uint64_t PowerOf(std::uint64_t base, std::int64_t exponent) {
    std::uint64_t power = 1;
    for (; exponent > 0; --exponent) power *= base;
    return power;
}

// Up to 19 digits and a power of ten from -27 to 19: exact in 128 bits.
ExtendedBits ReadShort(const Decimal& number) {
    std::uint64_t digits = 0;
    for (const char c : number.digits) digits = digits * 10 + static_cast<std::uint64_t>(c - '0');
    if (number.power >= 0) {
        return RoundWide(number.negative, static_cast<Unsigned128>(digits) * PowerOf(10, number.power), 0, false);
    }
    // digits / 10^s = (digits * 2^64 / 5^s) * 2^(-64 - s), the quotient of 65 bits and more.
    const int leading = std::countl_zero(digits);
    const Unsigned128 numerator = static_cast<Unsigned128>(digits << leading) << 64;
    const std::uint64_t five = PowerOf(5, -number.power);
    return RoundWide(number.negative, numerator / five, -64 - leading + static_cast<int>(number.power),
                     numerator % five != 0);
}

ExtendedBits ReadLong(Decimal number) {
    if (number.digits.size() > kMaximumDigits) {
        number.droppedNonZero = true;  // the last digit is not a zero, trailing zeros being dropped
        number.power += static_cast<std::int64_t>(number.digits.size() - kMaximumDigits);
        number.digits.resize(kMaximumDigits);
    }
    BigNatural numerator = WholeNumberOf(number.digits);
    if (number.power >= 0) {
        numerator.MultiplyByPowerOfFive(number.power);
        return RoundBig(number.negative, numerator, number.power, number.droppedNonZero);
    }
    // numerator / 5^s * 2^-s: one of them scaled by a power of two so that
    // the quotient has 70 or 71 bits, which are taken one by one.
    BigNatural denominator(1);
    denominator.MultiplyByPowerOfFive(-number.power);
    const std::int64_t shift = 70 + denominator.BitLength() - numerator.BitLength();
    if (shift >= 0) {
        numerator.ShiftLeft(shift);
    } else {
        denominator.ShiftLeft(-shift);
    }
    denominator.ShiftLeft(70);
    Unsigned128 quotient = 0;
    for (int bit = 70; bit >= 0; --bit) {
        quotient <<= 1;
        if (Compare(numerator, denominator) >= 0) {
            numerator.Subtract(denominator);
            quotient |= 1;
        }
        denominator.ShiftRightByOne();
    }
    const bool inexact = !numerator.IsZero() || number.droppedNonZero;
    const std::int64_t power = std::max<std::int64_t>(-100000, number.power - shift);
    return RoundWide(number.negative, quotient, static_cast<int>(power), inexact);
}

}  // namespace

SoftExtended ReadSoftExtended(std::string_view text) {
    const Decimal number = Parse(text);
    if (number.digits.empty()) return SoftExtended::FromBits(Pack(number.negative, 0, 0));
    // 10^(leading - 1) <= |value| < 10^leading.
    const std::int64_t leading = static_cast<std::int64_t>(number.digits.size()) + number.power;
    if (leading > 4933) return SoftExtended::FromBits(RoundAndPack(number.negative, 0x7FFF, 0, 0));  // an overflow
    if (leading < -4951) return SoftExtended::FromBits(Pack(number.negative, 0, 0));  // below half the least denormal
    if (number.digits.size() <= 19 && number.power >= -27 && number.power <= 19) {
        return SoftExtended::FromBits(ReadShort(number));
    }
    return SoftExtended::FromBits(ReadLong(number));
}

}  // namespace merivo
