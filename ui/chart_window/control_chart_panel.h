#pragma once

// Everything the control chart window shows, apart from the window itself:
// the individuals chart `Chart1` with its four series, and on request the
// control limits, the marks of the broken rules, the moving-range chart below
// and the histogram beside it. The command line draws the same panel without
// a window.

#include <memory>
#include <optional>
#include <vector>

#include <QList>
#include <QPointF>
#include <QWidget>

#include "merivo/control_chart_analysis.h"
#include "merivo/ui/chart_window/chart_overlays.h"
#include "merivo/ui/chart_window/chart_subject.h"

QT_BEGIN_NAMESPACE
class QChartView;
class QGraphicsRectItem;
class QLineSeries;
class QPainter;
class QValueAxis;
QT_END_NAMESPACE

namespace merivo::ui {

class HistogramChartView;
class MovingRangeChartView;
class PlotAreaAligner;
class ReferenceLines;
class RuleMarks;
class TitleBox;
class StudiedLine;

class ControlChartPanel : public QWidget {
    Q_OBJECT

public:
    explicit ControlChartPanel(QWidget* parent = nullptr);
    ~ControlChartPanel() override;

    // `Chart1`: the view of the individuals chart (the chart's objectName is
    // "Chart1" as well), and its series in their order in the chart.
    QChartView* IndividualsView() const { return individualsView_; }
    QLineSeries* StudiedSeries() const { return studied_; }       // Series1: lime with maroon diamonds
    StudiedLine* StudiedDrawing() const { return studiedLine_; }  // how Series1 and its diamonds are drawn
    QLineSeries* UpperLimitLine() const { return upper_; }        // Series2: red
    QLineSeries* LowerLimitLine() const { return lower_; }        // Series3: red
    QLineSeries* UnusedLine() const { return unused_; }           // Series4: never filled
    QGraphicsRectItem* TitleBoxItem() const;                      // the silver box behind the title

    MovingRangeChartView* MovingRangeView() const { return movingRangeView_; }
    HistogramChartView* HistogramView() const { return histogramView_; }
    ReferenceLines* ControlLines() const { return controlLines_; }
    RuleMarks* Marks() const { return ruleMarks_; }

    // Puts the points (i + 1, studied[i]) into Series1 (a value that is not a
    // finite number cannot be placed and is left out; of more points than
    // are drawn one by one, those its pixel columns show: StudiedLine), the
    // limit lines from x = 1 to x = n + 1 into Series2 and Series3, and
    // brings the overlays up to date.
    void SetData(const std::vector<float>& studied, float upperLimit, float lowerLimit);

    // Shows what `overlays` turns on and hides the rest.
    void ApplyOverlays(const ChartOverlays& overlays);
    const ChartOverlays& Overlays() const { return overlays_; }

    // The analysis of the series under the chosen rules; computed when an
    // overlay first needs it, nothing before.
    const ControlChartAnalysis* Analysis() const { return analysis_ ? &*analysis_ : nullptr; }
    // The analysis, computed now if no overlay has needed it yet.
    const ControlChartAnalysis& EnsureAnalysis();

    // Whose task the chart shows, for the caption of its pictures and prints.
    void SetSubject(const ChartSubject& subject) { subject_ = subject; }
    const ChartSubject& Subject() const { return subject_; }
    // The caption line of the chart's pictures and prints; empty for no known student.
    QString CaptionLine() const { return ChartCaptionLine(subject_, values_.size()); }

    // Where the list of the rules' breaks is to be had, for the note that
    // takes the marks' place when they would bury the data.
    void SetBreakListHint(const QString& hint);

    // Rescales both axes of the individuals chart to the points of its four
    // series (and the control limits when they are shown) at once; otherwise
    // this happens on the next pass of the event loop after points change.
    void ScaleAxesToData();

    // Draws the views the panel shows, as they are laid out, scaled into
    // `target`, with the diamonds as shapes: for drawings that keep shapes
    // (SVG, PDF, paper).
    void RenderAsShapes(QPainter* painter, const QRectF& target);

private:
    void BuildIndividualsChart();
    void BuildSeries();
    void BuildOverlays();
    void ScheduleAxisScaling();
    void UpdateControlLines();
    void UpdateRuleMarks();
    void UpdateMovingRangeChart();
    void UpdateHistogram();
    QList<QChartView*> ShownViews() const;

    QChartView* individualsView_ = nullptr;
    QValueAxis* axisX_ = nullptr;
    QValueAxis* axisY_ = nullptr;
    QLineSeries* studied_ = nullptr;
    QLineSeries* upper_ = nullptr;
    QLineSeries* lower_ = nullptr;
    QLineSeries* unused_ = nullptr;
    std::unique_ptr<TitleBox> titleBox_;
    ReferenceLines* controlLines_ = nullptr;
    RuleMarks* ruleMarks_ = nullptr;
    StudiedLine* studiedLine_ = nullptr;
    MovingRangeChartView* movingRangeView_ = nullptr;
    HistogramChartView* histogramView_ = nullptr;
    PlotAreaAligner* aligner_ = nullptr;
    bool axisScalingPending_ = false;

    std::vector<float> values_;
    float upperLimit_ = 0.0f;
    float lowerLimit_ = 0.0f;
    ChartOverlays overlays_;
    std::optional<ControlChartAnalysis> analysis_;
    QString breakListHint_;
    ChartSubject subject_;
};

}  // namespace merivo::ui
