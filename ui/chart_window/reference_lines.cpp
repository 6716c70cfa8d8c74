/*
 * Draws horizontal lines across the plot area and a boxed label for each that has one. Painting
 * and LabelBoxes both place labels through LabelBox, so the boxes reported to callers match those
 * drawn under the same mapping.
 */
#include "reference_lines.h"

#include <QChart>
#include <QFontMetricsF>
#include <QPainter>

#include "merivo/ui/common/number_locale.h"

namespace merivo::ui {
namespace {

// Room between a label and the line it names, and the plot area's right edge.
constexpr double kLabelGap = 3.0;

}  // namespace

void ReferenceLines::SetLines(std::vector<ReferenceLine> lines) {
    lines_ = std::move(lines);
    update();
}

QRectF ReferenceLines::LabelBox(const ReferenceLine& line, const PlotMapping& mapping) const {
    if (line.label.isEmpty()) {
        return {};
    }
    // Right-aligned just above the line, or just below it when the line runs
    // along the top of the plot area.
    const QFontMetricsF metrics(LabelFont());
    // Only the height matters here, so any x would do.
    const double y = mapping.Map(mapping.minX, line.value).y();
    const QSizeF size(metrics.horizontalAdvance(line.label), metrics.height());
    double top = y - kLabelGap - size.height();
    if (top < mapping.plot.top()) {
        // With the plot's top at 40 and a label 14 high, a line at 50 would put the label's top at
        // 33, outside the clip; it goes to 53 instead.
        top = y + kLabelGap;
    }
    return {QPointF(mapping.plot.right() - kLabelGap - size.width(), top), size};
}

std::vector<QRectF> ReferenceLines::LabelBoxes(const PlotMapping& mapping) const {
    std::vector<QRectF> boxes;
    // Hidden lines take up no room, so they report no boxes.
    if (!isVisible()) {
        return boxes;
    }
    for (const ReferenceLine& line : lines_) {
        const QRectF box = LabelBox(line, mapping);
        if (!box.isEmpty()) boxes.push_back(box);
    }
    return boxes;
}

void ReferenceLines::PaintOn(QPainter* painter, const PlotMapping& mapping) {
    painter->setFont(LabelFont());
    for (const ReferenceLine& line : lines_) {
        const double y = mapping.Map(mapping.minX, line.value).y();
        painter->setPen(line.pen);
        painter->drawLine(QPointF(mapping.plot.left(), y), QPointF(mapping.plot.right(), y));
        const QRectF box = LabelBox(line, mapping);
        if (box.isEmpty()) {
            continue;
        }
        painter->setPen(Qt::NoPen);
        // The mostly opaque white keeps the label readable over the curve behind it; the box has
        // no outline, and the pen set next is for the text.
        painter->setBrush(QColor(255, 255, 255, 200));
        painter->drawRect(box);
        painter->setPen(line.pen.color());
        painter->drawText(box, Qt::AlignCenter, line.label);
    }
}

QString ReferenceLabel(const QString& name, double value) {
    // Six significant digits are kept, so 12.3456789 shows as 12.3457. Passing both strings to one
    // arg() call leaves a "%2" inside the name untouched.
    return QStringLiteral("%1 = %2").arg(name, NumberLocale().toString(value, 'g', 6));
}

}  // namespace merivo::ui
