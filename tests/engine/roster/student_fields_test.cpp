/*
 * Checks how StudentFields merges one roster row with the settings shared by the class: the result
 * is a variant holding either a complete TaskFields or the text of one message. Each test starts
 * from the same valid row and class settings, changes only the cells it is about, and looks at
 * which alternative came back. Both starting values are built afresh on each call, so no state
 * passes between cases. Where fields are expected, std::get throws on a message and so fails the
 * test.
 */
#include <string>
#include <variant>

#include <gtest/gtest.h>

#include "merivo/roster.h"
#include "support/control_operations.h"

namespace merivo {
namespace {

using testing_support::OperationNumbered;

TaskFields ClassFields() {
    TaskFields fields;
    // The surname must come from the row, so this text showing up in a result would mean the class
    // value had won.
    fields.surname = "не используется";
    fields.nominal = "5";
    fields.count = "100";
    fields.limitsKnown = true;
    // The two limits differ so that a result with upper and lower swapped would not pass.
    fields.upperPercent = "10";
    fields.lowerPercent = "20";
    fields.defectPercent = "3";
    fields.controlOperation = OperationNumbered(2);
    return fields;
}

// Only the number and the names are filled in. The cells for the settings stay without a value,
// which makes StudentFields fall back to the class settings, so a test assigns just the cells it
// wants to override.
RosterRow Row() {
    RosterRow row;
    row.rowNumber = 7;
    row.surname = "Заданов";
    row.firstName = "Варлам";
    // A lone blank is a valid patronymic here and has to reach the fields untrimmed.
    row.patronymic = " ";
    return row;
}

// The row gets `message` instead of its fields; `text` names the case.
void ExpectTheRowsMessage(const RosterRow& row, const char* message, const char* text) {
    const auto result = StudentFields(row, ClassFields());
    // A failed ASSERT returns from this helper only, before std::get could throw on the wrong
    // alternative, so the calling loop still goes on to its next case.
    ASSERT_TRUE(std::holds_alternative<std::string>(result)) << text;
    EXPECT_EQ(std::get<std::string>(result), message) << text;
}

TEST(StudentFields, EmptyCellsTakeTheClassSettingsAndNamesComeFromTheRow) {
    const auto fields = std::get<TaskFields>(StudentFields(Row(), ClassFields()));
    EXPECT_EQ(fields.surname, "Заданов");
    EXPECT_EQ(fields.firstName, "Варлам");
    EXPECT_EQ(fields.patronymic, " ");
    EXPECT_EQ(fields.nominal, "5");
    EXPECT_EQ(fields.count, "100");
    EXPECT_TRUE(fields.limitsKnown);
    EXPECT_EQ(fields.upperPercent, "10");
    EXPECT_EQ(fields.lowerPercent, "20");
    EXPECT_EQ(fields.defectPercent, "3");
    EXPECT_EQ(fields.controlOperation.Number(), 2);
}

TEST(StudentFields, CellsOverrideTheClassSettings) {
    RosterRow row = Row();
    // Free-text fields are passed on as typed, for the run's own checks.
    row.nominal = " -7";
    row.count = "0x40";
    // Button values show as their plain digits, as the spin buttons show them.
    row.upperPercent = "007";
    // The dollar sign marks hexadecimal, so $A comes out as 10, while the count above keeps its
    // 0x40 unconverted.
    row.lowerPercent = "$A";
    row.defectPercent = " 100 ";
    row.operation = "4";
    const auto fields = std::get<TaskFields>(StudentFields(row, ClassFields()));
    EXPECT_EQ(fields.nominal, " -7");
    EXPECT_EQ(fields.count, "0x40");
    EXPECT_EQ(fields.upperPercent, "7");
    EXPECT_EQ(fields.lowerPercent, "10");
    EXPECT_EQ(fields.defectPercent, "100");
    EXPECT_EQ(fields.controlOperation.Number(), 4);
}

TEST(StudentFields, ValuesNoButtonCanHoldGiveTheRowsMessage) {
    struct Case {
        // A pointer to member lets one loop fill a different cell in each case. Assigning text
        // through it also gives the optional a value, which turns off the fallback to the class
        // setting.
        std::optional<std::string> RosterRow::*cell;
        const char* text;
        const char* message;
    };
    const char* upper = "Не корректно введена верхняя граница по ТЗ (нужно целое число от 0 до 100).";
    const char* lower = "Не корректно введена нижняя граница по ТЗ (нужно целое число от 0 до 100).";
    const char* defects = "Не корректно введён процент брака (нужно целое число от 0 до 100).";
    const char* operation = "Не корректно введена контрольная операция (нужно 1, 2, 3 или 4).";
    // 101 and -1 lie just outside 0 to 100, and 0 and 5 just outside the operations 1 to 4. The
    // others are not plain whole numbers: 1e2 is refused although it equals 100.
    const Case cases[] = {
        {&RosterRow::upperPercent, "101", upper},    {&RosterRow::upperPercent, "-1", upper},
        {&RosterRow::upperPercent, "5,5", upper},    {&RosterRow::lowerPercent, "abc", lower},
        {&RosterRow::defectPercent, "1e2", defects}, {&RosterRow::operation, "0", operation},
        {&RosterRow::operation, "5", operation},     {&RosterRow::operation, "второй", operation},
    };
    for (const Case& c : cases) {
        RosterRow row = Row();
        row.*c.cell = c.text;
        ExpectTheRowsMessage(row, c.message, c.text);
    }
}

TEST(StudentFields, NamesNoFieldCanHoldGiveTheRowsMessage) {
    struct Case {
        // Name cells are plain strings rather than optionals, so the pointer type differs from the
        // one used for the settings.
        std::string RosterRow::*cell;
        const char* text;
        const char* message;
    };
    const char* surname =
        "В ячейке «Фамилия» табуляция, перевод строки или другой управляющий символ: в поле "
        "окна такую фамилию не ввести.";
    const char* firstName =
        "В ячейке «Имя» табуляция, перевод строки или другой управляющий символ: в поле окна "
        "такое имя не ввести.";
    const char* patronymic =
        "В ячейке «Отчество» табуляция, перевод строки или другой управляющий символ: в поле "
        "окна такое отчество не ввести.";
    // The controls beyond ASCII are spelled as UTF-8 bytes: C2 85 is U+0085 and E2 80 A8 is
    // U+2028. A Cyrillic letter may follow a hex escape directly, because it is no hex digit and
    // ends the escape.
    const Case cases[] = {
        {&RosterRow::surname, "Иванов\tИван", surname},
        {&RosterRow::surname, "Иванов\n", surname},
        {&RosterRow::firstName, "Иван\r\nИванович", firstName},
        {&RosterRow::firstName, "\x7FИван", firstName},
        {&RosterRow::patronymic, "Иванович\xC2\x85", patronymic},      // NEL
        {&RosterRow::patronymic, "Ивано\xE2\x80\xA8вич", patronymic},  // line separator
        {&RosterRow::patronymic, "\xC2\x9F", patronymic},              // the last C1 control
    };
    for (const Case& c : cases) {
        RosterRow row = Row();
        row.*c.cell = c.text;
        ExpectTheRowsMessage(row, c.message, c.text);
    }
    // Blanks at the ends, a no-break space, the € (U+20AC, E2 82 AC) and
    // the characters next to the separators are names a field can hold.
    for (const char* name : {" Иванов ", "Иван\xC2\xA0Иванович", "\xE2\x82\xAC", "\xE2\x80\xA7\xE2\x80\xAA"}) {
        RosterRow row = Row();
        // The euro sign contains the byte 82, which would pass for a C1 control if bytes were
        // tested singly, so the check has to work on decoded characters. The last name is U+2027
        // and U+202A, the neighbours of U+2028 and U+2029.
        row.surname = name;
        EXPECT_EQ(std::get<TaskFields>(StudentFields(row, ClassFields())).surname, name);
    }
}

TEST(StudentFields, TheFirstBadCellInFieldOrderIsReported) {
    // Three cells are bad at once and are assigned from last to first, so the expected message
    // shows that the order of the fields decides, not the order of assignment.
    RosterRow row = Row();
    row.operation = "9";
    row.defectPercent = "200";
    row.lowerPercent = "x";
    EXPECT_EQ(std::get<std::string>(StudentFields(row, ClassFields())),
              "Не корректно введена нижняя граница по ТЗ (нужно целое число от 0 до 100).");
    // Cells the file put in the wrong places are not read at all.
    row.layoutMessage = kCellsBeyondTheHeaderMessage;
    EXPECT_EQ(std::get<std::string>(StudentFields(row, ClassFields())), kCellsBeyondTheHeaderMessage);
}

}  // namespace
}  // namespace merivo
