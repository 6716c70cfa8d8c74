#include "decimated_line.h"

#include <cmath>

#include <QPainter>
#include <QPolygonF>

namespace merivo::ui {

void DecimatedLine::SetValues(std::vector<double> y, double firstX) {
    y_ = std::move(y);
    firstX_ = firstX;
    update();
}

void DecimatedLine::SetPen(const QPen& pen) {
    pen_ = pen;
    update();
}

void DecimatedLine::PaintOn(QPainter* painter, const PlotMapping& mapping) {
    if (y_.empty()) {
        return;
    }
    QPolygonF line;
    const auto add = [&](std::size_t k) { line << mapping.Map(firstX_ + static_cast<double>(k), y_[k]); };
    if (KeepsShapes(painter)) {
        // A drawing that keeps shapes keeps every point.
        line.reserve(static_cast<qsizetype>(y_.size()));
        for (std::size_t k = 0; k < y_.size(); ++k) {
            if (std::isfinite(y_[k])) add(k);
        }
    } else {
        const std::vector<std::size_t> kept =
            ColumnExtremes(y_, firstX_, mapping.Columns(painter->device()->devicePixelRatioF()));
        line.reserve(static_cast<qsizetype>(kept.size()));
        for (const std::size_t k : kept) add(k);
    }
    painter->setPen(pen_);
    painter->setBrush(Qt::NoBrush);
    painter->drawPolyline(line);
}

}  // namespace merivo::ui
