#include "rule_marks.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include <QChart>
#include <QFontMetricsF>
#include <QPainter>

#include "reference_lines.h"

namespace merivo::ui {
namespace {

constexpr double kRingRadius = 7.0;
constexpr double kRingWidth = 2.0;
// The labels' room is kept in cells of this many pixels: a label is written
// only over free cells. The rings' cells are as wide as a ring, so that no
// two rings overlap.
constexpr double kLabelCell = 4.0;

// Which cells of the plot area are taken.
class Occupancy {
public:
    Occupancy(const QRectF& area, double cell)
        : area_(area),
          cell_(cell),
          columns_(static_cast<int>(std::ceil(area.width() / cell)) + 1),
          rows_(static_cast<int>(std::ceil(area.height() / cell)) + 1),
          taken_(static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_), false) {}

    // Takes the cell of `point`; false when it was taken already.
    bool TakePoint(QPointF point) {
        const auto [column, row] = CellOf(point);
        std::vector<bool>::reference cell = taken_[Index(column, row)];
        if (cell) return false;
        cell = true;
        return true;
    }

    // Takes every cell `rect` touches; false, taking none, when one of them
    // was taken already.
    bool TakeRect(const QRectF& rect) {
        const auto [left, top] = CellOf(rect.topLeft());
        const auto [right, bottom] = CellOf(rect.bottomRight());
        for (int row = top; row <= bottom; ++row) {
            for (int column = left; column <= right; ++column) {
                if (taken_[Index(column, row)]) return false;
            }
        }
        for (int row = top; row <= bottom; ++row) {
            for (int column = left; column <= right; ++column) taken_[Index(column, row)] = true;
        }
        return true;
    }

private:
    std::pair<int, int> CellOf(QPointF point) const {
        const int column = static_cast<int>(std::floor((point.x() - area_.left()) / cell_));
        const int row = static_cast<int>(std::floor((point.y() - area_.top()) / cell_));
        return {std::clamp(column, 0, columns_ - 1), std::clamp(row, 0, rows_ - 1)};
    }
    std::size_t Index(int column, int row) const {
        return static_cast<std::size_t>(row) * static_cast<std::size_t>(columns_) + static_cast<std::size_t>(column);
    }

    QRectF area_;
    double cell_;
    int columns_, rows_;
    std::vector<bool> taken_;
};

}  // namespace

void RuleMarks::SetMarks(std::vector<RuleMark> marks) {
    marks_ = std::move(marks);
    update();
}

void RuleMarks::PaintOn(QPainter* painter, const PlotMapping& mapping) {
    QFont font = LabelFont();
    font.setBold(true);
    painter->setFont(font);
    const QFontMetricsF metrics(font);
    painter->setRenderHint(QPainter::Antialiasing, true);

    Occupancy rings(mapping.plot, 2.0 * kRingRadius);
    std::vector<const RuleMark*> ringed;
    std::vector<QPointF> places;
    painter->setPen(QPen(Qt::black, kRingWidth));
    painter->setBrush(Qt::NoBrush);
    for (const RuleMark& mark : marks_) {
        const QPointF at = mapping.Map(mark.x, mark.y);
        if (!mapping.plot.contains(at) || !rings.TakePoint(at)) {
            continue;
        }
        painter->drawEllipse(at, kRingRadius, kRingRadius);
        ringed.push_back(&mark);
        places.push_back(at);
    }

    Occupancy labels(mapping.plot, kLabelCell);
    if (keepClearOf_ != nullptr) {
        for (const QRectF& box : keepClearOf_->LabelBoxes(mapping)) labels.TakeRect(box);
    }
    for (std::size_t k = 0; k < ringed.size(); ++k) {
        const QPointF at = places[k];
        // Above the ring, or below it near the top of the plot area or where
        // another label stands above.
        const QSizeF size(metrics.horizontalAdvance(ringed[k]->rules) + 2.0, metrics.height());
        const double left = std::clamp(at.x() - size.width() / 2.0, mapping.plot.left(),
                                       std::max(mapping.plot.left(), mapping.plot.right() - size.width()));
        const QRectF above(QPointF(left, at.y() - kRingRadius - 1.0 - size.height()), size);
        const QRectF below(QPointF(left, at.y() + kRingRadius + 1.0), size);
        QRectF label;
        if (above.top() >= mapping.plot.top() && labels.TakeRect(above)) {
            label = above;
        } else if (below.bottom() <= mapping.plot.bottom() && labels.TakeRect(below)) {
            label = below;
        } else {
            continue;
        }
        painter->setPen(Qt::NoPen);
        painter->setBrush(QColor(255, 255, 255, 220));
        painter->drawRect(label);
        painter->setPen(Qt::black);
        painter->drawText(label, Qt::AlignCenter, ringed[k]->rules);
    }
}

}  // namespace merivo::ui
