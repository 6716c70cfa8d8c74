/*
 * Checks that the control operation type, its table and the message about a bad cell agree with
 * one another. The table is the reference: its numbers are read out once per test and compared
 * with what the type accepts and lists and with the digits in the message, so adding an operation
 * in only one place fails here.
 */
#include "merivo/control_operation.h"

#include <cctype>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace merivo {
namespace {

std::vector<int> TableNumbers() {
    std::vector<int> numbers;
    numbers.reserve(kControlOperations.size());
    for (const ControlOperationDefinition& operation : kControlOperations) numbers.push_back(operation.number);
    return numbers;
}

TEST(ControlOperationNumber, IsMadeOnlyFromTheNumbersOfTheTable) {
    for (const int number : TableNumbers()) {
        const auto operation = ControlOperationNumber::Of(number);
        ASSERT_TRUE(operation.has_value()) << number;
        EXPECT_EQ(operation->Number(), number);
        // Comparing addresses shows that the definition is the table's own entry, not a copy. It
        // also requires number n to stand at index n - 1.
        EXPECT_EQ(&operation->Definition(), &kControlOperations[static_cast<std::size_t>(number - 1)]);
    }
    // 0 and size + 1 are the nearest numbers outside the table. The 10 holds as a refusal only
    // while the table has fewer than ten entries.
    for (const int number : {0, -1, static_cast<int>(kControlOperations.size()) + 1, 10}) {
        EXPECT_FALSE(ControlOperationNumber::Of(number).has_value()) << number;
    }
}

TEST(ControlOperationNumber, AllOfThemInTheTablesOrderFromTheFirstToTheLast) {
    std::vector<int> all;
    for (const ControlOperationNumber operation : ControlOperationNumber::All()) all.push_back(operation.Number());
    EXPECT_EQ(all, TableNumbers());
    EXPECT_EQ(ControlOperationNumber::First().Number(), all.front());
    EXPECT_EQ(ControlOperationNumber::Last().Number(), all.back());
}

// The message is a fixed text for the window's translation: it must name
// exactly the operations the table has, in its order.
TEST(ControlOperationCellMessage, NamesEveryNumberOfTheTableAndNoOther) {
    std::vector<int> named;
    const std::string message = kControlOperationCellMessage;
    for (std::size_t at = 0; at < message.size(); ++at) {
        // The cast is needed because std::isdigit is undefined for negative values, which bytes of
        // non-ASCII UTF-8 text are where char is signed.
        if (!std::isdigit(static_cast<unsigned char>(message[at]))) continue;
        // Takes the whole run of digits, so that 12 would be read as twelve and not as 1 and 2.
        std::size_t end = at;
        while (end < message.size() && std::isdigit(static_cast<unsigned char>(message[end]))) ++end;
        named.push_back(std::stoi(message.substr(at, end - at)));
        // The loop's own increment then skips the character at end, which is known not to be a
        // digit.
        at = end;
    }
    EXPECT_EQ(named, TableNumbers()) << message;
}

}  // namespace
}  // namespace merivo
