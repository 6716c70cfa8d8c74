#pragma once

#include <optional>

#include "engine/task.h"

namespace merivo {

// Reads the fields and checks them in the fixed order; the first failed check
// is reported through the view and gives nothing.
std::optional<TaskParameters> ReadCheckedParameters(TaskView& view);

}  // namespace merivo
