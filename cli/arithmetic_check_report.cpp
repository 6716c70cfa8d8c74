#include "arithmetic_check_report.h"

#include "merivo/arithmetic_check.h"
#include "merivo/cli/cli_run.h"

namespace merivo::cli {

int CheckArithmeticAndReport(std::ostream& out) {
    const ArithmeticCheck check = CheckArithmetic();
    out << "merivo-cli --check-fpu on " << check.processor << "\n";
    out << "The portable arithmetic's list of cosine corrections covers the pool indexes below " << check.listLimit
        << " and was made on " << check.listProcessor << ".\n";
    if (!check.hasUnit) {
        out << "This build has no x87 unit to compare: it computes with the portable arithmetic, which gives the "
               "numbers of the processor that made the list.\n";
        return kExitSuccess;
    }
    for (const ArithmeticCheckPart& part : check.parts) {
        out << part.what << ": " << part.agreeing << " of " << part.compared << " agree";
        if (part.kernelRounding > 0) {
            out << " (" << part.kernelRounding
                << " of them one unit in the last place apart, the exact value within 1/16 of it from a rounding "
                   "midpoint: the unit's own rounding there, which leaves the samples alone)";
        }
        out << "\n";
        for (const std::string& difference : part.firstDifferences) out << "  " << difference << "\n";
    }
    if (check.Agrees()) {
        out << "This machine's x87 unit and the portable arithmetic agree.\n";
        return kExitSuccess;
    }
    out << "This machine's x87 unit DIFFERS from the portable arithmetic: data sets made here with --fpu x87 (and "
           "by the window) may differ from those made on processors without the unit. Please report the lines "
           "above and the processor.\n";
    return kExitRunFailed;
}

}  // namespace merivo::cli
