#pragma once

// Diamonds at points of the studied line, drawn by the window itself: where
// the chart's own markers cannot serve (a line drawn by its pixel columns,
// whose points the chart holds only in part) and on drawings that keep shapes
// (SVG, PDF, paper), where the chart would keep each of its markers as a
// picture. On screen each is the chart's marker picture, on such drawings a
// shape of the same size and colours.

#include <QImage>
#include <QList>
#include <QPointF>

#include "plot_overlay.h"

namespace merivo::ui {

class DiamondMarks : public PlotOverlay {
    Q_OBJECT

public:
    using PlotOverlay::PlotOverlay;

    // The marker picture: kDiamondSize pixels square, maroon with a black
    // outline; the studied line's series draws it at each of its points.
    static QImage Picture();

    // The points to mark, in the chart's values.
    void SetPoints(QList<QPointF> points);
    const QList<QPointF>& Points() const { return points_; }

protected:
    void PaintOn(QPainter* painter, const PlotMapping& mapping) override;

private:
    QList<QPointF> points_;
    QImage picture_ = Picture();
};

}  // namespace merivo::ui
