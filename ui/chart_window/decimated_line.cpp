#include "decimated_line.h"

#include <cmath>

#include <QPainter>
#include <QPolygonF>

namespace merivo::ui {
namespace {

// The corners of one pixel column, in the order the line passes them.
struct Column {
    QPointF first, lowest, highest, last;
    bool lowestFirst = true;

    explicit Column(QPointF at) : first(at), lowest(at), highest(at), last(at) {}
    void Add(QPointF at) {
        // Screen y grows downward: the lowest value has the largest y.
        if (at.y() > lowest.y()) {
            lowest = at;
            lowestFirst = false;
        }
        if (at.y() < highest.y()) {
            highest = at;
            lowestFirst = true;
        }
        last = at;
    }
    void AppendTo(QPolygonF& line) const {
        line << first;
        line << (lowestFirst ? lowest : highest) << (lowestFirst ? highest : lowest);
        line << last;
    }
};

}  // namespace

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
    line.reserve(static_cast<qsizetype>(std::min<std::size_t>(y_.size(), 4 * (mapping.plot.width() + 2))));
    Column column(mapping.Map(firstX_, y_[0]));
    double columnX = std::floor(column.first.x());
    for (std::size_t k = 1; k < y_.size(); ++k) {
        const QPointF at = mapping.Map(firstX_ + static_cast<double>(k), y_[k]);
        if (std::floor(at.x()) == columnX) {
            column.Add(at);
            continue;
        }
        column.AppendTo(line);
        column = Column(at);
        columnX = std::floor(at.x());
    }
    column.AppendTo(line);
    painter->setPen(pen_);
    painter->setBrush(Qt::NoBrush);
    painter->drawPolyline(line);
}

}  // namespace merivo::ui
