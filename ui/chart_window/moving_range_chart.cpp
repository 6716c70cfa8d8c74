/*
 * Draws a series of ranges with a mean line and a limit line, on a horizontal axis that copies the
 * range and ticks of another chart's axis. New or cleared data and every change of the plot area
 * lead to one rescale of the vertical axis, which runs from zero to the stored highest value.
 */
#include "moving_range_chart.h"

#include <algorithm>

#include <QValueAxis>

#include "axis_scaling.h"
#include "chart_style.h"
#include "chart_view_setup.h"
#include "decimated_line.h"
#include "reference_lines.h"
#include "title_box.h"

namespace merivo::ui {
namespace {

// The least room the moving-range chart keeps below the individuals chart.
constexpr QSize kLeastSize(200, 90);

}  // namespace

MovingRangeChartView::MovingRangeChartView(QValueAxis* individualsAxisX, QWidget* parent)
    : ShrinkableChartView(new QChart, kLeastSize, parent), individualsAxisX_(individualsAxisX) {
    setObjectName(QStringLiteral("MovingRangeChart"));
    QChart* chart = this->chart();
    StyleChart(chart, tr(kMovingRangeChartTitle));
    axisX_ = AddValueAxis(chart, Qt::AlignBottom, "MovingRangeAxisX");
    axisY_ = AddValueAxis(chart, Qt::AlignLeft, "MovingRangeAxisY");

    // A line of a point per measurement, but not a series of the chart: a
    // series of a hundred thousand points costs the chart most of a second
    // at every layout.
    ranges_ = new DecimatedLine(chart, axisX_, axisY_);
    ranges_->setObjectName(QStringLiteral("MovingRanges"));
    ranges_->SetPen(QPen(kGreen, kLimitLineWidth));
    lines_ = new ReferenceLines(chart, axisX_, axisY_);
    titleBox_ = std::make_unique<TitleBox>(chart);

    connect(individualsAxisX, &QValueAxis::rangeChanged, this, &MovingRangeChartView::FollowAxis);
    connect(chart, &QChart::plotAreaChanged, this, &MovingRangeChartView::ScaleY);
    // The signal reports later changes only, so the axis's present state is copied once here.
    FollowAxis();
}

MovingRangeChartView::~MovingRangeChartView() = default;

void MovingRangeChartView::SetRanges(const std::vector<double>& ranges, double meanRange, double upperLimit) {
    // A range needs two measurements, so the first one stands at x = 2 and the next at x = 3.
    ranges_->SetValues(ranges, 2.0);
    // Starting from the limit keeps its line in view when all ranges lie below it: ranges 1 and 4
    // give 6 with a limit of 6, but 4 with a limit of 3.
    highest_ = upperLimit;
    for (const double range : ranges) highest_ = std::max(highest_, range);
    lines_->SetLines({{meanRange, CentreLinePen(), ReferenceLabel(QStringLiteral("MR̄"), meanRange)},
                      {upperLimit, ControlLimitPen(), ReferenceLabel(tr("ВГР"), upperLimit)}});
    ScaleY();
}

void MovingRangeChartView::Clear() {
    ranges_->SetValues({}, 2.0);
    lines_->SetLines({});
    highest_ = 1.0;
    ScaleY();
}

void MovingRangeChartView::FollowAxis() {
    axisX_->setTickType(individualsAxisX_->tickType());
    axisX_->setTickAnchor(individualsAxisX_->tickAnchor());
    axisX_->setTickInterval(individualsAxisX_->tickInterval());
    axisX_->setLabelFormat(individualsAxisX_->labelFormat());
    axisX_->setRange(individualsAxisX_->min(), individualsAxisX_->max());
}

void MovingRangeChartView::ScaleY() {
    const QRectF plot = chart()->plotArea();
    // A chart not laid out yet has no plot height, so half the nominal height stands in until
    // plotAreaChanged brings the real one.
    ScaleAxisFrom(axisY_, 0.0, highest_, plot.height() > 0 ? plot.height() : kNominalPlotHeight / 2, false);
}

}  // namespace merivo::ui
