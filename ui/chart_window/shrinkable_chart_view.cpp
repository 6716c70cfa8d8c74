#include "shrinkable_chart_view.h"

#include <QChart>

namespace merivo::ui {

ShrinkableChartView::ShrinkableChartView(QChart* chart, QSize least, QWidget* parent)
    : QChartView(chart, parent), least_(least) {
    setFrameShape(QFrame::NoFrame);
    // The chart's own least size, set by hand, stands in for the one its
    // layout would work out from the axes.
    chart->setMinimumSize(QSizeF(least_));
    setMinimumSize(least_);
}

void ShrinkableChartView::resizeEvent(QResizeEvent* event) {
    QChartView::resizeEvent(event);
    if (minimumSize() != least_) setMinimumSize(least_);
}

}  // namespace merivo::ui
