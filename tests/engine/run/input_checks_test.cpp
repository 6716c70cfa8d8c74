/*
 * Checks which input fault stops a task and how it is reported. Every case of one table is tried
 * in two ways: RunTask works on a recording view whose event list shows what the window would be
 * told, and FirstFailedInputCheck judges the fields alone, with no run. Both must name the same
 * message and control. The last test goes through a full run to show that differently composed
 * spellings of a name lead to the same result.
 */
#include "engine/run/input_checks.h"

#include <map>
#include <string>

#include <gtest/gtest.h>

#include "merivo/task.h"
#include "merivo/task_fields.h"
#include "recording_view.h"

namespace merivo {
namespace {

using testing_support::RecordingView;

// One faulty input. Only the fields that matter are listed; the others keep the defaults of
// RecordingView. The expected event has the form error:message:control.
struct CheckCase {
    // Also becomes the last part of the test's name, so it must be unique and made of letters and
    // digits.
    const char* name;
    std::map<InputField, std::string> fields;
    // When false, the checks of both limits are skipped, which lets a case reach the later checks
    // of name characters with the limits still at zero.
    bool limitsKnown;
    const char* expectedEvent;
    // GoogleTest finds this by argument-dependent lookup and prints the case's name in place of
    // its raw bytes.
    friend void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.name; }
};

class InputChecksTest : public testing::TestWithParam<CheckCase> {};

TEST_P(InputChecksTest, FirstFailedCheckReportsAndEndsTheRun) {
    const auto& c = GetParam();
    RecordingView view;
    view.limitsKnown = c.limitsKnown;
    for (const auto& [field, text] : c.fields) view.fields[field] = text;
    // These results of an earlier run must survive, since a failed check ends the run before any
    // output is written.
    view.defectsText = "old";
    view.meanText = "old mean";
    RunTask(view);
    // Must be an ASSERT, because the three indexed reads below would run past the end of a shorter
    // list.
    ASSERT_GE(view.events.size(), 3u);
    // Both lists are cleared before the checks, so even a refused run empties them.
    EXPECT_EQ(view.events[0], "clear settled");
    EXPECT_EQ(view.events[1], "clear studied");
    EXPECT_EQ(view.events[2], c.expectedEvent);
    EXPECT_EQ(view.events.size(), 3u) << "nothing may follow a failed check";
    EXPECT_EQ(view.defectsText, "old");
    EXPECT_EQ(view.meanText, "old mean");
}

// The same check found without a run, from the fields alone.
TEST_P(InputChecksTest, TheFieldsAloneNameTheSameCheck) {
    const auto& c = GetParam();
    RecordingView view;
    view.limitsKnown = c.limitsKnown;
    for (const auto& [field, text] : c.fields) view.fields[field] = text;
    const std::optional<FailedInputCheck> failed = FirstFailedInputCheck(ReadTaskFields(view));
    ASSERT_TRUE(failed.has_value());
    // The failed check names a field while the recorded event names a control, so this map
    // translates one to the other. A field absent from it would make at() throw.
    static const std::map<InputField, std::string> kNames = {
        {InputField::Surname, "Edit1"},       {InputField::FirstName, "Edit2"},
        {InputField::Patronymic, "Edit3"},    {InputField::NominalValue, "Edit4"},
        {InputField::UpperPercent, "Edit5"},  {InputField::LowerPercent, "Edit6"},
        {InputField::DefectPercent, "Edit7"}, {InputField::MeasurementCount, "Edit8"}};
    EXPECT_EQ("error:" + failed->message + ":" + kNames.at(failed->field), c.expectedEvent);
}

TEST(FirstFailedInputCheck, NothingWhenEveryCheckPasses) {
    RecordingView view;
    // Equal limits are accepted; the checks only refuse zero. With the limits unknown, the zero
    // set below passes too.
    view.fields[InputField::UpperPercent] = "10";
    view.fields[InputField::LowerPercent] = "10";
    EXPECT_FALSE(FirstFailedInputCheck(ReadTaskFields(view)).has_value());
    view.fields[InputField::UpperPercent] = "0";
    view.limitsKnown = false;  // the limits are not read then
    EXPECT_FALSE(FirstFailedInputCheck(ReadTaskFields(view)).has_value());
}

using F = InputField;
// Several cases carry two faults to fix the order. Both numbers are parsed before the surname is
// looked at, an empty surname comes before an empty first name, and the upper limit before the
// lower. "Defaults" fails on the upper limit, so both limits start at zero. The count "$10" is
// hexadecimal for 16 and so falls under 50. Blank names count as filled. Characters outside
// Windows-1251 come last: the mark on "ч" stays because that pair has no composed form.
INSTANTIATE_TEST_SUITE_P(
    Checks, InputChecksTest,
    testing::Values(
        CheckCase{"Defaults", {}, true, "error:Верхняя граница по ТЗ нулевая. Введите границу отличную от нуля:Edit5"},
        CheckCase{"NominalBeforeSurname",
                  {{F::NominalValue, "x"}, {F::Surname, ""}},
                  true,
                  "error:Не корректно введено номинальное значение.:Edit4"},
        CheckCase{"NominalWithFraction",
                  {{F::NominalValue, "5,5"}},
                  true,
                  "error:Не корректно введено номинальное значение.:Edit4"},
        CheckCase{"CountNotANumber",
                  {{F::MeasurementCount, "abc"}, {F::Surname, ""}},
                  true,
                  "error:Не корректно введено количество измерений.:Edit8"},
        CheckCase{
            "CountEmpty", {{F::MeasurementCount, ""}}, true, "error:Не корректно введено количество измерений.:Edit8"},
        CheckCase{"SurnameEmpty", {{F::Surname, ""}, {F::FirstName, ""}}, true, "error:Поле <Фамилия> пустое:Edit1"},
        CheckCase{"FirstNameEmpty", {{F::FirstName, ""}}, true, "error:Поле <Имя> пустое:Edit2"},
        CheckCase{"PatronymicEmpty", {{F::Patronymic, ""}}, true, "error:Поле <Отчество> пустое:Edit3"},
        CheckCase{"Count49",
                  {{F::MeasurementCount, "49"}},
                  true,
                  "error:Вы задали очень маленькое число измерений (менее 50).:Edit8"},
        CheckCase{"Count0",
                  {{F::MeasurementCount, "0"}},
                  true,
                  "error:Вы задали очень маленькое число измерений (менее 50).:Edit8"},
        CheckCase{"CountNegative",
                  {{F::MeasurementCount, "-5"}},
                  true,
                  "error:Вы задали очень маленькое число измерений (менее 50).:Edit8"},
        CheckCase{"CountHexSmall",
                  {{F::MeasurementCount, "$10"}},
                  true,
                  "error:Вы задали очень маленькое число измерений (менее 50).:Edit8"},
        CheckCase{"LowerZero",
                  {{F::UpperPercent, "10"}},
                  true,
                  "error:Нижняя граница по ТЗ нулевая. Введите границу отличную от нуля:Edit6"},
        CheckCase{"BlankNamesPassThenUpperZero",
                  {{F::Surname, " "}, {F::FirstName, "  "}, {F::Patronymic, " "}},
                  true,
                  "error:Верхняя граница по ТЗ нулевая. Введите границу отличную от нуля:Edit5"},
        // A name character that Windows-1251 cannot hold, after every other check.
        CheckCase{"SurnameOutsideWindows1251",
                  {{F::Surname, "Иванов😀"}},
                  false,
                  "error:Поле <Фамилия> содержит символ «😀» (U+1F600), которого нет в кодировке Windows-1251:Edit1"},
        CheckCase{"FirstNameOutsideWindows1251",
                  {{F::FirstName, "Seán"}, {F::Patronymic, "Ω"}},
                  false,
                  "error:Поле <Имя> содержит символ «á» (U+00E1), которого нет в кодировке Windows-1251:Edit2"},
        CheckCase{"PatronymicOutsideWindows1251",
                  {{F::Patronymic, "Иванович\u0301"}},
                  false,
                  "error:Поле <Отчество> содержит символ «\u0301» (U+0301), которого нет в кодировке "
                  "Windows-1251:Edit3"},
        CheckCase{"TheEightChecksComeFirst",
                  {{F::Surname, "Иванов😀"}, {F::MeasurementCount, "10"}},
                  false,
                  "error:Вы задали очень маленькое число измерений (менее 50).:Edit8"}),
    [](const auto& info) { return info.param.name; });

// A name typed with a letter and its mark as two characters is the name
// typed composed: the same seed, and no mark left over to refuse.
TEST(NameCharacters, ANameIsTakenInNormalFormC) {
    // The settled list, which the seed decides.
    const auto settledOf = [](const std::string& surname) {
        RecordingView view;
        // Without this the zero limits would end the run before anything settled, and the empty
        // lists would compare equal whatever the names.
        view.limitsKnown = false;
        view.fields[InputField::Surname] = surname;
        // 50 is the smallest count the checks let through.
        view.fields[InputField::MeasurementCount] = "50";
        RunTask(view);
        return view.settled;
    };
    const auto composed = settledOf("\u0419\u0451\u0436");
    // One settled value per measurement, which shows that the run really took place.
    EXPECT_EQ(composed.size(), 50u);
    // The same three letters with two of them decomposed: U+0418 U+0306 composes to U+0419, and
    // U+0435 U+0308 to U+0451.
    EXPECT_EQ(settledOf("\u0418\u0306\u0435\u0308\u0436"), composed);
    // Leaving the mark off the first letter makes another name, and its different list shows that
    // the equality above depends on the name.
    EXPECT_NE(settledOf("\u0418\u0451\u0436"), composed);
}

}  // namespace
}  // namespace merivo
