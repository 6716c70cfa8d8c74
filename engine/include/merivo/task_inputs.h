#pragma once

// The inputs of a task, each described once: where the window holds it, the
// command line's option, a roster's column, the answer key's column, and how
// a text of it is read. The option reader, the roster's columns, the answer
// key's columns and the window's list of fields are made from this table.

#include <array>
#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string_view>

#include "merivo/control_operation.h"
#include "merivo/task.h"
#include "merivo/window_text.h"

namespace merivo {

// The inputs' texts, first in the namespace: lupdate takes the engine's
// context for them only there (neither inside the table's initializer nor
// after a declaration of a std:: type).
inline constexpr char kSurnameText[] = MERIVO_WINDOW_TEXT("Фамилия");
inline constexpr char kFirstNameText[] = MERIVO_WINDOW_TEXT("Имя");
inline constexpr char kPatronymicText[] = MERIVO_WINDOW_TEXT("Отчество");
inline constexpr char kNominalText[] = MERIVO_WINDOW_TEXT("Номинал");
inline constexpr char kLimitsKnownText[] = MERIVO_WINDOW_TEXT("Границы известны");
inline constexpr char kUpperPercentText[] = MERIVO_WINDOW_TEXT("Верхний допуск");
inline constexpr char kLowerPercentText[] = MERIVO_WINDOW_TEXT("Нижний допуск");
inline constexpr char kDefectPercentText[] = MERIVO_WINDOW_TEXT("Брак");
inline constexpr char kCountText[] = MERIVO_WINDOW_TEXT("Количество");
inline constexpr char kOperationText[] = MERIVO_WINDOW_TEXT("Операция");
inline constexpr char kSurnameCellMessage[] = MERIVO_WINDOW_TEXT(
    "В ячейке «Фамилия» табуляция, перевод строки или другой управляющий символ: в поле окна такую фамилию не ввести.");
inline constexpr char kFirstNameCellMessage[] = MERIVO_WINDOW_TEXT(
    "В ячейке «Имя» табуляция, перевод строки или другой управляющий символ: в поле окна такое имя не ввести.");
inline constexpr char kPatronymicCellMessage[] = MERIVO_WINDOW_TEXT(
    "В ячейке «Отчество» табуляция, перевод строки или другой управляющий символ: в поле окна такое отчество не "
    "ввести.");
inline constexpr char kUpperPercentCellMessage[] =
    MERIVO_WINDOW_TEXT("Не корректно введена верхняя граница по ТЗ (нужно целое число от 0 до 100).");
inline constexpr char kLowerPercentCellMessage[] =
    MERIVO_WINDOW_TEXT("Не корректно введена нижняя граница по ТЗ (нужно целое число от 0 до 100).");
inline constexpr char kDefectPercentCellMessage[] =
    MERIVO_WINDOW_TEXT("Не корректно введён процент брака (нужно целое число от 0 до 100).");
inline constexpr char kLimitsKnownCellMessage[] =
    MERIVO_WINDOW_TEXT("Не корректно введено, известны ли границы (нужно «да» или «нет», yes или no, 1 или 0).");
inline constexpr char kOneLimitOnlyMessage[] =
    MERIVO_WINDOW_TEXT("Задан только один допуск: нужны оба, верхний и нижний, или ни одного.");
inline constexpr char kLimitsOfUnknownLimitsMessage[] =
    MERIVO_WINDOW_TEXT("Допуски заданы, а в ячейке «Границы известны» стоит «нет»: оставьте одно из двух.");

// In the order of the task's parameters, which the answer key keeps.
enum class TaskInput {
    Surname,
    FirstName,
    Patronymic,
    Nominal,
    LimitsKnown,
    UpperPercent,
    LowerPercent,
    DefectPercent,
    Count,
    Operation,
};

// How the input's text is read where it comes as a text of its own (an
// option's value, a roster's cell).
enum class InputReading {
    Name,         // as it is; the run's check refuses an empty one
    FieldText,    // as it is, read by the run exactly as the window's field
    LimitsKnown,  // the check box: an option that says the limits are not known; a roster's yes or no
    Percent,      // a whole number from kLeastPercent to kGreatestPercent, as a spin button holds
    Operation,    // the number of a control operation, as a radio button gives it
};

// The range of a spin button's percentage.
inline constexpr int kLeastPercent = 0;
inline constexpr int kGreatestPercent = 100;

struct TaskInputDefinition {
    TaskInput input;
    // Its edit field on the input tab; nothing for the check box and the radio buttons.
    std::optional<InputField> field;
    std::string_view option;       // the command line's
    std::string_view optionValue;  // what the option's value is called in the help; empty for a flag
    // Its name in Russian: a roster's header and the answer key's column.
    const char* name;
    // A roster's header in English, or empty when a roster has no such column.
    std::string_view englishName;
    std::string_view answerKey;  // in the answer key's JSON
    InputReading reading;
    // Read only when the limits are known (the window hides its field otherwise).
    bool onlyWithKnownLimits;
    // The message of a roster's cell that the reading refuses (a name with a
    // character no field holds, a percentage or an operation that no spin
    // button or radio button holds); nothing where the run's own input checks
    // read the text.
    const char* cellMessage;
};

inline constexpr std::size_t kTaskInputCount = 10;

inline constexpr std::array<TaskInputDefinition, kTaskInputCount> kTaskInputs = {{
    {TaskInput::Surname, InputField::Surname, "--surname", "TEXT", kSurnameText, "Surname", "surname",
     InputReading::Name, false, kSurnameCellMessage},
    {TaskInput::FirstName, InputField::FirstName, "--first-name", "TEXT", kFirstNameText, "First name", "first_name",
     InputReading::Name, false, kFirstNameCellMessage},
    {TaskInput::Patronymic, InputField::Patronymic, "--patronymic", "TEXT", kPatronymicText, "Patronymic", "patronymic",
     InputReading::Name, false, kPatronymicCellMessage},
    {TaskInput::Nominal, InputField::NominalValue, "--nominal", "TEXT", kNominalText, "Nominal", "nominal",
     InputReading::FieldText, false, nullptr},
    {TaskInput::LimitsKnown, std::nullopt, "--default-limits", "", kLimitsKnownText, "Limits known", "limits_known",
     InputReading::LimitsKnown, false, kLimitsKnownCellMessage},
    {TaskInput::UpperPercent, InputField::UpperPercent, "--upper", "PCT", kUpperPercentText, "Upper", "upper_percent",
     InputReading::Percent, true, kUpperPercentCellMessage},
    {TaskInput::LowerPercent, InputField::LowerPercent, "--lower", "PCT", kLowerPercentText, "Lower", "lower_percent",
     InputReading::Percent, true, kLowerPercentCellMessage},
    {TaskInput::DefectPercent, InputField::DefectPercent, "--defects", "PCT", kDefectPercentText, "Defects",
     "defect_percent", InputReading::Percent, false, kDefectPercentCellMessage},
    {TaskInput::Count, InputField::MeasurementCount, "--count", "TEXT", kCountText, "Count", "count",
     InputReading::FieldText, false, nullptr},
    {TaskInput::Operation, std::nullopt, "--operation", "DIGIT", kOperationText, "Operation", "operation",
     InputReading::Operation, false, kControlOperationCellMessage},
}};

constexpr bool InTheOrderOfTaskInput(const auto& inputs) {
    for (std::size_t k = 0; k < inputs.size(); ++k) {
        if (inputs[k].input != static_cast<TaskInput>(k)) return false;
    }
    return true;
}
static_assert(InTheOrderOfTaskInput(kTaskInputs), "the table holds each input at the place of its TaskInput");

constexpr const TaskInputDefinition& DefinitionOf(TaskInput input) {
    return kTaskInputs[static_cast<std::size_t>(input)];
}

// The input of an edit field.
constexpr const TaskInputDefinition& DefinitionOf(InputField field) {
    for (const TaskInputDefinition& definition : kTaskInputs) {
        if (definition.field == field) return definition;
    }
    throw std::logic_error("an input field that no task input has");
}

// A roster's columns are the inputs with an English name; the names are the
// ones a roster must have.
constexpr bool InRoster(const TaskInputDefinition& definition) { return !definition.englishName.empty(); }
constexpr bool RequiredInRoster(const TaskInputDefinition& definition) {
    return definition.reading == InputReading::Name;
}

}  // namespace merivo
