#pragma once

// The control chart of individual values: the window `TForm2` and the one
// operation `ShowControlChart` through which a run shows its studied series
// together with the two tolerance limits.

#include <utility>
#include <vector>

#include <QDialog>
#include <QPoint>
#include <QRect>
#include <QSize>

#include "merivo/ui/chart_window/chart_overlays.h"
#include "merivo/ui/chart_window/chart_subject.h"
#include "merivo/ui/chart_window/control_chart_layout.h"
#include "merivo/ui/common/window_placement.h"

QT_BEGIN_NAMESPACE
class QAction;
class QChartView;
class QGraphicsRectItem;
class QHelpEvent;
class QLineSeries;
class QMenu;
QT_END_NAMESPACE

namespace merivo::ui {

class ControlChartPanel;

// The control chart window: one chart `Chart1` and, in this order in the
// chart's list of series, the line series `Series1` (the studied series, lime
// with maroon diamonds), `Series2` (upper limit, red), `Series3` (lower limit,
// red) and `Series4` (never filled). A freshly constructed window is hidden
// and all four series are empty; the axes follow the points of all series
// whenever points are added.
//
// The window has no menu bar and no buttons: the chart's context menu saves
// it as a picture ("Сохранить изображение…", the Save shortcut), prints it
// ("Печать…", Print) and copies it ("Копировать", Copy), and turns on and off
// what the chart shows beyond the studied line: the control limits, the
// points that break the run rules, the moving-range chart and the histogram,
// with a choice of the rules. Those choices start from what the last chart
// window of the program had. "Список нарушений…" lists the points that break
// each rule, and a point's tooltip names the rules it breaks.
//
// The window closes through its title bar, the Escape key and the Close
// shortcut (Ctrl+W).
class TForm2 : public QDialog {
    Q_OBJECT

public:
    explicit TForm2(QWidget* parent = nullptr);
    ~TForm2() override;

    // `Chart1` is the chart view; Chart1->chart() is the chart (objectName
    // "Chart1" as well). The series belong to that chart.
    QChartView* Chart1 = nullptr;
    QLineSeries* Series1 = nullptr;
    QLineSeries* Series2 = nullptr;
    QLineSeries* Series3 = nullptr;
    QLineSeries* Series4 = nullptr;

    // Everything the window shows.
    ControlChartPanel* Panel() const { return panel_; }

    // The silver box drawn behind the chart's title text.
    QGraphicsRectItem* TitleBox() const;

    // Rescales both axes to the points of all four series at once (otherwise
    // this happens on the next pass of the event loop after points change).
    void ScaleAxesToData();

    // The context menu as it stands (its actions also hold the shortcuts).
    QMenu* ContextMenu() const { return contextMenu_; }

    // What the menu's commands do; the tests call them directly.
    void SaveImage();
    void Print();
    void Copy();
    void ShowRuleBreaks();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowMarkToolTip(const QHelpEvent& event);
    void BuildContextMenu();
    QAction* AddOverlayAction(const char* text, bool ChartOverlays::*flag);
    void ApplyOverlayChoices();

    ControlChartPanel* panel_ = nullptr;
    QMenu* contextMenu_ = nullptr;
    std::vector<std::pair<QAction*, bool ChartOverlays::*>> overlayActions_;
    QAction* westernElectricAction_ = nullptr;
    // At kControlChartPosition with the client size kControlChartClientSize,
    // moved and shrunk onto the available area of the owner's screen (or the
    // window's own screen when it has no owner): its wanted left edge lies
    // beyond the left edge of the screen.
    WindowPlacement* placement_ = nullptr;
};

// Shows the studied series of a run on a fresh control chart window and waits
// until the user has closed it.
//
// Creates a new TForm2 owned by `owner` (a child window of it; `owner` may be
// null, then the window has no parent), adds to Series1 the points
// (i + 1, studiedSeries[i]) for i = 0 .. n - 1, to Series2 the points (1, U)
// and (n + 1, U), to Series3 the points (1, L) and (n + 1, L), where n is
// studiedSeries.size() and every y value is the float widened to double (a
// studied value that is not a finite number cannot be placed and is left
// out); Series4 stays empty. Of a series of more points than a screen can
// show one by one (over 5,000), Series1 holds only the first, lowest, highest
// and last point of each pixel column of the plot, found again whenever the
// plot changes, and diamonds stand only where they can be told apart; the
// chart's SVG, PDF and paper drawings keep every point. No value is checked:
// the limit lines are drawn wherever the limits are, even with the upper one
// below the lower one. The window is then shown application-modal; when the
// user closes it, it is destroyed, and only then does the function return.
// Its pictures, copies and prints carry `subject`'s caption line, and its
// files are offered under names made from the subject's full name.
void ShowControlChart(QWidget* owner, const std::vector<float>& studiedSeries, float upperLimit, float lowerLimit,
                      const ChartSubject& subject = {});

}  // namespace merivo::ui
