/*
 * Checks the portable extended arithmetic against the x87 unit by running the same operations on
 * both and comparing the result bits and the faults raised. For each pair, the generators draw
 * operands that lean towards the edges of rounding and range; every operation then runs once per
 * side, each side clearing and reading its own flags, and the two outcomes are compared, counted
 * and, for the first differences, described. One seeded generator serves all the draws, so a seed
 * gives the same operands again, while adding or removing a draw changes the cases after it.
 */
#include "engine/fpu/soft_arithmetic_comparison.h"

#include <algorithm>
#include <bit>
#include <cfenv>
#include <cstdio>
#include <random>

#include "engine/fpu/floating_point_environment.h"
#include "engine/fpu/soft_extended.h"
#include "engine/fpu/soft_fault_flags.h"
#include "engine/fpu/x87_extended.h"

namespace merivo {
namespace {

constexpr int kBias = ExtendedBits::kExponentBias;

// --- The operands.

// A significand with its integer bit: all 64 bits random, or only the bits
// down to one of the roundings' places with the bits around that place set
// just so (exact values, ties and their neighbours).
std::uint64_t RandomSignificand(std::mt19937_64& random) {
    const std::uint64_t bits = random() | ExtendedBits::kIntegerBit;
    switch (random() % 6) {
        case 0:
        case 1: return bits;
        default: {
            static constexpr int kPlaces[] = {64, 53, 24, 12, 2};
            const int kept = kPlaces[random() % 5];
            // With 53 kept bits the mask clears the low 11; bit 10 below is then half a unit of a
            // double's last place, and bit 9 a quarter. 64 is tested apart because shifting a
            // 64-bit value by 64 is undefined.
            std::uint64_t significand = kept >= 64 ? bits : bits & ~(~std::uint64_t{0} >> kept);
            // The bit just below the kept ones (a half) and maybe the one below it.
            if (kept < 64 && random() % 2 == 0) significand |= std::uint64_t{1} << (63 - kept);
            if (kept < 63 && random() % 4 == 0) significand |= std::uint64_t{1} << (62 - kept);
            // A lone lowest bit puts a value just above a tie, so a rounding that overlooks
            // far-off bits shows up.
            if (random() % 8 == 0) significand |= 1;
            return significand | ExtendedBits::kIntegerBit;
        }
    }
}

// A biased exponent about `base`: the same, a neighbour, or a few dozen away.
int ExponentNear(std::mt19937_64& random, int base) {
    int exponent = base;
    switch (random() % 4) {
        case 0: break;
        case 1: exponent += static_cast<int>(random() % 5) - 2; break;
        // From -70 to 70, about the width of a significand, so that the operands of a sum overlap
        // in part or just miss each other.
        case 2: exponent += static_cast<int>(random() % 141) - 70; break;
        default: exponent += static_cast<int>(random() % 4001) - 2000; break;
    }
    // The range of the normal numbers' exponents; zeros, denormals, infinities and NaNs come from
    // Special instead.
    return std::clamp(exponent, 1, 0x7FFE);
}

// Exponents where the formats' ranges end: the extended one's, and where a
// rounding to double or single overflows or gives a denormal.
int InterestingExponent(std::mt19937_64& random) {
    // The bias plus 128 is the first power of two beyond single's range, minus 149 single's
    // smallest denormal and minus 150 half of that; plus 1024, minus 1074 and minus 1075 are the
    // same for double. Plus 31 and plus 63 are the first powers of two too large for int32 and
    // int64.
    static constexpr int kEdges[] = {1,
                                     2,
                                     64,
                                     kBias,
                                     kBias - 1,
                                     0x7FFE,
                                     0x7FFD,
                                     kBias + 127,
                                     kBias + 128,
                                     kBias - 126,
                                     kBias - 149,
                                     kBias - 150,
                                     kBias + 1023,
                                     kBias + 1024,
                                     kBias - 1022,
                                     kBias - 1074,
                                     kBias - 1075,
                                     kBias + 63,
                                     kBias + 31,
                                     kBias + 30,
                                     kBias + 62};
    const int edge = kEdges[random() % std::size(kEdges)];
    return std::clamp(edge + static_cast<int>(random() % 5) - 2, 1, 0x7FFE);
}

ExtendedBits Special(std::mt19937_64& random) {
    const auto sign = static_cast<std::uint16_t>(random() % 2 == 0 ? 0 : ExtendedBits::kSignBit);
    switch (random() % 5) {
        case 0: return {0, sign};                                                               // a zero
        // The shift clears the integer bit, and the lowest bit keeps the significand from being
        // zero.
        case 1: return {random() >> 1 | 1, sign};                                               // a denormal
        case 2: return {ExtendedBits::kIntegerBit, static_cast<std::uint16_t>(sign | 0x7FFF)};  // an infinity
        case 3:
            return {(random() | ExtendedBits::kIntegerBit | ExtendedBits::kQuietBit),
                    static_cast<std::uint16_t>(sign | 0x7FFF)};
        default: {  // a signalling NaN
            // The lowest bit keeps the payload from being empty: with the quiet bit clear as well,
            // the pattern would be an infinity's.
            const std::uint64_t payload = (random() & ~ExtendedBits::kQuietBit) | 1;
            return {payload | ExtendedBits::kIntegerBit, static_cast<std::uint16_t>(sign | 0x7FFF)};
        }
    }
}

// Of sixteen draws one is a special value, two lie near the end of a range and thirteen near
// `base`. Braces evaluate from left to right, so the significand is drawn before the exponent with
// every compiler.
ExtendedBits Operand(std::mt19937_64& random, int base) {
    const auto sign = static_cast<std::uint16_t>(random() % 2 == 0 ? 0 : ExtendedBits::kSignBit);
    switch (random() % 16) {
        case 0: return Special(random);
        case 1:
        case 2: return {RandomSignificand(random), static_cast<std::uint16_t>(sign | InterestingExponent(random))};
        default: return {RandomSignificand(random), static_cast<std::uint16_t>(sign | ExponentNear(random, base))};
    }
}

// One base in four comes from the whole normal range, 1 to 0x7FFE; the others lie within 80 of the
// bias, where results mostly stay in range and rounding is what gets tested.
int BaseExponent(std::mt19937_64& random) {
    if (random() % 4 == 0) return 1 + static_cast<int>(random() % 0x7FFE);
    return kBias + static_cast<int>(random() % 161) - 80;
}

// --- The unit's side, out of line so that nothing is computed ahead.

int UnitFaults() { return std::fetestexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW); }

// Translates the portable flags into the FE_* bits, so that the faults of both sides compare as
// plain numbers; other kinds of flags are left out on both sides.
unsigned SoftFaultsAsUnit() {
    const unsigned raised = RaisedSoftFaults();
    return ((raised & kSoftInvalid) != 0 ? FE_INVALID : 0) | ((raised & kSoftDivisionByZero) != 0 ? FE_DIVBYZERO : 0) |
           ((raised & kSoftOverflow) != 0 ? FE_OVERFLOW : 0);
}

// An operation's result as bits, with the faults it raised.
struct Outcome {
    // The significand, or the whole result of a comparison or a conversion; `high` then stays
    // zero.
    std::uint64_t low = 0;
    std::uint64_t high = 0;
    unsigned faults = 0;

    // Equality goes by bits, so the sign of a zero and the payload of a NaN count too, which a
    // comparison of values would miss.
    friend bool operator==(const Outcome&, const Outcome&) = default;
};

Outcome Of(const ExtendedBits& bits) { return {bits.significand, bits.signAndExponent, 0}; }

// The operation returns its outcome with no faults set; they are filled in here, from the flags
// raised between the clearing and the reading.
template <class Operation>
Outcome OnUnit(Operation&& operation) {
    std::feclearexcept(FE_ALL_EXCEPT);
    Outcome outcome = operation();
    outcome.faults = static_cast<unsigned>(UnitFaults());
    return outcome;
}

template <class Operation>
Outcome InSoftware(Operation&& operation) {
    ClearSoftFaults();
    Outcome outcome = operation();
    outcome.faults = SoftFaultsAsUnit();
    return outcome;
}

// Keeps the compiler from computing with a value ahead of the flags' clearing.
template <class T>
T Opaque(T value) {
    // The empty instruction claims to read and change the value in memory, so the compiler has to
    // treat it as unknown afterwards and cannot fold the operation into a constant.
    __asm__ volatile("" : "+m"(value));
    return value;
}

std::string Hex(const ExtendedBits& bits) {
    char text[40];
    std::snprintf(text, sizeof text, "%04x:%016llx", static_cast<unsigned>(bits.signAndExponent),
                  static_cast<unsigned long long>(bits.significand));
    return text;
}

std::string Describe(const Outcome& outcome) {
    char text[80];
    std::snprintf(text, sizeof text, "%04llx:%016llx faults %x", static_cast<unsigned long long>(outcome.high),
                  static_cast<unsigned long long>(outcome.low), outcome.faults);
    return text;
}

class Comparison {
public:
    explicit Comparison(SoftArithmeticComparison& result) : result_(result) {}

    void Check(const char* operation, const ExtendedBits& a, const ExtendedBits& b, const Outcome& unit,
               const Outcome& soft) {
        ++result_.operations;
        if (unit == soft) return;
        ++result_.differences;
        // The count above takes in every difference; only the texts stop at 20, so a broken
        // operation does not fill memory with reports.
        if (result_.firstDifferences.size() < 20) {
            result_.firstDifferences.push_back(std::string(operation) + " " + Hex(a) + " " + Hex(b) + ": unit " +
                                               Describe(unit) + ", portable " + Describe(soft));
        }
    }

private:
    SoftArithmeticComparison& result_;
};

// The operands are built inside the measured callables, after the flags are cleared, so a fault
// raised in building them counts as well, on both sides alike.
template <class Binary, class SoftBinary>
void CheckBinary(Comparison& comparison, const char* name, const ExtendedBits& a, const ExtendedBits& b,
                 Binary unitOperation, SoftBinary softOperation) {
    const Outcome unit = OnUnit(
        [&] { return Of(unitOperation(Opaque(X87Extended::FromBits(a)), Opaque(X87Extended::FromBits(b))).Bits()); });
    const Outcome soft =
        InSoftware([&] { return Of(softOperation(SoftExtended::FromBits(a), SoftExtended::FromBits(b)).Bits()); });
    comparison.Check(name, a, b, unit, soft);
}

// The answer is stored as 1 or 0, so an operand that is a NaN is checked both by the answer and by
// the faults it raises.
template <class Compare>
void CheckComparison(Comparison& comparison, const char* name, const ExtendedBits& a, const ExtendedBits& b,
                     Compare compare) {
    const Outcome unit = OnUnit([&] {
        return Outcome{compare(Opaque(X87Extended::FromBits(a)), Opaque(X87Extended::FromBits(b))) ? 1u : 0u, 0, 0};
    });
    const Outcome soft = InSoftware([&] {
        return Outcome{compare(SoftExtended::FromBits(a), SoftExtended::FromBits(b)) ? 1u : 0u, 0, 0};
    });
    comparison.Check(name, a, b, unit, soft);
}

// The callables make the Outcome themselves because their result types differ. The operand is
// passed to Check twice, as its report prints two.
template <class Unary, class SoftUnary>
void CheckUnary(Comparison& comparison, const char* name, const ExtendedBits& a, Unary unitOperation,
                SoftUnary softOperation) {
    const Outcome unit = OnUnit([&] { return unitOperation(Opaque(X87Extended::FromBits(a))); });
    const Outcome soft = InSoftware([&] { return softOperation(SoftExtended::FromBits(a)); });
    comparison.Check(name, a, a, unit, soft);
}

void CompareOperations(Comparison& comparison, const ExtendedBits& a, const ExtendedBits& b, std::mt19937_64& random) {
    CheckBinary(
        comparison, "+", a, b, [](auto x, auto y) { return x + y; }, [](auto x, auto y) { return x + y; });
    CheckBinary(
        comparison, "-", a, b, [](auto x, auto y) { return x - y; }, [](auto x, auto y) { return x - y; });
    CheckBinary(
        comparison, "*", a, b, [](auto x, auto y) { return x * y; }, [](auto x, auto y) { return x * y; });
    CheckBinary(
        comparison, "/", a, b, [](auto x, auto y) { return x / y; }, [](auto x, auto y) { return x / y; });
    // One generic lambda serves both sides here, since each type brings its own operators.
    CheckComparison(comparison, "<", a, b, [](auto x, auto y) { return x < y; });
    CheckComparison(comparison, "<=", a, b, [](auto x, auto y) { return x <= y; });
    CheckComparison(comparison, "==", a, b, [](auto x, auto y) { return x == y; });
    CheckUnary(
        comparison, "to double", a,
        [](auto x) {
            return Outcome{std::bit_cast<std::uint64_t>(static_cast<double>(x)), 0, 0};
        },
        [](auto x) {
            return Outcome{std::bit_cast<std::uint64_t>(static_cast<double>(x)), 0, 0};
        });
    CheckUnary(
        comparison, "to single", a,
        [](auto x) {
            return Outcome{std::bit_cast<std::uint32_t>(static_cast<float>(x)), 0, 0};
        },
        [](auto x) {
            return Outcome{std::bit_cast<std::uint32_t>(static_cast<float>(x)), 0, 0};
        });
    CheckUnary(
        comparison, "to int64", a,
        [](auto x) {
            return Outcome{static_cast<std::uint64_t>(static_cast<std::int64_t>(x)), 0, 0};
        },
        [](auto x) {
            return Outcome{static_cast<std::uint64_t>(static_cast<std::int64_t>(x)), 0, 0};
        });
    CheckUnary(
        comparison, "to int32", a,
        [](auto x) {
            // Going through uint32 leaves the upper half zero for negative results too: -1 is
            // stored as 0xFFFFFFFF on both sides.
            return Outcome{static_cast<std::uint32_t>(static_cast<std::int32_t>(x)), 0, 0};
        },
        [](auto x) {
            return Outcome{static_cast<std::uint32_t>(static_cast<std::int32_t>(x)), 0, 0};
        });
    CheckUnary(
        comparison, "nearby integer", a, [](auto x) { return Of(NearbyInteger(x).Bits()); },
        [](auto x) { return Of(NearbyInteger(x).Bits()); });
    // Drawn once, outside the lambdas, so that both sides scale by the same power, from -150 to
    // 150.
    const int power = static_cast<int>(random() % 301) - 150;
    CheckUnary(
        comparison, "scale", a, [power](auto x) { return Of(ScaleByPowerOfTwo(x, power).Bits()); },
        [power](auto x) { return Of(ScaleByPowerOfTwo(x, power).Bits()); });
    // Loads of double and single values, from their bits.
    const std::uint64_t doubleBits = (a.significand >> 11) | (std::uint64_t{a.signAndExponent} << 48);
    // This is a bit pattern made from `a`, not its value: the double's exponent field takes the
    // upper 11 of the 15 exponent bits. For a = 1, 0x3FFF with only the integer bit set, it is
    // 0x3FFF000000000000, or 1.9375.
    const double asDouble = std::bit_cast<double>(doubleBits);
    const float asSingle = std::bit_cast<float>(static_cast<std::uint32_t>(doubleBits >> 32));
    // The two sides may be evaluated in either order, as each clears and reads its own flags.
    comparison.Check("from double", a, a, OnUnit([&] { return Of(X87Extended(Opaque(asDouble)).Bits()); }),
                     InSoftware([&] { return Of(SoftExtended(asDouble).Bits()); }));
    comparison.Check("from single", a, a, OnUnit([&] { return Of(X87Extended(Opaque(asSingle)).Bits()); }),
                     InSoftware([&] { return Of(SoftExtended(asSingle).Bits()); }));
    // Shifts of 0 to 63 give integers of every length; with no shift, a set top bit makes the
    // number negative.
    const auto whole = static_cast<std::int64_t>(a.significand >> (random() % 64));
    comparison.Check("from int64", a, a, OnUnit([&] { return Of(X87Extended(Opaque(whole)).Bits()); }),
                     InSoftware([&] { return Of(SoftExtended(whole).Bits()); }));
}

}  // namespace

SoftArithmeticComparison CompareSoftArithmetic(std::uint64_t seed, std::int64_t pairs) {
    // Holds for all the pairs: at another precision or rounding of the unit, correct portable
    // results would be counted as differences.
    const RunEnvironment unit;
    std::mt19937_64 random(seed);
    SoftArithmeticComparison result;
    Comparison comparison(result);
    for (std::int64_t k = 0; k < pairs; ++k) {
        const int base = BaseExponent(random);
        const ExtendedBits a = Operand(random, base);
        // One time in sixteen it is replaced below by `a` with its sign kept or flipped, so that
        // sums cancel to zero and comparisons meet equal values.
        ExtendedBits b = Operand(random, base);
        // Now and then the same magnitude, or the same value, on both sides.
        if (random() % 16 == 0)
            b = {a.significand,
                 static_cast<std::uint16_t>(a.signAndExponent ^ (random() % 2 == 0 ? 0 : ExtendedBits::kSignBit))};
        CompareOperations(comparison, a, b, random);
    }
    ClearSoftFaults();
    return result;
}

}  // namespace merivo
