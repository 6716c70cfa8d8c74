#pragma once

// Two charts stacked in one column with the left and right edges of their plot
// areas lined up, so that a point of the lower one stands below the point of
// the upper one at the same horizontal value.

#include <array>

#include <QMargins>
#include <QObject>

QT_BEGIN_NAMESPACE
class QChart;
QT_END_NAMESPACE

namespace merivo::ui {

class PlotAreaAligner : public QObject {
    Q_OBJECT

public:
    // Both charts must be as wide as each other.
    PlotAreaAligner(QChart* upper, QChart* lower, QObject* parent = nullptr);

    // While active, each chart's margins grow by what its axis labels leave
    // over against the other's; inactive, both have their own margins again.
    void SetActive(bool active);

private:
    void Align();
    void RestoreOwnMargins();

    std::array<QChart*, 2> charts_;
    std::array<QMargins, 2> ownMargins_;
    bool active_ = false;
};

}  // namespace merivo::ui
