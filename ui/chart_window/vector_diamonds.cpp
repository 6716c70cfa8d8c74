#include "vector_diamonds.h"

#include <QPainter>
#include <QPainterPath>

#include "chart_style.h"

namespace merivo::ui {

void VectorDiamonds::PaintOn(QPainter* painter, const PlotMapping& mapping) {
    if (points_ == nullptr) {
        return;
    }
    // The corners of the 9 × 9 picture's diamond, around its centre.
    const double half = kDiamondSize / 2;
    QPainterPath diamond;
    diamond.moveTo(0.0, -half);
    diamond.lineTo(half, 0.0);
    diamond.lineTo(0.0, half);
    diamond.lineTo(-half, 0.0);
    diamond.closeSubpath();

    painter->setPen(QPen(Qt::black, 0));
    painter->setBrush(kMaroon);
    for (const QPointF& point : *points_) {
        painter->drawPath(diamond.translated(mapping.Map(point.x(), point.y())));
    }
}

}  // namespace merivo::ui
