#include <string>
#include <string_view>

#include "engine/roster/delimited_text.h"
#include "engine/text/letter_case.h"
#include "merivo/control_operation.h"
#include "merivo/number_text.h"
#include "merivo/roster.h"
#include "merivo/task_inputs.h"

namespace merivo {
namespace {

// A cell that the window takes from a spin button or a radio button, which
// hold only the whole numbers of their range: the number, or nothing.
std::optional<int> ChoiceOf(const TaskInputDefinition& input, const std::string& cell) {
    const auto value = TryReadWholeNumber(TrimBlanks(cell));
    if (!value) return std::nullopt;
    if (input.reading == InputReading::Percent) {
        if (*value < kLeastPercent || *value > kGreatestPercent) return std::nullopt;
        return *value;
    }
    if (!ControlOperationNumber::Of(*value)) return std::nullopt;
    return *value;
}

bool IsChoice(const TaskInputDefinition& input) {
    return input.reading == InputReading::Percent || input.reading == InputReading::Operation;
}

// A cell taken as the edit field's text: the inputs a window's edit field holds.
bool IsFieldText(const TaskInputDefinition& input) { return input.field.has_value() && !IsChoice(input); }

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

// A cell of the check box's column: yes or no, in either language, in any
// case; nothing for any other text.
std::optional<bool> YesOrNo(const std::string& cell) {
    const std::string word = LowerCaseText(TrimBlanks(cell));
    for (const char* yes : {"да", "yes", "1"}) {
        if (word == yes) return true;
    }
    for (const char* no : {"нет", "no", "0"}) {
        if (word == no) return false;
    }
    return std::nullopt;
}

// Whether the row's limits are known: its own word for it, else known when
// it gives both percentages, else the class's setting; or the row's message.
std::variant<bool, std::string> RowLimitsKnown(const RosterRow& row, bool classLimitsKnown) {
    const bool upper = row.upperPercent.has_value();
    const bool lower = row.lowerPercent.has_value();
    if (upper != lower) return std::string(kOneLimitOnlyMessage);
    std::optional<bool> stated;
    if (row.limitsKnown) {
        stated = YesOrNo(*row.limitsKnown);
        if (!stated) return std::string(kLimitsKnownCellMessage);
    }
    if (stated == false && upper) return std::string(kLimitsOfUnknownLimitsMessage);
    if (stated) return *stated;
    return upper || classLimitsKnown;
}

}  // namespace

std::variant<TaskFields, std::string> StudentFields(const RosterRow& row, const TaskFields& classFields) {
    if (!row.layoutMessage.empty()) return row.layoutMessage;
    for (const TaskInputDefinition& input : kTaskInputs) {
        if (RequiredInRoster(input) && HoldsWhatNoFieldCan(row.Name(input.input))) return input.cellMessage;
    }
    TaskFields fields = classFields;
    // The choices are read before any other cell is taken, so that the first
    // that no button holds gives the message.
    for (const TaskInputDefinition& input : kTaskInputs) {
        if (!InRoster(input) || !IsChoice(input)) continue;
        const std::optional<std::string>& cell = row.Cell(input.input);
        if (!cell) continue;
        const auto value = ChoiceOf(input, *cell);
        if (!value) return std::string(input.cellMessage);
        // The buttons show their value in plain digits, whatever the cell's form.
        if (input.reading == InputReading::Percent) fields.Text(*input.field) = std::to_string(*value);
        else fields.controlOperation = *ControlOperationNumber::Of(*value);
    }
    // The check box, from the row's word for it or its percentages.
    const auto limitsKnown = RowLimitsKnown(row, classFields.limitsKnown);
    if (const auto* message = std::get_if<std::string>(&limitsKnown)) return *message;
    fields.limitsKnown = std::get<bool>(limitsKnown);
    for (const TaskInputDefinition& input : kTaskInputs) {
        if (!InRoster(input) || !IsFieldText(input)) continue;
        if (RequiredInRoster(input)) {
            fields.Text(*input.field) = row.Name(input.input);
        } else if (const std::optional<std::string>& cell = row.Cell(input.input)) {
            fields.Text(*input.field) = *cell;
        }
    }
    return fields;
}

}  // namespace merivo
