/*
 * Turns a set of fault marks into at most one exception: an invalid operation outranks a division
 * by zero, which outranks an overflow.
 */
#include "engine/fpu/floating_point_fault.h"

#include "merivo/task_error.h"
#include "merivo/window_text.h"

namespace merivo {

void ThrowOnFaults(const FloatingPointFaults& faults) {
    if (faults.invalid) throw TaskError(MERIVO_WINDOW_TEXT("Недопустимая операция с плавающей точкой"));
    if (faults.divisionByZero) throw TaskError(MERIVO_WINDOW_TEXT("Деление на ноль"));
    if (faults.overflow) throw TaskError(MERIVO_WINDOW_TEXT("Переполнение при операции с плавающей точкой"));
}

}  // namespace merivo
