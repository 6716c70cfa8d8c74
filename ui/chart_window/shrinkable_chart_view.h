#pragma once

// A chart view whose least size is fixed: it never grows with what the chart
// shows, so that a window of such views can always be made smaller again.

#include <QChartView>
#include <QSize>

namespace merivo::ui {

// QChartView takes on, at each of its resizes, the chart's least size as its
// own and never lets it fall again; a chart whose axis labels needed a wide
// view once (the ticks of a wide window, a short chart's crowded labels)
// would hold the whole window at that width. This view keeps `least` as its
// least size and holds the chart to it as well, so that the chart always
// fills the view exactly; the axes thin their ticks out in a small view.
class ShrinkableChartView : public QChartView {
    Q_OBJECT

public:
    ShrinkableChartView(QChart* chart, QSize least, QWidget* parent = nullptr);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QSize least_;
};

}  // namespace merivo::ui
