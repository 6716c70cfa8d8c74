#include "engine/fpu/cosine_corrections.h"

#include <string>
#include <string_view>

#include "engine/fpu/soft_sine_cosine.h"
#include "merivo/task_error.h"
#include "merivo/window_text.h"

// The stored list, embedded by the build (see engine/CMakeLists.txt).
extern "C" const unsigned char merivo_cosine_corrections[];
extern "C" const unsigned long long merivo_cosine_corrections_size;

namespace merivo {

// The failure's fixed text, which the window shows translated; at namespace
// scope, where the translation tools file it under "merivo".
constexpr const char* kBeyondCosineCorrections = MERIVO_WINDOW_TEXT(
    "Значения пула с индекса %1 и дальше недоступны переносимой арифметике этой сборки: там кончается её список "
    "поправок косинуса; нужен процессор x86 или сборка с полным списком поправок");

const CosineCorrectionTable& BuiltInCosineCorrections() {
    static const CosineCorrectionTable table =
        CosineCorrectionTable::Read(std::string_view(reinterpret_cast<const char*>(merivo_cosine_corrections),
                                                     static_cast<std::size_t>(merivo_cosine_corrections_size)));
    return table;
}

void ThrowBeyondCosineCorrections() {
    throw TaskError(kBeyondCosineCorrections, {std::to_string(BuiltInCosineCorrections().Limit())});
}

SoftExtended SoftCosineOfIndex(std::int32_t index) {
    const CosineCorrectionTable& corrections = BuiltInCosineCorrections();
    if (index < 0 || index >= corrections.Limit()) ThrowBeyondCosineCorrections();
    const SoftExtended value = SoftCosine(index);
    const int correction = corrections.At(index);
    return correction == 0 ? value : NextExtendedValue(value, correction > 0);
}

}  // namespace merivo
