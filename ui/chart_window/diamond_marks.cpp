#include "diamond_marks.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygon>

#include "chart_style.h"

namespace merivo::ui {

QImage DiamondMarks::Picture() {
    QImage image(kDiamondSize, kDiamondSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(Qt::black, 0));
    painter.setBrush(kMaroon);
    const int mid = kDiamondSize / 2;
    const int last = kDiamondSize - 1;
    painter.drawPolygon(QPolygon({QPoint(mid, 0), QPoint(last, mid), QPoint(mid, last), QPoint(0, mid)}));
    return image;
}

void DiamondMarks::SetPoints(QList<QPointF> points) {
    points_ = std::move(points);
    update();
}

void DiamondMarks::PaintOn(QPainter* painter, const PlotMapping& mapping) {
    const double half = kDiamondSize / 2.0;
    if (!KeepsShapes(painter)) {
        // As the chart draws its marker: the picture centred on the point.
        for (const QPointF& point : points_) {
            painter->drawImage(
                QRectF(mapping.Map(point.x(), point.y()) - QPointF(half, half), QSizeF(kDiamondSize, kDiamondSize)),
                picture_);
        }
        return;
    }
    // The corners of the picture's diamond, around its centre.
    const double corner = kDiamondSize / 2;
    QPainterPath diamond;
    diamond.moveTo(0.0, -corner);
    diamond.lineTo(corner, 0.0);
    diamond.lineTo(0.0, corner);
    diamond.lineTo(-corner, 0.0);
    diamond.closeSubpath();

    painter->setPen(QPen(Qt::black, 0));
    painter->setBrush(kMaroon);
    for (const QPointF& point : points_) {
        painter->drawPath(diamond.translated(mapping.Map(point.x(), point.y())));
    }
}

}  // namespace merivo::ui
