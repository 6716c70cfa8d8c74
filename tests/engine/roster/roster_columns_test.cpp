/*
 * Checks that header names lead to the right roster column by walking the table of task inputs
 * itself, so an added input is tested without a change here.
 */
#include "engine/roster/roster_columns.h"

#include <cctype>
#include <string>

#include <gtest/gtest.h>

#include "merivo/task_inputs.h"

namespace merivo {
namespace {

TEST(RosterColumnNamed, EachInputsColumnByItsRussianOrEnglishNameInAnyCaseAndBlanksAround) {
    for (const TaskInputDefinition& input : kTaskInputs) {
        if (!InRoster(input)) {
            EXPECT_FALSE(RosterColumnNamed(input.name).has_value()) << input.name;
            continue;
        }
        EXPECT_EQ(RosterColumnNamed(input.name), input.input) << input.name;
        EXPECT_EQ(RosterColumnNamed(std::string(input.englishName)), input.input) << input.name;
        std::string upper(input.englishName);
        // The cast matters because toupper is undefined for a negative char.
        for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        EXPECT_EQ(RosterColumnNamed("  " + upper + " "), input.input) << input.name;
    }
}

}  // namespace
}  // namespace merivo
