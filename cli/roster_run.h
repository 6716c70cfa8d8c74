#pragma once

#include <ostream>
#include <string>

#include "cli_options.h"

namespace merivo::cli {

// The command line's class at once: reads the roster, gives each student the
// data set of a single run with the row's fields, and reports. With
// `showProgress` a line on `err` tells how many students are done, how fast
// and how long the rest will take. The summary goes to `out`. Exit 0 when
// every row is ok, 1 when some rows failed (the rest written) or the files
// could not be written, 2 for an unreadable roster or settings that no row
// can have.
int RunRosterAndReport(const CliOptions& options, const std::string& decimalSeparator, std::ostream& out,
                       std::ostream& err, bool showProgress);

}  // namespace merivo::cli
