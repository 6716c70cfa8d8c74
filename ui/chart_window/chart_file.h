#pragma once

// The control chart of a run drawn into a file without a window: for the
// command line, which knows nothing of Qt.

#include <optional>
#include <string>
#include <vector>

#include "merivo/ui/chart_window/chart_subject.h"

namespace merivo::ui {

// What the chart shows beyond the studied line and the tolerance limits.
struct ChartFileOverlays {
    bool controlLimits = false;
    bool ruleViolations = false;
    bool movingRangeChart = false;
    bool histogram = false;
    bool westernElectricRules = false;  // otherwise all eight rules
};

// Draws the chart the window would show for this series and these limits, at
// the window's size, as the bytes of a PNG, SVG or PDF file, chosen by the
// extension of `fileName` (UTF-8), into `bytes`, with the caption line of
// `subject` under it when the subject is known. Starts the toolkit without a
// display when the program has not started it. The reason when it fails.
std::optional<std::string> DrawControlChartBytes(const std::string& fileName, const std::vector<float>& studiedSeries,
                                                 float upperLimit, float lowerLimit, const ChartFileOverlays& overlays,
                                                 const ChartSubject& subject, std::string& bytes);

}  // namespace merivo::ui
