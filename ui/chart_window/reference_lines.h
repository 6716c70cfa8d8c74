#pragma once

// Horizontal lines across a chart's plot area at given values, each with a
// label at its right end: the centre lines and control limits.

#include <vector>

#include <QPen>
#include <QString>

#include "plot_overlay.h"

namespace merivo::ui {

struct ReferenceLine {
    double value;
    QPen pen;
    QString label;
};

class ReferenceLines : public PlotOverlay {
    Q_OBJECT

public:
    using PlotOverlay::PlotOverlay;

    void SetLines(std::vector<ReferenceLine> lines);
    const std::vector<ReferenceLine>& Lines() const { return lines_; }

    // Where the labels stand while the lines are shown.
    std::vector<QRectF> LabelBoxes(const PlotMapping& mapping) const;

protected:
    void PaintOn(QPainter* painter, const PlotMapping& mapping) override;

private:
    QRectF LabelBox(const ReferenceLine& line, const PlotMapping& mapping) const;

    std::vector<ReferenceLine> lines_;
};

// "<name> = <value>", the value with the user's decimal separator.
QString ReferenceLabel(const QString& name, double value);

}  // namespace merivo::ui
