#pragma once

#include <optional>
#include <string>

#include "merivo/task.h"
#include "merivo/task_inputs.h"

namespace merivo {

// What the input tab holds for one run: the texts of the eight fields as the
// user typed them (the three percentages as their spin buttons show them),
// the check box and the chosen control operation. A run reads nothing else.
struct TaskFields {
    std::string surname;
    std::string firstName;
    std::string patronymic;
    std::string nominal;
    std::string count;
    bool limitsKnown = true;
    std::string upperPercent = "0";
    std::string lowerPercent = "0";
    std::string defectPercent = "0";
    ControlOperationNumber controlOperation = ControlOperationNumber::First();

    const std::string& Text(InputField field) const;
    std::string& Text(InputField field);
    // The input as a text: an edit field's, or the control operation's
    // number. The check box has none.
    std::string InputText(TaskInput input) const;
};

// What the view's fields hold now, read through the operations a run reads
// them with.
TaskFields ReadTaskFields(const TaskView& view);

// The input check that a run with these fields fails first, in the run's
// order: its message (a window text) and the field it concerns, as a run
// would report them; nothing when every check passes.
struct FailedInputCheck {
    std::string message;
    InputField field;
};
std::optional<FailedInputCheck> FirstFailedInputCheck(const TaskFields& fields);

}  // namespace merivo
