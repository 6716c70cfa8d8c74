#pragma once

// The diamonds of the studied line drawn as shapes, for drawings on paper, in
// SVG and in PDF: on screen the chart draws each diamond as a small picture,
// which such a drawing would keep as a picture.

#include <QList>
#include <QPointF>

#include "plot_overlay.h"

namespace merivo::ui {

class VectorDiamonds : public PlotOverlay {
    Q_OBJECT

public:
    using PlotOverlay::PlotOverlay;

    // The points to mark; they are read when the item is drawn.
    void SetPoints(const QList<QPointF>* points) { points_ = points; }

protected:
    void PaintOn(QPainter* painter, const PlotMapping& mapping) override;

private:
    const QList<QPointF>* points_ = nullptr;
};

}  // namespace merivo::ui
