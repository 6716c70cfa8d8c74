#pragma once

// The control chart of a run drawn into a file, by the windows' own drawing
// when the program was built with the windows.

#include <optional>
#include <string>

#include "cli_options.h"
#include "merivo/batch/headless_task_view.h"
#include "merivo/output/atomic_files.h"

namespace merivo::cli {

// Nothing when this command line can draw charts; otherwise what it lacks,
// to follow "option --chart needs ".
std::optional<std::string> MissingChartDrawing();

// Draws the chart of the run that `record` holds as options.chartFile, a file
// of `files` (written, not yet in place). The reason when it fails (or when
// this build cannot draw).
std::optional<std::string> DrawChartFile(const CliOptions& options, const batch::RunRecord& record,
                                         output::AtomicFileGroup& files);

}  // namespace merivo::cli
