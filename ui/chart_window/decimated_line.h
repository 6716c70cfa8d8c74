#pragma once

// A line through many points, drawn on screen with as many corners as the
// plot area has pixel columns: where several points share a column, the line
// visits their first, lowest, highest and last value there (ColumnExtremes),
// which looks the same as the whole line and costs a few thousand segments at
// any number of points. A drawing that keeps shapes (SVG, PDF, paper) gets
// the line through every point.

#include <vector>

#include <QPen>

#include "plot_overlay.h"

namespace merivo::ui {

class DecimatedLine : public PlotOverlay {
    Q_OBJECT

public:
    using PlotOverlay::PlotOverlay;

    // y[k] stands at x = firstX + k.
    void SetValues(std::vector<double> y, double firstX);
    void SetPen(const QPen& pen);
    const std::vector<double>& Values() const { return y_; }
    double FirstX() const { return firstX_; }

protected:
    void PaintOn(QPainter* painter, const PlotMapping& mapping) override;

private:
    std::vector<double> y_;
    double firstX_ = 0.0;
    QPen pen_;
};

}  // namespace merivo::ui
