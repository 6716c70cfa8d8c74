#pragma once

#include <ostream>
#include <string>

#include "cli_options.h"

namespace merivo::cli {

// The command line's grading: reads the answer key of the folder given to
// --grade and the answers file, grades every student, writes the grade files
// and puts a summary on `out`. Exit 0 once the files are written (students
// without answers and rows of the answers that fit nobody are listed, not
// failures), 2 for a key or a file of answers that cannot be read (nothing is
// written), 1 when the grade files cannot be written.
int RunGradeAndReport(const CliOptions& options, const std::string& decimalSeparator, std::ostream& out,
                      std::ostream& err);

}  // namespace merivo::cli
