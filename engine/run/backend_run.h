#pragma once

#include "engine/fpu/extended.h"
#include "engine/internal.h"
#include "merivo/task.h"

namespace merivo {
inline namespace MERIVO_BACKEND_NAMESPACE {

// The Start command with this backend's arithmetic (RunTask takes it from
// the options).
void RunTaskSteps(TaskView& window, const RunOptions& options);

}  // namespace MERIVO_BACKEND_NAMESPACE
}  // namespace merivo
