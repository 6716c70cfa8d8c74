#pragma once

// The marks of the points that break the run rules: a ring around the point
// and the numbers of the rules it breaks, told apart by shape and number, not
// by colour.

#include <vector>

#include <QString>

#include "plot_overlay.h"

namespace merivo::ui {

class ReferenceLines;

struct RuleMark {
    double x, y;
    QString rules;  // "1", "2, 3", ...
};

class RuleMarks : public PlotOverlay {
    Q_OBJECT

public:
    using PlotOverlay::PlotOverlay;

    void SetMarks(std::vector<RuleMark> marks);
    const std::vector<RuleMark>& Marks() const { return marks_; }

    // The labels of these lines are left readable: no rule number is written over them.
    void KeepClearOf(const ReferenceLines* lines) { keepClearOf_ = lines; }

protected:
    // Where marks crowd (a long trend breaks a rule at nearly every point), a
    // ring that would overlap one drawn already, and a label that would cover
    // one written already, are left out: the picture stays readable and
    // drawing it stays quick at any number of points. The rings are drawn
    // first, the labels over them.
    void PaintOn(QPainter* painter, const PlotMapping& mapping) override;

private:
    std::vector<RuleMark> marks_;
    const ReferenceLines* keepClearOf_ = nullptr;
};

}  // namespace merivo::ui
