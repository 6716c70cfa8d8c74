#pragma once

#include <ostream>

namespace merivo::cli {

// --check-fpu: this machine's x87 unit against the portable arithmetic, the
// report on `out`; kExitSuccess when they agree (or there is no unit to
// compare), kExitRunFailed when they differ.
int CheckArithmeticAndReport(std::ostream& out);

}  // namespace merivo::cli
