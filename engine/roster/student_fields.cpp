#include <array>
#include <string>
#include <string_view>
#include <utility>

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

// Whether a name holds what no field of the window can: a tab, a line break
// (LF, CR, NEL, the line and paragraph separators) or another control
// character (C0, DEL, C1). The fields leave such characters out or cut the
// text there, so no student could type the name that gives such a seed.
bool HoldsWhatNoFieldCan(std::string_view name) {
    for (std::size_t k = 0; k < name.size(); ++k) {
        const auto byte = static_cast<unsigned char>(name[k]);
        if (byte < 0x20 || byte == 0x7F) return true;
        const auto next = k + 1 < name.size() ? static_cast<unsigned char>(name[k + 1]) : 0u;
        if (byte == 0xC2 && next >= 0x80 && next <= 0x9F) return true;  // U+0080 .. U+009F
        if (byte == 0xE2 && next == 0x80 && k + 2 < name.size()) {
            const auto last = static_cast<unsigned char>(name[k + 2]);
            if (last == 0xA8 || last == 0xA9) return true;  // U+2028, U+2029
        }
    }
    return false;
}

}  // namespace

std::variant<TaskFields, std::string> StudentFields(const RosterRow& row, const TaskFields& classFields) {
    const std::array<std::pair<const std::string*, const char*>, 3> names = {{
        {&row.surname, MERIVO_WINDOW_TEXT("В ячейке «Фамилия» табуляция, перевод строки или другой управляющий "
                                          "символ: в поле окна такую фамилию не ввести.")},
        {&row.firstName, MERIVO_WINDOW_TEXT("В ячейке «Имя» табуляция, перевод строки или другой управляющий "
                                            "символ: в поле окна такое имя не ввести.")},
        {&row.patronymic, MERIVO_WINDOW_TEXT("В ячейке «Отчество» табуляция, перевод строки или другой управляющий "
                                             "символ: в поле окна такое отчество не ввести.")},
    }};
    for (const auto& [name, message] : names) {
        if (HoldsWhatNoFieldCan(*name)) return std::string(message);
    }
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
