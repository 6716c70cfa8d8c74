#pragma once

// The marks of the points that break the run rules: a ring around the point
// and the numbers of the rules it breaks, told apart by shape and number, not
// by colour.

#include <cstddef>
#include <optional>
#include <vector>

#include <QPointF>
#include <QRectF>
#include <QString>

#include "plot_overlay.h"

namespace merivo::ui {

class ReferenceLines;

struct RuleMark {
    double x, y;
    QString rules;  // "1", "2, 3", ...
};

// Where the marks stand on a plot area.
struct RuleMarkLayout {
    // Too many marks for the plot area: they would bury the data, so none is
    // drawn and the note stands in their place.
    bool crowded = false;
    std::vector<QPointF> rings;  // the centre of each mark's ring, in the marks' order
    std::vector<QRectF> labels;  // each mark's label
    QRectF note;                 // the note's box, when crowded
};

class RuleMarks : public PlotOverlay {
    Q_OBJECT

public:
    using PlotOverlay::PlotOverlay;

    void SetMarks(std::vector<RuleMark> marks);
    const std::vector<RuleMark>& Marks() const { return marks_; }

    // The text shown instead of the marks when they are too many.
    void SetCrowdedNote(QString note);
    const QString& CrowdedNote() const { return note_; }

    // The labels of these lines are left readable: no rule number is written over them.
    void KeepClearOf(const ReferenceLines* lines) { keepClearOf_ = lines; }

    // Every mark gets its ring, rings may overlap, and every label its own
    // place: just above or below its ring, or a few rows further off with a
    // line to the ring, clear of the other labels and, where it can be, of
    // the other rings. When there are more marks than rings fit side by side
    // across the plot area, or a label finds no place, the marks are crowded.
    RuleMarkLayout LayOut(const PlotMapping& mapping) const;
    RuleMarkLayout CurrentLayout() const { return LayOut(CurrentMapping()); }

    // The mark whose point lies nearest to `at` (in the chart's coordinates),
    // within a ring's radius, whether or not the marks are drawn.
    std::optional<std::size_t> MarkAt(QPointF at) const;

protected:
    void PaintOn(QPainter* painter, const PlotMapping& mapping) override;

private:
    QFont MarkFont() const;
    QRectF NoteBox(const PlotMapping& mapping) const;

    std::vector<RuleMark> marks_;
    QString note_;
    const ReferenceLines* keepClearOf_ = nullptr;
};

}  // namespace merivo::ui
