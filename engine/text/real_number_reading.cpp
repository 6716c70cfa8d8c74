#include "engine/text/real_number_reading.h"

#include <string>

#include "engine/text/real_number_syntax.h"
#include "merivo/number_text.h"
#include "merivo/task_error.h"

namespace merivo {
inline namespace MERIVO_BACKEND_NAMESPACE {

Extended ReadRealNumber(std::string_view text, std::string_view decimalSeparator) {
    const auto canonical = CanonicalRealText(text, decimalSeparator);
    if (canonical) {
        // The reading rounds correctly; every text a run reads this way is a
        // whole number and converts exactly. A value beyond the extended range
        // is an overflow, a failure; one too close to zero for it is no failure
        // and reads as the nearest denormal or as zero.
        const Extended value = ReadExtended(*canonical);
        if (IsFinite(value)) return value;
    }
    throw TaskError(kNotARealNumber, {std::string(text)});
}

}  // namespace MERIVO_BACKEND_NAMESPACE
}  // namespace merivo
