#pragma once

// The moving-range chart drawn below the individuals chart: the ranges between
// consecutive measurements, their mean and their upper control limit, on the
// individuals chart's horizontal axis.

#include <memory>
#include <vector>

#include "shrinkable_chart_view.h"

QT_BEGIN_NAMESPACE
class QValueAxis;
QT_END_NAMESPACE

namespace merivo::ui {

class DecimatedLine;
class ReferenceLines;
class TitleBox;

inline constexpr const char* kMovingRangeChartTitle =
    QT_TRANSLATE_NOOP("merivo::ui::MovingRangeChartView", "Карта скользящих размахов");

class MovingRangeChartView : public ShrinkableChartView {
    Q_OBJECT

public:
    // Follows the individuals chart's horizontal axis: the same range and
    // ticks. (The panel lines the two plot areas up.)
    MovingRangeChartView(QValueAxis* individualsAxisX, QWidget* parent = nullptr);
    ~MovingRangeChartView() override;

    // ranges[k] ends at the measurement at position k + 2 (counted from 1).
    void SetRanges(const std::vector<double>& ranges, double meanRange, double upperLimit);
    void Clear();

    DecimatedLine* Ranges() const { return ranges_; }
    ReferenceLines* Lines() const { return lines_; }
    QValueAxis* AxisX() const { return axisX_; }

private:
    void FollowAxis();
    void ScaleY();

    QValueAxis* individualsAxisX_;
    QValueAxis* axisX_;
    QValueAxis* axisY_;
    DecimatedLine* ranges_;
    ReferenceLines* lines_;
    std::unique_ptr<TitleBox> titleBox_;
    double highest_ = 1.0;
};

}  // namespace merivo::ui
