#pragma once

// The shortest decimal text of a double that reads back as the same double,
// formed from the C library's correctly rounded digits: for standard
// libraries without std::to_chars of a double (the libc++ of the WebAssembly
// build). It writes what std::to_chars(first, last, value) writes: the fewest
// significant digits that read back, the one of that length nearest the
// value, fixed notation unless scientific is shorter ("1e+22", "0.001",
// "1.5e-07", "123000"), a full stop and no locale.

#include <string>

namespace merivo::cli {

std::string RoundTripDecimalText(double value);

}  // namespace merivo::cli
