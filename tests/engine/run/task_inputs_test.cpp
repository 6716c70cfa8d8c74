#include "merivo/task_inputs.h"

#include <set>
#include <string>

#include <gtest/gtest.h>

namespace merivo {
namespace {

// A row copied from another and left half changed shows as a name, an
// option, a column or a field that two inputs share.
TEST(TaskInputs, NoTwoInputsShareAFieldAnOptionAColumnOrAKey) {
    std::set<InputField> fields;
    std::set<std::string> options, names, englishNames, keys;
    for (const TaskInputDefinition& input : kTaskInputs) {
        if (input.field) {
            EXPECT_TRUE(fields.insert(*input.field).second) << input.option;
        }
        EXPECT_TRUE(options.insert(std::string(input.option)).second) << input.option;
        EXPECT_TRUE(names.insert(input.name).second) << input.option;
        if (InRoster(input)) {
            EXPECT_TRUE(englishNames.insert(std::string(input.englishName)).second) << input.option;
        }
        EXPECT_TRUE(keys.insert(std::string(input.answerKey)).second) << input.option;
        EXPECT_TRUE(input.option.starts_with("--")) << input.option;
    }
    // Every edit field of the input tab is some input's.
    EXPECT_EQ(fields.size(), 8u);
}

// What a reading needs of its row: a field to hold the text, a message for a
// cell it refuses (a roster's yes or no for the check box among them), a value
// for an option that is not a flag.
TEST(TaskInputs, EachReadingHasWhatItNeeds) {
    for (const TaskInputDefinition& input : kTaskInputs) {
        const bool choice = input.reading == InputReading::Percent || input.reading == InputReading::Operation;
        const bool text = input.reading == InputReading::Name || input.reading == InputReading::FieldText;
        EXPECT_EQ(input.field.has_value(), text || input.reading == InputReading::Percent) << input.option;
        const bool refusable =
            choice || input.reading == InputReading::Name || input.reading == InputReading::LimitsKnown;
        EXPECT_EQ(input.cellMessage != nullptr, refusable && InRoster(input)) << input.option;
        EXPECT_EQ(input.optionValue.empty(), input.reading == InputReading::LimitsKnown) << input.option;
        if (input.onlyWithKnownLimits) {
            EXPECT_EQ(input.reading, InputReading::Percent) << input.option;
        }
    }
}

TEST(TaskInputs, DefinitionOfAFieldIsTheInputThatHoldsIt) {
    for (const TaskInputDefinition& input : kTaskInputs) {
        EXPECT_EQ(&DefinitionOf(input.input), &input);
        if (input.field) {
            EXPECT_EQ(&DefinitionOf(*input.field), &input);
        }
    }
}

}  // namespace
}  // namespace merivo
