#include "studied_line.h"

#include <algorithm>
#include <cmath>

#include <QChart>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QLineSeries>
#include <QPainter>
#include <QValueAxis>

#include "axis_scaling.h"
#include "chart_style.h"
#include "column_extremes.h"
#include "decimated_line.h"
#include "diamond_marks.h"
#include "points_apart.h"

namespace merivo::ui {

// The line through every point for drawings that keep shapes, with the
// tolerance limits drawn over it as the chart draws its limit series over
// the studied one.
class FullStudiedLine final : public DecimatedLine {
public:
    using DecimatedLine::DecimatedLine;

    void SetTolerance(const QPen& pen, double upper, double lower, double lastX) {
        tolerancePen_ = pen;
        upper_ = upper;
        lower_ = lower;
        lastX_ = lastX;
    }

protected:
    void PaintOn(QPainter* painter, const PlotMapping& mapping) override {
        DecimatedLine::PaintOn(painter, mapping);
        painter->setPen(tolerancePen_);
        for (const double limit : {upper_, lower_}) {
            painter->drawLine(mapping.Map(FirstX(), limit), mapping.Map(lastX_, limit));
        }
    }

private:
    QPen tolerancePen_;
    double upper_ = 0.0;
    double lower_ = 0.0;
    double lastX_ = 0.0;
};

namespace {

// The pixels of the screen the chart is shown on to one of the chart's.
double DevicePixelRatio(const QChart* chart) {
    if (chart->scene() != nullptr && !chart->scene()->views().isEmpty()) {
        return chart->scene()->views().front()->devicePixelRatioF();
    }
    return 1.0;
}

}  // namespace

StudiedLine::StudiedLine(QChart* chart, QValueAxis* axisX, QValueAxis* axisY, QLineSeries* series,
                         const QLineSeries* limitLine)
    : QObject(chart),
      chart_(chart),
      series_(series),
      limitLine_(limitLine),
      marker_(DiamondMarks::Picture()),
      diamonds_(new DiamondMarks(chart, axisX, axisY)),
      full_(new FullStudiedLine(chart, axisX, axisY)) {
    // The light marker is drawn at every point of the series.
    series_->setLightMarker(marker_);
    series_->setMarkerSize(kDiamondSize);
    diamonds_->setObjectName(QStringLiteral("StudiedDiamonds"));
    diamonds_->setVisible(false);
    full_->setObjectName(QStringLiteral("FullStudiedLine"));
    full_->setVisible(false);
    // Above the series, below the diamonds and whatever goes above them.
    full_->setZValue(diamonds_->zValue() - 1);
    connect(chart, &QChart::plotAreaChanged, this, &StudiedLine::ScheduleFit);
    connect(axisX, &QValueAxis::rangeChanged, this, &StudiedLine::ScheduleFit);
    connect(axisY, &QValueAxis::rangeChanged, this, &StudiedLine::ScheduleFit);
}

StudiedLine::~StudiedLine() = default;

void StudiedLine::SetValues(const std::vector<float>* values, float upperLimit, float lowerLimit) {
    values_ = values;
    upperLimit_ = upperLimit;
    lowerLimit_ = lowerLimit;
    byColumns_ = values->size() > kMostPointsDrawnWhole;
    if (byColumns_) {
        series_->setLightMarker(QImage());
        diamonds_->setVisible(true);
        FitToPlot();
        return;
    }
    QList<QPointF> points;
    points.reserve(static_cast<qsizetype>(values->size()));
    for (std::size_t k = 0; k < values->size(); ++k) {
        const QPointF point(static_cast<double>(k + 1), static_cast<double>((*values)[k]));
        // A value that is not a finite number cannot be placed on the chart
        // and is left out, as QXYSeries::append would leave it out.
        if (std::isfinite(point.y())) points.append(point);
    }
    series_->setLightMarker(marker_);
    // All points in one go: QXYSeries::append, even given a whole list,
    // announces every point on its own, and the chart rebuilds the geometry
    // of the entire line (path, outline and marker areas) at each of them,
    // which takes time growing with the square of the number of points.
    // Replacing the contents announces one change only.
    series_->replace(points);
    diamonds_->SetPoints(std::move(points));
    diamonds_->setVisible(false);
}

void StudiedLine::ScheduleFit() {
    if (!byColumns_ || fitPending_) return;
    fitPending_ = true;
    QMetaObject::invokeMethod(this, &StudiedLine::FitToPlot, Qt::QueuedConnection);
}

void StudiedLine::FitToPlot() {
    fitPending_ = false;
    if (!byColumns_ || values_ == nullptr) return;
    const std::vector<float>& values = *values_;
    const double lastX = static_cast<double>(values.size());
    PlotMapping mapping = diamonds_->CurrentMapping();
    const bool laidOut = mapping.Valid() && mapping.minX <= 1.0 && mapping.maxX >= lastX;
    if (!laidOut) {
        // Not laid out for these values yet: the plot area a chart starts
        // with, across the values, for points that give the axes their
        // ranges; the layout fits the line again, and places the diamonds.
        const auto [lowest, highest] = std::minmax_element(values.begin(), values.end());
        mapping = PlotMapping{QRectF(0.0, 0.0, kNominalPlotWidth, kNominalPlotHeight), 1.0, lastX + 1.0,
                              static_cast<double>(*lowest), static_cast<double>(*highest)};
    }

    QList<QPointF> points;
    for (const std::size_t k : ColumnExtremes(values, 1.0, mapping.Columns(DevicePixelRatio(chart_)))) {
        points.append(QPointF(static_cast<double>(k + 1), static_cast<double>(values[k])));
    }
    series_->replace(points);
    QList<QPointF> apart;
    if (laidOut) {
        for (const std::size_t k : PointsApart(values, 1.0, mapping, kDiamondSize)) {
            apart.append(QPointF(static_cast<double>(k + 1), static_cast<double>(values[k])));
        }
    }
    diamonds_->SetPoints(std::move(apart));
}

void StudiedLine::BeginShapes() {
    if (!byColumns_) {
        // The chart would keep its diamonds as pictures: shapes instead.
        series_->setLightMarker(QImage());
        diamonds_->setVisible(true);
        return;
    }
    std::vector<double> y;
    if (values_ != nullptr) y.assign(values_->begin(), values_->end());
    const double lastX = static_cast<double>(y.size());
    full_->SetPen(series_->pen());
    full_->SetTolerance(limitLine_->pen(), upperLimit_, lowerLimit_, lastX + 1.0);
    full_->SetValues(std::move(y), 1.0);
    full_->setVisible(true);
    series_->setVisible(false);
}

void StudiedLine::EndShapes() {
    if (!byColumns_) {
        diamonds_->setVisible(false);
        series_->setLightMarker(marker_);
        return;
    }
    series_->setVisible(true);
    full_->setVisible(false);
    full_->SetValues({}, 1.0);
}

}  // namespace merivo::ui
