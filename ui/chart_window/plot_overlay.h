#pragma once

// Drawings over a chart's plot area in the chart's own values: the base of the
// control chart's overlays (reference lines, rule marks, markers, lines).

#include <QFont>
#include <QGraphicsObject>
#include <QPointF>
#include <QRectF>

#include "column_extremes.h"

QT_BEGIN_NAMESPACE
class QChart;
class QPainter;
class QValueAxis;
QT_END_NAMESPACE

namespace merivo::ui {

// From a point in the values of two axes to its place in the chart, as the
// chart maps the points of its series.
struct PlotMapping {
    QRectF plot;
    double minX = 0.0, maxX = 1.0, minY = 0.0, maxY = 1.0;

    bool Valid() const { return plot.width() > 0 && plot.height() > 0 && maxX > minX && maxY > minY; }
    QPointF Map(double x, double y) const {
        return {plot.left() + (x - minX) / (maxX - minX) * plot.width(),
                plot.bottom() - (y - minY) / (maxY - minY) * plot.height()};
    }
    // The pixel columns of a device with `devicePixelRatio` pixels to the
    // chart's one, in which the values of x fall.
    PixelColumns Columns(double devicePixelRatio) const {
        const double perUnit = plot.width() / (maxX - minX);
        return {(plot.left() - minX * perUnit) * devicePixelRatio, perUnit * devicePixelRatio};
    }
};

PlotMapping MappingOf(const QChart* chart, const QValueAxis* axisX, const QValueAxis* axisY);

// Whether `painter` draws onto something that keeps shapes (SVG, PDF, a
// printer, the picture of a print preview) rather than onto pixels.
bool KeepsShapes(const QPainter* painter);

// An item of the chart drawn above its series, clipped to the plot area, and
// drawn again whenever the plot area or an axis's range changes.
class PlotOverlay : public QGraphicsObject {
    Q_OBJECT

public:
    PlotOverlay(QChart* chart, QValueAxis* axisX, QValueAxis* axisY);

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

    // The mapping of the chart as it is laid out now.
    PlotMapping CurrentMapping() const;

protected:
    virtual void PaintOn(QPainter* painter, const PlotMapping& mapping) = 0;
    QChart* Chart() const { return chart_; }

    // The chart's font at its size on screen in pixels: labels keep their
    // size against the chart on any device, a printer's page of many dots
    // per inch too, where a size in points would grow by the device's dots.
    QFont LabelFont() const;

private:
    QChart* chart_;
    QValueAxis* axisX_;
    QValueAxis* axisY_;
};

}  // namespace merivo::ui
