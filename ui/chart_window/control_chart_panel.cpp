#include "control_chart_panel.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include <QChart>
#include <QChartView>
#include <QHBoxLayout>
#include <QImage>
#include <QLineSeries>
#include <QPainter>
#include <QPolygon>
#include <QVBoxLayout>
#include <QValueAxis>

#include "axis_scaling.h"
#include "chart_style.h"
#include "chart_view_setup.h"
#include "diamond_marks.h"
#include "histogram_chart.h"
#include "merivo/ui/chart_window/control_chart_layout.h"
#include "moving_range_chart.h"
#include "plot_area_aligner.h"
#include "reference_lines.h"
#include "rule_marks.h"
#include "shrinkable_chart_view.h"
#include "studied_line.h"
#include "title_box.h"

namespace merivo::ui {
namespace {

// The individuals chart takes this many parts of the height beside one part
// for the moving-range chart, and of the width beside one for the histogram.
constexpr int kIndividualsHeightShare = 2;
constexpr int kIndividualsWidthShare = 2;
// The least size of the individuals chart; with the moving-range chart and
// the histogram at their least sizes the window still fits a 640 x 480 screen.
constexpr QSize kIndividualsLeastSize(200, 150);

// For each point, one bit per rule whose list holds it.
std::vector<std::uint8_t> RulesBrokenAt(const NelsonRuleBreaks& breaks, std::size_t count) {
    std::vector<std::uint8_t> broken(count, 0);
    for (int rule = 1; rule <= kNelsonRuleCount; ++rule) {
        for (const std::size_t i : breaks.Of(static_cast<NelsonRule>(rule))) broken[i] |= 1u << (rule - 1);
    }
    return broken;
}

// "1", "2, 3": the numbers of the rules of `broken`.
QString RuleLabel(std::uint8_t broken) {
    QString label;
    for (int rule = 1; rule <= kNelsonRuleCount; ++rule) {
        if ((broken & (1u << (rule - 1))) == 0) continue;
        label += label.isEmpty() ? QString::number(rule) : QStringLiteral(", %1").arg(rule);
    }
    return label;
}

RuleSelection SelectionOf(RuleChoice choice) {
    return choice == RuleChoice::WesternElectric ? WesternElectricRules() : AllNelsonRules();
}

}  // namespace

ControlChartPanel::ControlChartPanel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ControlChartPanel"));
    BuildIndividualsChart();
    BuildSeries();
    BuildOverlays();

    movingRangeView_ = new MovingRangeChartView(axisX_, this);
    aligner_ = new PlotAreaAligner(individualsView_->chart(), movingRangeView_->chart(), this);
    histogramView_ = new HistogramChartView(this);
    movingRangeView_->hide();
    histogramView_->hide();

    // Nothing but Chart1 shows until an overlay is turned on, and the hidden
    // views take no room.
    auto* column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(individualsView_, kIndividualsHeightShare);
    column->addWidget(movingRangeView_, 1);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addLayout(column, kIndividualsWidthShare);
    row->addWidget(histogramView_, 1);

    ScaleAxesToData();
}

ControlChartPanel::~ControlChartPanel() = default;

void ControlChartPanel::BuildIndividualsChart() {
    auto* chart = new QChart;
    chart->setObjectName(QStringLiteral("Chart1"));
    individualsView_ = new ShrinkableChartView(chart, kIndividualsLeastSize, this);
    individualsView_->setObjectName(QStringLiteral("Chart1"));
    StyleChart(chart, ControlChartCaption());
    axisX_ = AddValueAxis(chart, Qt::AlignBottom, "AxisX");
    axisY_ = AddValueAxis(chart, Qt::AlignLeft, "AxisY");
    titleBox_ = std::make_unique<TitleBox>(chart);
    // The clearance at the ends of the axes depends on the plot area.
    connect(chart, &QChart::plotAreaChanged, this, &ControlChartPanel::ScheduleAxisScaling);
}

void ControlChartPanel::BuildSeries() {
    QChart* chart = individualsView_->chart();
    studied_ = new QLineSeries;
    upper_ = new QLineSeries;
    lower_ = new QLineSeries;
    unused_ = new QLineSeries;
    studied_->setObjectName(QStringLiteral("Series1"));
    upper_->setObjectName(QStringLiteral("Series2"));
    lower_->setObjectName(QStringLiteral("Series3"));
    unused_->setObjectName(QStringLiteral("Series4"));

    // Every point carries the colour of the line segment that ends at it, and
    // all points of a series carry the same one: the studied line is lime,
    // both limit lines are red. The pens are set once the chart's theme has
    // decorated the series.
    const QColor lineColours[] = {kLime, kRed, kRed, kBlue};
    QLineSeries* const series[] = {studied_, upper_, lower_, unused_};
    for (int i = 0; i < 4; ++i) {
        chart->addSeries(series[i]);
        series[i]->attachAxis(axisX_);
        series[i]->attachAxis(axisY_);
        QPen pen = series[i]->pen();
        pen.setColor(lineColours[i]);
        pen.setWidth(kLimitLineWidth);
        series[i]->setPen(pen);
        series[i]->setPointsVisible(false);
        series[i]->setPointLabelsVisible(false);
        connect(series[i], &QXYSeries::pointAdded, this, &ControlChartPanel::ScheduleAxisScaling);
        connect(series[i], &QXYSeries::pointRemoved, this, &ControlChartPanel::ScheduleAxisScaling);
        connect(series[i], &QXYSeries::pointsRemoved, this, &ControlChartPanel::ScheduleAxisScaling);
        connect(series[i], &QXYSeries::pointReplaced, this, &ControlChartPanel::ScheduleAxisScaling);
        connect(series[i], &QXYSeries::pointsReplaced, this, &ControlChartPanel::ScheduleAxisScaling);
    }
}

void ControlChartPanel::BuildOverlays() {
    QChart* chart = individualsView_->chart();
    controlLines_ = new ReferenceLines(chart, axisX_, axisY_);
    ruleMarks_ = new RuleMarks(chart, axisX_, axisY_);
    ruleMarks_->KeepClearOf(controlLines_);
    studiedLine_ = new StudiedLine(chart, axisX_, axisY_, studied_, upper_);
    // The marks go above the diamonds they ring, the control limits and
    // their labels above the marks.
    ruleMarks_->setZValue(studiedLine_->Diamonds()->zValue() + 1);
    controlLines_->setZValue(ruleMarks_->zValue() + 1);
    for (QGraphicsItem* overlay : std::initializer_list<QGraphicsItem*>{controlLines_, ruleMarks_}) {
        overlay->setVisible(false);
    }
}

QGraphicsRectItem* ControlChartPanel::TitleBoxItem() const { return titleBox_->Item(); }

void ControlChartPanel::SetData(const std::vector<float>& studied, float upperLimit, float lowerLimit) {
    values_ = studied;
    upperLimit_ = upperLimit;
    lowerLimit_ = lowerLimit;
    analysis_.reset();

    const std::size_t n = studied.size();
    studiedLine_->SetValues(&values_, upperLimit, lowerLimit);

    // The limit lines run from the first measurement one step beyond the last.
    const double first = 1.0;
    const double beyondLast = static_cast<double>(n + 1);
    upper_->replace({QPointF(first, static_cast<double>(upperLimit)), QPointF(beyondLast, double(upperLimit))});
    lower_->replace({QPointF(first, static_cast<double>(lowerLimit)), QPointF(beyondLast, double(lowerLimit))});

    ApplyOverlays(overlays_);
}

void ControlChartPanel::ApplyOverlays(const ChartOverlays& overlays) {
    if (overlays.rules != overlays_.rules) {
        analysis_.reset();
    }
    overlays_ = overlays;
    if (overlays_.AnyOn() && !values_.empty()) {
        EnsureAnalysis();
    }
    controlLines_->setVisible(overlays_.controlLimits);
    ruleMarks_->setVisible(overlays_.ruleViolations);
    movingRangeView_->setVisible(overlays_.movingRangeChart);
    aligner_->SetActive(overlays_.movingRangeChart);
    histogramView_->setVisible(overlays_.histogram);
    UpdateControlLines();
    UpdateRuleMarks();
    UpdateMovingRangeChart();
    UpdateHistogram();
    ScaleAxesToData();
}

const ControlChartAnalysis& ControlChartPanel::EnsureAnalysis() {
    if (!analysis_) {
        analysis_ = AnalyseControlChart(values_, upperLimit_, lowerLimit_, SelectionOf(overlays_.rules));
    }
    return *analysis_;
}

void ControlChartPanel::UpdateControlLines() {
    if (!overlays_.controlLimits || !analysis_ || !analysis_->limits) {
        controlLines_->SetLines({});
        return;
    }
    const IndividualsLimits& limits = *analysis_->limits;
    controlLines_->SetLines({
        {limits.upper, ControlLimitPen(), ReferenceLabel(tr("ВГР"), limits.upper)},
        {limits.centre, CentreLinePen(), ReferenceLabel(tr("ЦЛ"), limits.centre)},
        {limits.lower, ControlLimitPen(), ReferenceLabel(tr("НГР"), limits.lower)},
    });
}

void ControlChartPanel::UpdateRuleMarks() {
    if (!overlays_.ruleViolations || !analysis_ || !analysis_->limits) {
        ruleMarks_->SetMarks({});
        return;
    }
    const std::vector<std::uint8_t> broken = RulesBrokenAt(analysis_->breaks, values_.size());
    std::vector<RuleMark> marks;
    for (std::size_t i = 0; i < broken.size(); ++i) {
        if (broken[i] != 0) {
            marks.push_back({static_cast<double>(i + 1), static_cast<double>(values_[i]), RuleLabel(broken[i])});
        }
    }
    const QString crowded =
        tr("Точек с нарушениями правил: %1 из %2; отметки закрыли бы данные.").arg(marks.size()).arg(values_.size());
    ruleMarks_->SetCrowdedNote(breakListHint_.isEmpty() ? crowded : crowded + QLatin1Char('\n') + breakListHint_);
    ruleMarks_->SetMarks(std::move(marks));
}

void ControlChartPanel::SetBreakListHint(const QString& hint) {
    breakListHint_ = hint;
    UpdateRuleMarks();
}

void ControlChartPanel::UpdateMovingRangeChart() {
    if (!overlays_.movingRangeChart || !analysis_ || !analysis_->limits) {
        movingRangeView_->Clear();
        return;
    }
    movingRangeView_->SetRanges(analysis_->movingRanges, analysis_->limits->meanMovingRange,
                                analysis_->limits->movingRangeUpper);
}

void ControlChartPanel::UpdateHistogram() {
    if (!overlays_.histogram || !analysis_ || !analysis_->limits) {
        return;
    }
    histogramView_->SetData(values_, upperLimit_, lowerLimit_, analysis_->limits->centre, analysis_->standardDeviation);
}

void ControlChartPanel::ScheduleAxisScaling() {
    if (axisScalingPending_) {
        return;
    }
    axisScalingPending_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            axisScalingPending_ = false;
            ScaleAxesToData();
        },
        Qt::QueuedConnection);
}

void ControlChartPanel::ScaleAxesToData() {
    double minX = std::numeric_limits<double>::infinity();
    double maxX = -minX;
    double minY = minX;
    double maxY = -minX;
    for (const QLineSeries* series : {studied_, upper_, lower_, unused_}) {
        for (const QPointF& point : series->points()) {
            if (std::isfinite(point.x())) {
                minX = std::min(minX, point.x());
                maxX = std::max(maxX, point.x());
            }
            if (std::isfinite(point.y())) {
                minY = std::min(minY, point.y());
                maxY = std::max(maxY, point.y());
            }
        }
    }
    // The control limits stay in sight when they are shown.
    for (const ReferenceLine& line : controlLines_->Lines()) {
        minY = std::min(minY, line.value);
        maxY = std::max(maxY, line.value);
    }
    if (!(minX <= maxX)) {
        minX = 0.0;
        maxX = 1.0;
    }
    if (!(minY <= maxY)) {
        minY = 0.0;
        maxY = 1.0;
    }

    const QRectF plot = individualsView_->chart()->plotArea();
    const bool laidOut = plot.width() > 4.0 * kMarkerClearance && plot.height() > 4.0 * kMarkerClearance;
    ScaleAxis(axisX_, minX, maxX, laidOut ? plot.width() : kNominalPlotWidth, true);
    ScaleAxis(axisY_, minY, maxY, laidOut ? plot.height() : kNominalPlotHeight, false);
}

QList<QChartView*> ControlChartPanel::ShownViews() const {
    QList<QChartView*> views;
    for (QChartView* view :
         {individualsView_, static_cast<QChartView*>(movingRangeView_), static_cast<QChartView*>(histogramView_)}) {
        if (view->isVisibleTo(this)) {
            views.append(view);
        }
    }
    return views;
}

void ControlChartPanel::RenderAsShapes(QPainter* painter, const QRectF& target) {
    studiedLine_->BeginShapes();

    painter->save();
    painter->translate(target.topLeft());
    painter->scale(target.width() / width(), target.height() / height());
    for (QChartView* view : ShownViews()) {
        view->render(painter, QRectF(view->geometry()), view->viewport()->rect(), Qt::IgnoreAspectRatio);
    }
    painter->restore();

    studiedLine_->EndShapes();
}

}  // namespace merivo::ui
