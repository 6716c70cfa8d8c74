#pragma once

// The control operations, and everything that tells one from another, in one
// table. What the rest of the program knows of them (the numbers its readers
// accept, the help, the window's radio buttons) comes from here.

#include <array>
#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "merivo/window_text.h"

namespace merivo {

// The order into which a control operation arranges the studied series once
// its measurements are selected.
enum class ShapingPattern {
    AcceptanceOrder,  // left as the measurements were accepted
    RisingTrend,
    FallingTrend,
    LowHighBlocks,
};

// The phase constants that a control operation puts into the sample formula.
struct PhaseConstants {
    double firstFactor;  // c1
    double thirdFactor;  // c2
    double fifthFactor;  // c3
};

struct ControlOperationDefinition {
    int number;  // as the user chooses it, counted from 1 in the table's order
    PhaseConstants phase;
    ShapingPattern pattern;
    const char* caption;  // of its radio button
};

inline constexpr std::array<ControlOperationDefinition, 4> kControlOperations = {{
    {1, {0.01, 0.1, 0.001}, ShapingPattern::AcceptanceOrder, MERIVO_WINDOW_TEXT("1-я контрольная операция")},
    {2, {0.09, 0.1, 0.005}, ShapingPattern::RisingTrend, MERIVO_WINDOW_TEXT("2-я контрольная операция")},
    {3, {0.1, 0.01, 0.001}, ShapingPattern::FallingTrend, MERIVO_WINDOW_TEXT("3-я контрольная операция")},
    {4, {0.05, 0.03, 0.007}, ShapingPattern::LowHighBlocks, MERIVO_WINDOW_TEXT("4-я контрольная операция")},
}};

// A roster's cell names an operation by its number; this is the message for
// one that names none of the table's (a fixed text, so that the window can
// translate it; a test checks that it lists exactly the table's numbers).
inline constexpr char kControlOperationCellMessage[] =
    MERIVO_WINDOW_TEXT("Не корректно введена контрольная операция (нужно 1, 2, 3 или 4).");

// What the command line's help says of each pattern.
constexpr std::string_view ShapingPatternDescription(ShapingPattern pattern) {
    switch (pattern) {
        case ShapingPattern::AcceptanceOrder: return "the order of acceptance";
        case ShapingPattern::RisingTrend: return "a rising trend";
        case ShapingPattern::FallingTrend: return "a falling trend";
        case ShapingPattern::LowHighBlocks: return "low and high blocks";
    }
    throw std::logic_error("unknown shaping pattern");
}

constexpr bool NumberedFromOneInOrder(const auto& operations) {
    for (std::size_t k = 0; k < operations.size(); ++k) {
        if (operations[k].number != static_cast<int>(k) + 1) return false;
    }
    return true;
}
static_assert(NumberedFromOneInOrder(kControlOperations), "the operations are numbered 1, 2, ... in order");
// The command line and a roster's cell take the number as one digit.
static_assert(kControlOperations.size() <= 9, "an operation's number is one digit");

// One of the table's control operations: made from a number only when the
// table has an operation of that number, so that any other is refused where
// it is read and no later step meets it.
class ControlOperationNumber {
public:
    // The operation numbered `number`; nothing when the table has none.
    static constexpr std::optional<ControlOperationNumber> Of(int number) {
        if (number < First().Number() || number > Last().Number()) return std::nullopt;
        return ControlOperationNumber(number);
    }
    // The same for a number written in the code, which must be the table's.
    static consteval ControlOperationNumber Numbered(int number) {
        if (!Of(number)) throw std::logic_error("the table has no control operation of this number");
        return ControlOperationNumber(number);
    }
    static constexpr ControlOperationNumber First() {
        return ControlOperationNumber(kControlOperations.front().number);
    }
    static constexpr ControlOperationNumber Last() { return ControlOperationNumber(kControlOperations.back().number); }
    // Every operation of the table, in its order.
    static constexpr std::array<ControlOperationNumber, kControlOperations.size()> All() {
        return AllOf(std::make_index_sequence<kControlOperations.size()>());
    }

    constexpr int Number() const { return number_; }
    constexpr const ControlOperationDefinition& Definition() const {
        return kControlOperations[static_cast<std::size_t>(number_ - 1)];
    }

    friend constexpr bool operator==(ControlOperationNumber, ControlOperationNumber) = default;

private:
    constexpr explicit ControlOperationNumber(int number) : number_(number) {}
    template <std::size_t... Index>
    static constexpr std::array<ControlOperationNumber, sizeof...(Index)> AllOf(std::index_sequence<Index...>) {
        return {ControlOperationNumber(kControlOperations[Index].number)...};
    }

    int number_;
};

}  // namespace merivo
