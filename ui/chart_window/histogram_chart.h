#pragma once

// The histogram of the studied series in a view of its own, with the two
// tolerance limits and the normal curve of the series' mean and standard
// deviation over it.

#include <memory>
#include <optional>
#include <span>

#include "shrinkable_chart_view.h"

QT_BEGIN_NAMESPACE
class QAreaSeries;
class QLineSeries;
class QValueAxis;
QT_END_NAMESPACE

namespace merivo::ui {

class TitleBox;

inline constexpr const char* kHistogramChartTitle = QT_TRANSLATE_NOOP("merivo::ui::HistogramChartView", "Гистограмма");

class HistogramChartView : public ShrinkableChartView {
    Q_OBJECT

public:
    explicit HistogramChartView(QWidget* parent = nullptr);
    ~HistogramChartView() override;

    // `sd` is the sample standard deviation; without one (fewer than two
    // values, or all equal) there is no curve.
    void SetData(std::span<const float> values, float upperLimit, float lowerLimit, double mean,
                 std::optional<double> sd);

    QAreaSeries* Bars() const { return bars_; }
    QLineSeries* Outline() const { return outline_; }
    QLineSeries* NormalCurve() const { return curve_; }
    QLineSeries* UpperLimitLine() const { return upperLine_; }
    QLineSeries* LowerLimitLine() const { return lowerLine_; }

private:
    void Scale();

    QValueAxis* axisX_;
    QValueAxis* axisY_;
    QLineSeries* outline_;
    QAreaSeries* bars_;
    QLineSeries* curve_;
    QLineSeries* upperLine_;
    QLineSeries* lowerLine_;
    std::unique_ptr<TitleBox> titleBox_;
    double lowX_ = 0.0, highX_ = 1.0, highY_ = 1.0;
};

}  // namespace merivo::ui
