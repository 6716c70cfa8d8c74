#include "plot_area_aligner.h"

#include <algorithm>
#include <cmath>

#include <QChart>

namespace merivo::ui {

PlotAreaAligner::PlotAreaAligner(QChart* upper, QChart* lower, QObject* parent)
    : QObject(parent), charts_{upper, lower}, ownMargins_{upper->margins(), lower->margins()} {
    for (QChart* chart : charts_) {
        connect(chart, &QChart::plotAreaChanged, this, &PlotAreaAligner::Align);
    }
}

void PlotAreaAligner::SetActive(bool active) {
    if (active == active_) {
        return;
    }
    active_ = active;
    if (active_) {
        Align();
        return;
    }
    RestoreOwnMargins();
}

void PlotAreaAligner::Align() {
    if (!active_) {
        return;
    }
    // What each chart puts between its margins and its plot area (the axis
    // labels and their spacing) does not depend on the margins, as long as
    // the chart could lay its plot area out within them. A chart that could
    // not keeps the plot area of an earlier, wider layout, and what it seems
    // to leave over is no measure: with margins taken from it the chart would
    // only grow wider. Both charts then start again from their own margins.
    std::array<double, 2> labelsLeft{}, labelsRight{};
    double left = 0.0, right = 0.0;
    for (std::size_t i = 0; i < charts_.size(); ++i) {
        const QRectF plot = charts_[i]->plotArea();
        const QMargins margins = charts_[i]->margins();
        labelsLeft[i] = plot.left() - margins.left();
        labelsRight[i] = charts_[i]->size().width() - plot.right() - margins.right();
        if (plot.width() <= 0.0 || labelsLeft[i] < 0.0 || labelsRight[i] < 0.0) {
            RestoreOwnMargins();
            return;
        }
        left = std::max(left, labelsLeft[i] + ownMargins_[i].left());
        right = std::max(right, labelsRight[i] + ownMargins_[i].right());
    }
    for (std::size_t i = 0; i < charts_.size(); ++i) {
        // Charts too narrow for both sets of labels are left as they are.
        if (left + right >= charts_[i]->size().width()) {
            RestoreOwnMargins();
            return;
        }
    }
    for (std::size_t i = 0; i < charts_.size(); ++i) {
        QMargins margins = charts_[i]->margins();
        const int wantedLeft = static_cast<int>(std::lround(left - labelsLeft[i]));
        const int wantedRight = static_cast<int>(std::lround(right - labelsRight[i]));
        // Unchanged margins leave the layout alone, so the two charts come to rest.
        if (wantedLeft != margins.left() || wantedRight != margins.right()) {
            margins.setLeft(wantedLeft);
            margins.setRight(wantedRight);
            charts_[i]->setMargins(margins);
        }
    }
}

void PlotAreaAligner::RestoreOwnMargins() {
    for (std::size_t i = 0; i < charts_.size(); ++i) {
        // Unchanged margins leave the layout alone.
        if (charts_[i]->margins() != ownMargins_[i]) {
            charts_[i]->setMargins(ownMargins_[i]);
        }
    }
}

}  // namespace merivo::ui
