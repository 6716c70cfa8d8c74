#include "merivo/task_fields.h"

#include <stdexcept>
#include <string>

namespace merivo {

std::string& TaskFields::Text(InputField field) {
    switch (field) {
        case InputField::Surname: return surname;
        case InputField::FirstName: return firstName;
        case InputField::Patronymic: return patronymic;
        case InputField::NominalValue: return nominal;
        case InputField::UpperPercent: return upperPercent;
        case InputField::LowerPercent: return lowerPercent;
        case InputField::DefectPercent: return defectPercent;
        case InputField::MeasurementCount: return count;
    }
    throw std::invalid_argument("unknown input field");
}

const std::string& TaskFields::Text(InputField field) const { return const_cast<TaskFields&>(*this).Text(field); }

std::string TaskFields::InputText(TaskInput input) const {
    const TaskInputDefinition& definition = DefinitionOf(input);
    if (definition.field) return Text(*definition.field);
    if (definition.reading == InputReading::Operation) return std::to_string(controlOperation.Number());
    throw std::invalid_argument("the check box's input has no text");
}

TaskFields ReadTaskFields(const TaskView& view) {
    TaskFields fields;
    for (const TaskInputDefinition& input : kTaskInputs) {
        if (input.field) {
            fields.Text(*input.field) = view.FieldText(*input.field);
        } else if (input.reading == InputReading::LimitsKnown) {
            fields.limitsKnown = view.LimitsKnown();
        } else if (input.reading == InputReading::Operation) {
            fields.controlOperation = view.ControlOperation();
        }
    }
    return fields;
}

}  // namespace merivo
