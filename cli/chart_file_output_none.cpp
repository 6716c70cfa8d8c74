#include "chart_file_output.h"

namespace merivo::cli {

// Built without the windows (MERIVO_BUILD_UI=OFF): nothing to draw with.
std::optional<std::string> MissingChartDrawing() {
    return "the chart drawing, which this build of merivo-cli is without (it was built without the windows)";
}

std::optional<std::string> DrawChartFile(const CliOptions&, const batch::RunRecord&, output::AtomicFileGroup&) {
    return "this build of merivo-cli cannot draw charts: it was built without the windows";
}

}  // namespace merivo::cli
