// The chart window's size with the overlays on: whatever it shows, the window
// can be made as small as the screen allows, and no larger a window than
// before makes it refuse to shrink again.

#include <cmath>
#include <memory>
#include <vector>

#include <QApplication>
#include <QChartView>
#include <QScreen>
#include <QtTest>

#include "merivo/ui/chart_window/chart_overlays.h"
#include "merivo/ui/chart_window/control_chart_window.h"
#include "merivo/ui/common/window_placement.h"
#include "ui/chart_window/control_chart_panel.h"
#include "ui/chart_window/histogram_chart.h"
#include "ui/chart_window/moving_range_chart.h"

using merivo::ui::ChartOverlays;
using merivo::ui::RememberedChartOverlays;
using merivo::ui::TForm2;

Q_DECLARE_METATYPE(ChartOverlays)

namespace {

// 100 values around 5 with two far points at the end, as a run with a few
// defects gives; squeezed low, the moving-range chart below is the one whose
// axis labels asked for the widest room.
std::vector<float> Series() {
    std::vector<float> values;
    values.reserve(100);
    for (int i = 0; i < 100; ++i) {
        values.push_back(5.0f + 0.2f * static_cast<float>(std::sin(1.3 * i)) + 0.01f * static_cast<float>(i % 9));
    }
    values[95] = 6.0f;
    values[99] = 3.9f;
    return values;
}

void Settle() {
    for (int i = 0; i < 10; ++i) {
        QCoreApplication::processEvents();
        QTest::qWait(5);
    }
}

QString SizeText(QSize size) { return QStringLiteral("%1x%2").arg(size.width()).arg(size.height()); }

}  // namespace

class ChartWindowSizeTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { RememberedChartOverlays() = ChartOverlays{}; }

    void shrinksAgainAfterGrowingWithAnyOverlays_data();
    void shrinksAgainAfterGrowingWithAnyOverlays();
};

void ChartWindowSizeTest::shrinksAgainAfterGrowingWithAnyOverlays_data() {
    QTest::addColumn<ChartOverlays>("overlays");
    for (int bits = 0; bits < 16; ++bits) {
        ChartOverlays overlays;
        overlays.controlLimits = (bits & 1) != 0;
        overlays.ruleViolations = (bits & 2) != 0;
        overlays.movingRangeChart = (bits & 4) != 0;
        overlays.histogram = (bits & 8) != 0;
        QTest::addRow("limits %d marks %d ranges %d histogram %d", overlays.controlLimits, overlays.ruleViolations,
                      overlays.movingRangeChart, overlays.histogram)
            << overlays;
    }
}

void ChartWindowSizeTest::shrinksAgainAfterGrowingWithAnyOverlays() {
    QFETCH(ChartOverlays, overlays);
    // The overlays as a window before this one left them, as after a second "Старт".
    RememberedChartOverlays() = overlays;
    QWidget owner;
    owner.show();
    TForm2 form(&owner);
    form.Panel()->SetData(Series(), 5.5f, 4.5f);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    Settle();

    const QSize available = merivo::ui::PlaceableArea(*form.screen()).size();
    const QSize frameExtra = form.frameGeometry().size() - form.size();
    const QSize room = available - frameExtra;
    const auto withinRoom = [&](const char* when) {
        const QSize least = form.minimumSize().expandedTo(form.minimumSizeHint());
        QVERIFY2(least.width() <= room.width() && least.height() <= room.height(),
                 qPrintable(QStringLiteral("%1: the window's least size %2 is beyond the screen's room %3")
                                .arg(QLatin1String(when), SizeText(least), SizeText(room))));
    };
    withinRoom("shown");

    form.resize(1270, 950);
    Settle();
    withinRoom("at 1270x950");

    form.resize(400, 300);
    Settle();
    withinRoom("back at 400x300");
    QCOMPARE(form.size(), QSize(400, 300));
    // Every view the panel shows lies inside it, its chart as large as the
    // view and laid out anew inside it: nothing is cut off at the right or
    // the bottom, and no plot area is left over from the wider window.
    for (QChartView* view : form.findChildren<QChartView*>()) {
        if (!view->isVisible()) continue;
        QVERIFY2(form.Panel()->rect().contains(view->geometry()), qPrintable(view->objectName()));
        QCOMPARE(view->chart()->size().toSize(), view->size());
        const QRectF plot = view->chart()->plotArea();
        QVERIFY2(plot.width() > 0 && plot.height() > 0 && QRectF(QPointF(0, 0), view->chart()->size()).contains(plot),
                 qPrintable(view->objectName()));
    }
    if (overlays.movingRangeChart) {
        const QRectF upper = form.Chart1->chart()->plotArea();
        const QRectF lower = form.Panel()->MovingRangeView()->chart()->plotArea();
        QVERIFY(std::abs(upper.left() - lower.left()) <= 1.0 && std::abs(upper.right() - lower.right()) <= 1.0);
    }
}

QTEST_MAIN(ChartWindowSizeTest)
#include "chart_window_size_test.moc"
