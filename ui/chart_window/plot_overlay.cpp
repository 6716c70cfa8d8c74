/*
 * Ties a drawing to a chart's plot area and two axes. Each paint works out the mapping afresh from
 * the chart's present state, gives up when the plot or a range is empty, and otherwise hands the
 * subclass a painter clipped to the plot area.
 */
#include "plot_overlay.h"

#include <QChart>
#include <QFontInfo>
#include <QPaintEngine>
#include <QPainter>
#include <QValueAxis>

namespace merivo::ui {
namespace {

// Above every series of the chart.
constexpr qreal kOverlayZ = 1000.0;

}  // namespace

PlotMapping MappingOf(const QChart* chart, const QValueAxis* axisX, const QValueAxis* axisY) {
    return PlotMapping{chart->plotArea(), axisX->min(), axisX->max(), axisY->min(), axisY->max()};
}

PlotOverlay::PlotOverlay(QChart* chart, QValueAxis* axisX, QValueAxis* axisY)
    : chart_(chart), axisX_(axisX), axisY_(axisY) {
    setParentItem(chart);
    setZValue(kOverlayZ);
    setAcceptedMouseButtons(Qt::NoButton);
    connect(chart, &QChart::plotAreaChanged, this, [this] { prepareGeometryChange(); });
    // A new range moves the drawing inside an unchanged bounding rectangle, so a repaint is
    // enough.
    connect(axisX, &QValueAxis::rangeChanged, this, [this] { update(); });
    connect(axisY, &QValueAxis::rangeChanged, this, [this] { update(); });
}

bool KeepsShapes(const QPainter* painter) {
    switch (painter->paintEngine()->type()) {
        case QPaintEngine::SVG:
        case QPaintEngine::Pdf:
        case QPaintEngine::Picture:
        case QPaintEngine::MacPrinter: return true;
        default: return painter->device()->devType() == QInternal::Printer;
    }
}

QRectF PlotOverlay::boundingRect() const { return chart_->plotArea(); }

PlotMapping PlotOverlay::CurrentMapping() const { return MappingOf(chart_, axisX_, axisY_); }

QFont PlotOverlay::LabelFont() const {
    QFont font = chart_->font();
    // QFontInfo yields a pixel size even for a font set in points, where QFont::pixelSize()
    // returns -1.
    font.setPixelSize(QFontInfo(font).pixelSize());
    return font;
}

void PlotOverlay::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    const PlotMapping mapping = CurrentMapping();
    if (!mapping.Valid()) {
        return;
    }
    // Saving here keeps the clip, and any pen, brush or font PaintOn sets, from reaching items
    // painted later.
    painter->save();
    painter->setClipRect(mapping.plot);
    PaintOn(painter, mapping);
    painter->restore();
}

}  // namespace merivo::ui
