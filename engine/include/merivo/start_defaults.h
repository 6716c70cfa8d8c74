#pragma once

// The inputs of the task that a new main window shows before the user has
// typed anything. The window fills its fields from here, the no-display
// notice and the command line's --window-defaults run the same task, and the
// tests compare against it.

#include <stdexcept>
#include <string_view>

#include "merivo/task.h"

namespace merivo {

// The text that the field shows at start.
constexpr std::string_view StartFieldText(InputField field) {
    switch (field) {
        case InputField::Surname: return "Заданов";
        case InputField::FirstName: return "Варлам";
        case InputField::Patronymic: return "Ипатович";
        case InputField::NominalValue: return "5";
        case InputField::UpperPercent:
        case InputField::LowerPercent:
        case InputField::DefectPercent: return "0";
        case InputField::MeasurementCount: return "100";
    }
    throw std::logic_error("unknown input field");
}

// The check box "Границы по ТЗ известны " starts checked.
inline constexpr bool kStartLimitsKnown = true;
// The first radio button starts selected.
inline constexpr ControlOperationNumber kStartControlOperation = ControlOperationNumber::First();

}  // namespace merivo
