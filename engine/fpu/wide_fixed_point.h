#pragma once

// Non-negative fixed-point numbers of 256 bits below 2: value = n * 2^-255,
// for the sine and cosine where 128 bits are not enough (their table and the
// rare arguments whose result lies too close to a rounding midpoint). Every
// operation truncates: its result is at most one unit of 2^-255 below the
// exact one.

#include <array>
#include <cstdint>

#include "engine/internal.h"

namespace merivo::wide_fixed_point {

__extension__ typedef unsigned __int128 Unsigned128;

class Fixed256 {
public:
    static constexpr int kFractionBits = 255;

    constexpr Fixed256() = default;

    static constexpr Fixed256 One() {
        Fixed256 one;
        one.limbs_[3] = std::uint64_t{1} << 63;
        return one;
    }
    // n * 2^-fractionBits, for fractionBits up to 255.
    static constexpr Fixed256 FromScaled(Unsigned128 n, int fractionBits) {
        Fixed256 value;
        value.limbs_[0] = static_cast<std::uint64_t>(n);
        value.limbs_[1] = static_cast<std::uint64_t>(n >> 64);
        return value.ShiftedLeft(kFractionBits - fractionBits);
    }

    constexpr bool IsZero() const { return (limbs_[0] | limbs_[1] | limbs_[2] | limbs_[3]) == 0; }

    // The value's bits from `lowestBit` on (at most 128 of them).
    constexpr Unsigned128 BitsFrom(int lowestBit) const {
        const Fixed256 shifted = ShiftedRight(lowestBit);
        return (static_cast<Unsigned128>(shifted.limbs_[1]) << 64) | shifted.limbs_[0];
    }

    constexpr Fixed256 ShiftedLeft(int bits) const {
        Fixed256 result;
        const auto limbShift = static_cast<std::size_t>(bits / 64);
        const int bitShift = bits % 64;
        for (std::size_t k = limbShift; k < 4; ++k) {
            const std::size_t from = k - limbShift;
            std::uint64_t limb = limbs_[from] << bitShift;
            if (bitShift != 0 && from >= 1) limb |= limbs_[from - 1] >> (64 - bitShift);
            result.limbs_[k] = limb;
        }
        return result;
    }

    constexpr Fixed256 ShiftedRight(int bits) const {
        Fixed256 result;
        const auto limbShift = static_cast<std::size_t>(bits / 64);
        const int bitShift = bits % 64;
        for (std::size_t k = 0; k + limbShift < 4; ++k) {
            const std::size_t from = k + limbShift;
            std::uint64_t limb = limbs_[from] >> bitShift;
            if (bitShift != 0 && from + 1 < 4) limb |= limbs_[from + 1] << (64 - bitShift);
            result.limbs_[k] = limb;
        }
        return result;
    }

    friend constexpr Fixed256 operator+(const Fixed256& a, const Fixed256& b) {
        Fixed256 sum;
        std::uint64_t carry = 0;
        for (std::size_t k = 0; k < 4; ++k) {
            const Unsigned128 limb = static_cast<Unsigned128>(a.limbs_[k]) + b.limbs_[k] + carry;
            sum.limbs_[k] = static_cast<std::uint64_t>(limb);
            carry = static_cast<std::uint64_t>(limb >> 64);
        }
        return sum;
    }

    // a - b for a >= b.
    friend constexpr Fixed256 operator-(const Fixed256& a, const Fixed256& b) {
        Fixed256 difference;
        std::uint64_t borrow = 0;
        for (std::size_t k = 0; k < 4; ++k) {
            const std::uint64_t subtrahend = b.limbs_[k] + borrow;
            const bool wrapped = subtrahend < borrow;
            difference.limbs_[k] = a.limbs_[k] - subtrahend;
            borrow = (wrapped || a.limbs_[k] < subtrahend) ? 1 : 0;
        }
        return difference;
    }

    friend constexpr Fixed256 operator*(const Fixed256& a, const Fixed256& b) {
        std::array<std::uint64_t, 8> product{};
        for (std::size_t i = 0; i < 4; ++i) {
            std::uint64_t carry = 0;
            for (std::size_t j = 0; j < 4; ++j) {
                const Unsigned128 part = static_cast<Unsigned128>(a.limbs_[i]) * b.limbs_[j] + product[i + j] + carry;
                product[i + j] = static_cast<std::uint64_t>(part);
                carry = static_cast<std::uint64_t>(part >> 64);
            }
            product[i + 4] = carry;
        }
        // The product has 510 fraction bits; keep 255 of them.
        Fixed256 result;
        for (std::size_t k = 0; k < 4; ++k) {
            result.limbs_[k] = (product[k + 3] >> 63) | (product[k + 4] << 1);
        }
        return result;
    }

    constexpr Fixed256 DividedBy(std::uint64_t divisor) const {
        Fixed256 quotient;
        Unsigned128 remainder = 0;
        for (int k = 3; k >= 0; --k) {
            const Unsigned128 part = (remainder << 64) | limbs_[static_cast<std::size_t>(k)];
            quotient.limbs_[static_cast<std::size_t>(k)] = static_cast<std::uint64_t>(part / divisor);
            remainder = part % divisor;
        }
        return quotient;
    }

    friend constexpr bool operator<(const Fixed256& a, const Fixed256& b) {
        for (int k = 3; k >= 0; --k) {
            const auto index = static_cast<std::size_t>(k);
            if (a.limbs_[index] != b.limbs_[index]) return a.limbs_[index] < b.limbs_[index];
        }
        return false;
    }

private:
    std::array<std::uint64_t, 4> limbs_{};  // least significant first
};

// sin(u) and cos(u) for 0 <= u < 1 by their Taylor series, within 2^-247.
// The partial sums of both alternating series stay between 0 and 1.
constexpr Fixed256 SineSeries(const Fixed256& u) {
    const Fixed256 square = u * u;
    Fixed256 term = u;
    Fixed256 sum = u;
    for (std::uint64_t n = 1; !term.IsZero(); ++n) {
        term = (term * square).DividedBy((2 * n) * (2 * n + 1));
        sum = n % 2 == 1 ? sum - term : sum + term;
    }
    return sum;
}

constexpr Fixed256 CosineSeries(const Fixed256& u) {
    const Fixed256 square = u * u;
    Fixed256 term = Fixed256::One();
    Fixed256 sum = term;
    for (std::uint64_t n = 1; !term.IsZero(); ++n) {
        term = (term * square).DividedBy((2 * n - 1) * (2 * n));
        sum = n % 2 == 1 ? sum - term : sum + term;
    }
    return sum;
}

}  // namespace merivo::wide_fixed_point
