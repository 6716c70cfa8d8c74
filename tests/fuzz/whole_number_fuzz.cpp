// The whole-number reading of a field text: both forms agree, and every value
// it gives reads back the same from the texts the program and the user write
// for it.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "engine/text/real_number_reading.h"
#include "fuzz_check.h"
#include "merivo/number_text.h"
#include "merivo/task_error.h"

namespace {

using merivo::fuzzing::MessageIs;
using merivo::fuzzing::Require;

void CheckTakingFormAgrees(std::string_view text, std::optional<std::int32_t> checked) {
    try {
        const std::int32_t taken = merivo::ReadWholeNumber(text);
        Require(checked && *checked == taken, "the taking form gives the checking form's value", text);
    } catch (const merivo::TaskError& error) {
        Require(!checked, "the taking form fails only where the checking form does", text);
        Require(MessageIs(error, "'" + std::string(text) + "' is not a valid integer value"),
                "the failure names the text", text);
    }
}

void CheckValueReadsBack(std::string_view text, std::int32_t value) {
    // The program's own text of a whole number is its plain decimal digits.
    const std::string written = merivo::FormatNumberText(value, ".");
    Require(merivo::TryReadWholeNumber(written) == value, "the program's text of the value reads back", text);

    // Hexadecimal texts fill all 32 bits: the value's bits after a $.
    char hex[16];
    std::snprintf(hex, sizeof hex, "$%X", static_cast<unsigned>(static_cast<std::uint32_t>(value)));
    Require(merivo::TryReadWholeNumber(hex) == value, "the value's 32 bits in hexadecimal read back", text);

    // A whole number in decimal digits reads as the same real number.
    if (text.find_first_of("$xX") == std::string_view::npos) {
        Require(merivo::ReadRealNumber(text, ".") == merivo::Extended(value),
                "a decimal whole number reads as the same real number", text);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::optional<std::int32_t> value = merivo::TryReadWholeNumber(text);
    CheckTakingFormAgrees(text, value);
    if (value) CheckValueReadsBack(text, *value);
    return 0;
}
