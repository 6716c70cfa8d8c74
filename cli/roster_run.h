#pragma once

#include <istream>
#include <ostream>
#include <string>

#include "cli_options.h"

namespace merivo::cli {

// The command line's class at once: reads the roster, gives each student the
// data set of a single run with the row's fields, and reports. With
// `showProgress` a line on `err` tells how many students are done, how fast
// and how long the rest will take. The summary goes to `out`. A folder with
// an earlier batch's tasks is replaced with --replace, or after the question
// asked on `err` and answered on `terminal` (null when there is no terminal
// to ask). Exit 0 when every row is ok and the answer key written, 1 when
// some rows failed (the rest written), the files or the key could not be
// written or the user kept the earlier tasks, 2 for an unreadable roster,
// settings that no row can have or a folder to replace without --replace and
// a terminal.
int RunRosterAndReport(const CliOptions& options, const std::string& decimalSeparator, std::ostream& out,
                       std::ostream& err, bool showProgress, std::istream* terminal);

}  // namespace merivo::cli
