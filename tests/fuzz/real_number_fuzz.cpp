// The real-number reading of a field text, with the separators a user's
// settings give (a full stop, a comma, and one of more than one byte): a
// failure names the text, and every value read is written and read back
// without change, as the saved lists and the results are.

#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/text/extended_number_text.h"
#include "engine/text/real_number_reading.h"
#include "fuzz_check.h"
#include "merivo/number_text.h"
#include "merivo/task_error.h"

namespace {

using merivo::fuzzing::MessageIs;
using merivo::fuzzing::Require;

// A value the program wrote reads back as the same value, and is then
// written as the same text.
void CheckWrittenTextReadsBack(merivo::Extended value, std::string_view separator, std::string_view input) {
    const std::string written = merivo::FormatExtendedNumberText(value.Bits(), separator);
    merivo::Extended again = 0;
    try {
        again = merivo::ReadRealNumber(written, separator);
    } catch (const merivo::TaskError&) {
        Require(false, "the program reads the text it wrote for a value", input);
    }
    Require(merivo::FormatExtendedNumberText(again.Bits(), separator) == written,
            "a written text read back is written the same", input);
}

// Every number of a task is single precision: its text gives it back exactly.
void CheckSinglePrecisionRoundTrip(merivo::Extended value, std::string_view separator, std::string_view input) {
    if (!(Abs(value) <= FLT_MAX)) return;
    const auto single = static_cast<float>(value);
    const std::string written = merivo::FormatNumberText(single, separator);
    const auto again = static_cast<float>(merivo::ReadRealNumber(written, separator));
    Require(again == single, "a single-precision value's text reads back as that value", input);
}

void CheckWithSeparator(std::string_view text, std::string_view separator) {
    merivo::Extended value = 0;
    try {
        value = merivo::ReadRealNumber(text, separator);
    } catch (const merivo::TaskError& error) {
        Require(MessageIs(error, "'" + std::string(text) + "' is not a valid floating point value"),
                "the failure names the text", text);
        return;
    }
    Require(IsFinite(value), "a reading gives a finite value", text);
    CheckWrittenTextReadsBack(value, separator, text);
    CheckSinglePrecisionRoundTrip(value, separator, text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const std::string_view separator : {".", ",", "\u066B"}) CheckWithSeparator(text, separator);
    return 0;
}
