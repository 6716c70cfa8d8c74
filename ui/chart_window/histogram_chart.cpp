#include "histogram_chart.h"

#include <algorithm>

#include <QAreaSeries>
#include <QLineSeries>
#include <QValueAxis>

#include "axis_scaling.h"
#include "chart_style.h"
#include "chart_view_setup.h"
#include "merivo/histogram.h"
#include "title_box.h"

namespace merivo::ui {
namespace {

// The curve is drawn from 4 standard deviations below the mean to 4 above.
constexpr double kCurveReach = 4.0;
constexpr int kCurvePoints = 161;

// The least room the histogram keeps beside the individuals chart.
constexpr QSize kLeastSize(120, 150);

QLineSeries* AddLine(QChart* chart, QValueAxis* x, QValueAxis* y, const char* name, const QPen& pen) {
    auto* series = new QLineSeries;
    series->setObjectName(QString::fromLatin1(name));
    chart->addSeries(series);
    series->attachAxis(x);
    series->attachAxis(y);
    series->setPen(pen);
    return series;
}

}  // namespace

HistogramChartView::HistogramChartView(QWidget* parent) : ShrinkableChartView(new QChart, kLeastSize, parent) {
    setObjectName(QStringLiteral("HistogramChart"));
    QChart* chart = this->chart();
    StyleChart(chart, tr(kHistogramChartTitle));
    axisX_ = AddValueAxis(chart, Qt::AlignBottom, "HistogramAxisX");
    axisY_ = AddValueAxis(chart, Qt::AlignLeft, "HistogramAxisY");

    // The bars as one area under their outline, from the axis up.
    outline_ = new QLineSeries(this);
    bars_ = new QAreaSeries(outline_);
    bars_->setObjectName(QStringLiteral("HistogramBars"));
    chart->addSeries(bars_);
    bars_->attachAxis(axisX_);
    bars_->attachAxis(axisY_);
    bars_->setBrush(kBarFill);
    bars_->setPen(QPen(kBarOutline, 1));

    curve_ = AddLine(chart, axisX_, axisY_, "NormalCurve", QPen(Qt::black, kLimitLineWidth));
    upperLine_ = AddLine(chart, axisX_, axisY_, "HistogramUpperLimit", QPen(kRed, kLimitLineWidth));
    lowerLine_ = AddLine(chart, axisX_, axisY_, "HistogramLowerLimit", QPen(kRed, kLimitLineWidth));

    titleBox_ = std::make_unique<TitleBox>(chart);
    connect(chart, &QChart::plotAreaChanged, this, &HistogramChartView::Scale);
}

HistogramChartView::~HistogramChartView() = default;

void HistogramChartView::SetData(std::span<const float> values, float upperLimit, float lowerLimit, double mean,
                                 std::optional<double> sd) {
    const Histogram histogram = MakeHistogram(values, SuggestedBinCount(values.size()));
    QList<QPointF> outline;
    double highestBar = 0.0;
    for (std::size_t k = 0; k < histogram.counts.size(); ++k) {
        const double count = static_cast<double>(histogram.counts[k]);
        outline << QPointF(histogram.Edge(k), 0.0) << QPointF(histogram.Edge(k), count)
                << QPointF(histogram.Edge(k + 1), count) << QPointF(histogram.Edge(k + 1), 0.0);
        highestBar = std::max(highestBar, count);
    }
    outline_->replace(outline);

    const double upper = static_cast<double>(upperLimit);
    const double lower = static_cast<double>(lowerLimit);
    lowX_ = std::min({histogram.low, upper, lower});
    highX_ =
        std::max({histogram.counts.empty() ? histogram.low : histogram.Edge(histogram.counts.size()), upper, lower});

    QList<QPointF> curve;
    double highestCurve = 0.0;
    if (sd && *sd > 0.0 && !histogram.counts.empty()) {
        const double from = mean - kCurveReach * *sd;
        const double step = 2.0 * kCurveReach * *sd / (kCurvePoints - 1);
        for (int k = 0; k < kCurvePoints; ++k) {
            const double x = from + step * k;
            const double height = NormalCurveHeight(x, mean, *sd, values.size(), histogram.width);
            curve << QPointF(x, height);
            highestCurve = std::max(highestCurve, height);
        }
        lowX_ = std::min(lowX_, from);
        highX_ = std::max(highX_, from + step * (kCurvePoints - 1));
    }
    curve_->replace(curve);

    highY_ = std::max({highestBar, highestCurve, 1.0});
    upperLine_->replace({QPointF(upper, 0.0), QPointF(upper, highY_)});
    lowerLine_->replace({QPointF(lower, 0.0), QPointF(lower, highY_)});
    Scale();
}

void HistogramChartView::Scale() {
    const QRectF plot = chart()->plotArea();
    ScaleAxis(axisX_, lowX_, highX_, plot.width() > 0 ? plot.width() : kNominalPlotWidth / 3, false);
    ScaleAxisFrom(axisY_, 0.0, highY_, plot.height() > 0 ? plot.height() : kNominalPlotHeight, true);
}

}  // namespace merivo::ui
