#pragma once

// The studied line of the individuals chart: Series1, lime, with a maroon
// diamond at its points.
//
// Up to kMostPointsDrawnWhole points the series holds every point and the
// chart draws a diamond at each. Beyond, a screen cannot show each point: the
// series holds only the first, lowest, highest and last point of each pixel
// column of the plot area (ColumnExtremes), found again whenever the plot
// area or an axis's range changes, and diamonds stand only at the points
// whose diamond would touch no other point's (PointsApart). Drawings that
// keep shapes (SVG, PDF, paper) get the line through every point.

#include <cstddef>
#include <vector>

#include <QImage>
#include <QObject>

QT_BEGIN_NAMESPACE
class QChart;
class QLineSeries;
class QValueAxis;
QT_END_NAMESPACE

namespace merivo::ui {

class DiamondMarks;
class FullStudiedLine;

class StudiedLine final : public QObject {
    Q_OBJECT

public:
    static constexpr std::size_t kMostPointsDrawnWhole = 5000;

    // `limitLine` is a tolerance limit's series, whose pen the full line's
    // limits take.
    StudiedLine(QChart* chart, QValueAxis* axisX, QValueAxis* axisY, QLineSeries* series, const QLineSeries* limitLine);
    ~StudiedLine() override;

    // Point k stands at x = k + 1, y = values[k]; a value that is not a
    // finite number is left out. `values` must outlive the line or the next
    // SetValues. The tolerance limits are drawn over the full line of the
    // drawings that keep shapes, as the chart draws them over the series.
    void SetValues(const std::vector<float>* values, float upperLimit, float lowerLimit);

    // Whether the series holds only the points that the pixel columns show.
    bool DrawnByColumns() const { return byColumns_; }
    // The diamonds the window draws itself (at every point while the chart
    // draws its own diamonds only on screen, at the points apart otherwise).
    DiamondMarks* Diamonds() const { return diamonds_; }

    // From BeginShapes to EndShapes the chart is drawn for a drawing that
    // keeps shapes: the diamonds as shapes, the line through every point.
    void BeginShapes();
    void EndShapes();

private:
    void ScheduleFit();
    // The series' points and the diamonds for the plot area as it is now.
    void FitToPlot();

    QChart* chart_;
    QLineSeries* series_;
    const QLineSeries* limitLine_;
    QImage marker_;
    DiamondMarks* diamonds_;
    FullStudiedLine* full_;
    const std::vector<float>* values_ = nullptr;
    float upperLimit_ = 0.0f;
    float lowerLimit_ = 0.0f;
    bool byColumns_ = false;
    bool fitPending_ = false;
};

}  // namespace merivo::ui
