#include <array>
#include <string>

#include "engine/roster/delimited_text.h"
#include "merivo/control_operation.h"
#include "merivo/number_text.h"
#include "merivo/roster.h"
#include "merivo/window_text.h"

namespace merivo {
namespace {

// A cell that the window takes from a spin button or a radio button, which
// hold only the whole numbers of their range.
struct ChoiceCell {
    const std::optional<std::string>& cell;
    int minimum;
    int maximum;
    const char* message;
};

}  // namespace

std::variant<TaskFields, std::string> StudentFields(const RosterRow& row, const TaskFields& classFields) {
    TaskFields fields = classFields;
    fields.surname = row.surname;
    fields.firstName = row.firstName;
    fields.patronymic = row.patronymic;
    if (row.nominal) fields.nominal = *row.nominal;
    if (row.count) fields.count = *row.count;

    const std::array<ChoiceCell, 4> choices = {{
        {row.upperPercent, 0, 100,
         MERIVO_WINDOW_TEXT("Не корректно введена верхняя граница по ТЗ (нужно целое число от 0 до 100).")},
        {row.lowerPercent, 0, 100,
         MERIVO_WINDOW_TEXT("Не корректно введена нижняя граница по ТЗ (нужно целое число от 0 до 100).")},
        {row.defectPercent, 0, 100,
         MERIVO_WINDOW_TEXT("Не корректно введён процент брака (нужно целое число от 0 до 100).")},
        {row.operation, ControlOperationNumber::First().Number(), ControlOperationNumber::Last().Number(),
         kControlOperationCellMessage},
    }};
    std::array<int, 4> values = {};
    for (std::size_t k = 0; k < choices.size(); ++k) {
        if (!choices[k].cell) continue;
        const auto value = TryReadWholeNumber(TrimBlanks(*choices[k].cell));
        if (!value || *value < choices[k].minimum || *value > choices[k].maximum)
            return std::string(choices[k].message);
        values[k] = *value;
    }
    // The buttons show their value in plain digits, whatever the cell's form.
    if (row.upperPercent) fields.upperPercent = std::to_string(values[0]);
    if (row.lowerPercent) fields.lowerPercent = std::to_string(values[1]);
    if (row.defectPercent) fields.defectPercent = std::to_string(values[2]);
    if (row.operation) fields.controlOperation = *ControlOperationNumber::Of(values[3]);
    return fields;
}

}  // namespace merivo
