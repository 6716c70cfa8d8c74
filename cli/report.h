#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "merivo/batch/headless_task_view.h"
#include "merivo/control_chart_analysis.h"

namespace merivo::cli {

// One JSON object: what the run produced, the analysis of its chart when one
// is given, and the failure's text if it failed.
void WriteJsonReport(std::ostream& out, const batch::RunRecord& record, const std::optional<std::string>& error,
                     const ControlChartAnalysis* analysis = nullptr);

// A short summary for people: seed, limits, defects, mean, variance, the
// analysis when one is given, both lists.
void WriteTextSummary(std::ostream& out, const batch::RunRecord& record,
                      const ControlChartAnalysis* analysis = nullptr);

}  // namespace merivo::cli
