#pragma once

// What the control chart shows beyond the studied line and the tolerance
// limits. Everything is off until the user turns it on; the choices hold for
// every chart window the program opens until it ends.

namespace merivo::ui {

enum class RuleChoice {
    AllNelson,        // all eight rules
    WesternElectric,  // the four Western Electric rules
};

struct ChartOverlays {
    bool controlLimits = false;     // centre line and control limits
    bool ruleViolations = false;    // the points that break the chosen rules
    bool movingRangeChart = false;  // the moving-range chart below
    bool histogram = false;         // the histogram beside
    RuleChoice rules = RuleChoice::AllNelson;

    bool AnyOn() const { return controlLimits || ruleViolations || movingRangeChart || histogram; }
    bool operator==(const ChartOverlays&) const = default;
};

// The choices of this run of the program.
ChartOverlays& RememberedChartOverlays();

}  // namespace merivo::ui
