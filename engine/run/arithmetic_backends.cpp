#include <new>

#include "engine/fpu/cosine_corrections.h"
#include "engine/run/backend_entries.h"
#include "merivo/arithmetic_backend.h"
#include "merivo/task.h"
#include "merivo/task_error.h"
#include "merivo/window_text.h"

namespace merivo {

// The failure's fixed text, which the window shows translated; at namespace
// scope, where the translation tools file it under "merivo".
constexpr const char* kNoSuchBackend =
    MERIVO_WINDOW_TEXT("В этой сборке нет арифметики %1: она есть только в сборке для процессоров x86");

std::string_view ArithmeticBackendName(ArithmeticBackend backend) {
    return backend == ArithmeticBackend::X87 ? "x87" : "portable";
}

std::optional<ArithmeticBackend> ArithmeticBackendNamed(std::string_view name) {
    for (const ArithmeticBackend backend : {ArithmeticBackend::X87, ArithmeticBackend::Portable}) {
        if (name == ArithmeticBackendName(backend)) return backend;
    }
    return std::nullopt;
}

bool HasArithmeticBackend(ArithmeticBackend backend) {
    return backend == ArithmeticBackend::Portable || MERIVO_WITH_X87_BACKEND;
}

long long PortableArithmeticIndexLimit() { return BuiltInCosineCorrections().Limit(); }

ArithmeticBackend DefaultArithmeticBackend() {
    return MERIVO_DEFAULT_X87_BACKEND ? ArithmeticBackend::X87 : ArithmeticBackend::Portable;
}

const ArithmeticBackendEntries& EntriesOf(ArithmeticBackend backend) {
#if MERIVO_WITH_X87_BACKEND
    if (backend == ArithmeticBackend::X87) return kX87BackendEntries;
#endif
    if (backend == ArithmeticBackend::Portable) return kPortableBackendEntries;
    throw TaskError(kNoSuchBackend, {std::string(ArithmeticBackendName(backend))});
}

void RunTask(TaskView& view) { RunTask(view, RunOptions{}); }

void RunTask(TaskView& view, const RunOptions& options) {
    try {
        EntriesOf(options.arithmetic.value_or(DefaultArithmeticBackend())).runTask(view, options);
    } catch (const std::bad_alloc&) {
        // Memory ran out beyond the run's own arrays (a block of samples, a
        // thread, the window's lists): a failure of the run like any other.
        throw TaskError(MERIVO_WINDOW_TEXT("Недостаточно памяти для выполнения задания"));
    }
}

}  // namespace merivo
