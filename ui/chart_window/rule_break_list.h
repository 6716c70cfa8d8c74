#pragma once

// The breaks of the run rules in words: what each rule means, which points
// break it, and what one point breaks.

#include <cstddef>

#include <QString>

#include "merivo/control_chart_analysis.h"

namespace merivo::ui {

// What the rule asks of the points, in the window's language.
QString RuleMeaning(NelsonRule rule, const RuleSelection& rules);

// The rules of a selection: "все восемь правил Нельсона" or "четыре правила Western Electric".
QString RuleSelectionName(const RuleSelection& rules);

// For every rule tested, in their order, a line with its number and meaning
// and then the numbers of the points (counted from 1) that break it, in
// ascending order and separated by blanks, a few dozen to a line, or "нет".
QString RuleBreakListText(const ControlChartAnalysis& analysis);

// The rules that the point at `position` (counted from 0) breaks, a line each
// with its meaning, under the point's number; empty when it breaks none.
QString PointBreaksText(const ControlChartAnalysis& analysis, std::size_t position);

}  // namespace merivo::ui
