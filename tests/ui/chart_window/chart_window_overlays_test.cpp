// What the chart window shows beyond the studied line: the context menu, the
// overlays it turns on, and how the window remembers them.

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QImage>
#include <QLineSeries>
#include <QMenu>
#include <QValueAxis>
#include <QtTest>

#include "merivo/control_chart_analysis.h"
#include "merivo/ui/chart_window/chart_overlays.h"
#include "merivo/ui/chart_window/control_chart_window.h"
#include "ui/chart_window/chart_style.h"
#include "ui/chart_window/control_chart_panel.h"
#include "ui/chart_window/decimated_line.h"
#include "ui/chart_window/histogram_chart.h"
#include "ui/chart_window/moving_range_chart.h"
#include "ui/chart_window/reference_lines.h"
#include "ui/chart_window/rule_marks.h"

using merivo::ui::ChartOverlays;
using merivo::ui::RememberedChartOverlays;
using merivo::ui::TForm2;

namespace {

// 60 values wandering around 5 with a spike at position 30 (x = 31) far
// beyond three standard deviations, and a steady climb at positions 40 to 49.
std::vector<float> SeriesWithSignals() {
    std::vector<float> values;
    values.reserve(60);
    for (int i = 0; i < 60; ++i) {
        // The ordinary values stay between 4.8 and about 5.25: the sine gives up to 0.2 either way
        // and the second term adds 0 to 0.052 in a cycle of five. The spike at 6.5 is therefore
        // well clear of them.
        values.push_back(5.0f + 0.2f * static_cast<float>(std::sin(1.7 * i)) + 0.013f * static_cast<float>(i % 5));
    }
    values[30] = 6.5f;
    // Position 40 gets 4.6 and position 49 gets 5.05. The value before the climb is higher than
    // 4.6, so the rise begins exactly at position 40, which is x = 41 on the chart.
    for (int i = 40; i < 50; ++i) values[static_cast<std::size_t>(i)] = 4.6f + 0.05f * static_cast<float>(i - 40);
    return values;
}

// The data goes in before the window is shown, and a few rounds of events then let the layout
// finish, so callers can read geometry at once. Returns null if the window is not exposed in time,
// which is why callers check the result before using it.
std::unique_ptr<TForm2> ShownWindow(const std::vector<float>& values, float upper, float lower) {
    auto form = std::make_unique<TForm2>();
    form->Panel()->SetData(values, upper, lower);
    form->show();
    if (!QTest::qWaitForWindowExposed(form.get())) return nullptr;
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    return form;
}

// Finds an action by its exact visible text, in the menu itself or one submenu deep. Returns null
// when nothing matches, so a renamed menu entry must be renamed in these tests too, down to the
// ellipsis character.
QAction* MenuAction(TForm2& form, const QString& text) {
    for (QAction* action : form.ContextMenu()->actions()) {
        if (action->text() == text) return action;
        if (action->menu() != nullptr) {
            for (QAction* inner : action->menu()->actions()) {
                if (inner->text() == text) return inner;
            }
        }
    }
    return nullptr;
}

// Handling one event can post others, such as a layout request followed by a repaint, so a single
// pass might leave the views half updated. Call it after triggering an action and before reading
// geometry or grabbing a picture.
void Settle() {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

// How many pixels of `colour` lie in row `y` between x = left and right.
int PixelsInRow(const QImage& image, int y, int left, int right, const QColor& colour) {
    // Only x is clamped to the picture; y has to be one of its rows. The colour must match
    // exactly, so pixels blended by antialiasing are not counted.
    int count = 0;
    for (int x = std::max(left, 0); x <= std::min(right, image.width() - 1); ++x) {
        count += image.pixelColor(x, y).rgb() == colour.rgb() ? 1 : 0;
    }
    return count;
}

}  // namespace

// The tests drive the overlays through the menu actions, as a user would, and then read the
// panel's views. Where numbers matter they are compared with a separate AnalyseControlChart call
// on the same values and limits, so no computed limit is written out here.
class ChartWindowOverlaysTest : public QObject {
    Q_OBJECT

private slots:
    // The remembered choices outlive a window and are shared by the whole process. Without this
    // reset, a test would start with whatever overlays the one before it had switched on.
    void init() { RememberedChartOverlays() = ChartOverlays{}; }
    // QtTest runs this after a failed test as well, so an early return from QVERIFY leaves no
    // choices behind.
    void cleanup() { RememberedChartOverlays() = ChartOverlays{}; }

    void menuHoldsTheCommandsAndTheOverlaysAllOff();
    void controlLimitsAreDrawnDashedInBlueAtTheAnalysedValues();
    void ruleMarksFollowTheChosenRules();
    void movingRangeChartStandsBelowOnTheSameAxis();
    void histogramStandsBesideWithTheLimits();
    void choicesCarryOverToTheNextWindow();
    void turningEverythingOffRestoresTheDefaultChart();
};

void ChartWindowOverlaysTest::menuHoldsTheCommandsAndTheOverlaysAllOff() {
    auto form = ShownWindow(SeriesWithSignals(), 6.0f, 4.0f);
    QVERIFY(form);
    const struct {
        const char* text;
        QKeySequence::StandardKey key;
    } commands[] = {{"Сохранить изображение…", QKeySequence::Save},
                    {"Печать…", QKeySequence::Print},
                    {"Копировать", QKeySequence::Copy}};
    for (const auto& command : commands) {
        QAction* action = MenuAction(*form, QString::fromUtf8(command.text));
        QVERIFY2(action != nullptr, command.text);
        QCOMPARE(action->shortcut(), QKeySequence(command.key));
        // The shortcut works without the menu open.
        QVERIFY(form->actions().contains(action));
    }
    for (const char* overlay :
         {"Границы регулирования", "Нарушения правил", "Карта скользящих размахов", "Гистограмма"}) {
        QAction* action = MenuAction(*form, QString::fromUtf8(overlay));
        // The null check comes first, so a missing entry fails with its name instead of being
        // dereferenced.
        QVERIFY2(action != nullptr && action->isCheckable() && !action->isChecked(), overlay);
    }
    // A rule set is already chosen although the marks themselves are off; the two settings are
    // independent.
    QVERIFY(MenuAction(*form, QStringLiteral("Все восемь правил Нельсона"))->isChecked());
    QVERIFY(!MenuAction(*form, QStringLiteral("Четыре правила Western Electric"))->isChecked());

    // Nothing but the four series of the chart, and no analysis made.
    QCOMPARE(form->Chart1->chart()->series().size(), 4);
    QVERIFY(!form->Panel()->MovingRangeView()->isVisible());
    QVERIFY(!form->Panel()->HistogramView()->isVisible());
    QVERIFY(!form->Panel()->ControlLines()->isVisible());
    QVERIFY(!form->Panel()->Marks()->isVisible());
    QVERIFY(form->Panel()->Analysis() == nullptr);
    // With no overlays the chart fills the whole panel. The last test relies on the same equality
    // to tell that the layout has been restored.
    QCOMPARE(form->Chart1->size(), form->Panel()->size());
}

void ChartWindowOverlaysTest::controlLimitsAreDrawnDashedInBlueAtTheAnalysedValues() {
    const std::vector<float> values = SeriesWithSignals();
    auto form = ShownWindow(values, 6.0f, 4.0f);
    QVERIFY(form);
    MenuAction(*form, QStringLiteral("Границы регулирования"))->trigger();
    Settle();
    QVERIFY(RememberedChartOverlays().controlLimits);

    const merivo::ControlChartAnalysis expected = merivo::AnalyseControlChart(values, 6.0f, 4.0f);
    // The order is fixed as upper limit, centre line, lower limit, and the checks below go by
    // index.
    const auto& lines = form->Panel()->ControlLines()->Lines();
    QCOMPARE(lines.size(), std::size_t{3});
    QCOMPARE(lines[0].value, expected.limits->upper);
    QCOMPARE(lines[1].value, expected.limits->centre);
    QCOMPARE(lines[2].value, expected.limits->lower);
    QCOMPARE(lines[0].pen.style(), Qt::DashLine);
    QCOMPARE(lines[1].pen.style(), Qt::DashDotLine);
    QVERIFY(lines[0].label.startsWith(QStringLiteral("ВГР")));

    // The axis takes in both limits, and along each limit's row the blue
    // dashes alternate with gaps, where the red tolerance lines are solid.
    QChart* chart = form->Chart1->chart();
    const auto* axisY = static_cast<QValueAxis*>(chart->axes(Qt::Vertical).value(0));
    QVERIFY(axisY->min() <= expected.limits->lower && axisY->max() >= expected.limits->upper);
    const QImage image = form->Chart1->grab().toImage();
    const QRectF plot = chart->plotArea();
    for (const double limit : {expected.limits->upper, expected.limits->lower}) {
        // Only y is used, so the x of 1 is arbitrary. Chart positions index the grabbed picture
        // directly, which assumes one picture pixel for each logical pixel.
        const int y = static_cast<int>(std::lround(chart->mapToPosition(QPointF(1, limit), form->Series1).y()));
        int blue = 0;
        // Rounding can land one row away from where the pen drew, so the neighbouring rows are
        // tried too. The best row is taken rather than the sum, or a thick line would be counted
        // more than once.
        for (int dy = -1; dy <= 1; ++dy) {
            blue = std::max(blue, PixelsInRow(image, y + dy, int(plot.left()) + 5, int(plot.center().x()),
                                              merivo::ui::kControlLimitBlue));
        }
        const int half = int(plot.center().x()) - int(plot.left()) - 5;
        // With a span of 400 pixels the count must lie above 100 and below 360. A solid line would
        // give about 401 and a missing one 0, so both fail.
        QVERIFY2(blue > half / 4 && blue < half * 9 / 10,
                 qPrintable(QString("%1 blue pixels of %2").arg(blue).arg(half)));
    }
}

void ChartWindowOverlaysTest::ruleMarksFollowTheChosenRules() {
    const std::vector<float> values = SeriesWithSignals();
    auto form = ShownWindow(values, 7.0f, 3.0f);
    QVERIFY(form);
    MenuAction(*form, QStringLiteral("Нарушения правил"))->trigger();
    Settle();
    // Reads the marks afresh at every call, so the same helper serves before and after the rule
    // set is changed.
    const auto marked = [&] {
        std::vector<double> xs;
        for (const auto& mark : form->Panel()->Marks()->Marks()) xs.push_back(mark.x);
        return xs;
    };
    // Gives an empty string for a point without a mark. The x values are whole numbers held as
    // doubles, so comparing them with == is exact.
    const auto labelAt = [&](double x) {
        for (const auto& mark : form->Panel()->Marks()->Marks()) {
            if (mark.x == x) return mark.rules;
        }
        return QString();
    };
    QVERIFY(form->Panel()->Marks()->isVisible());
    // The spike breaks rule 1; the climb of ten points rule 3 from its sixth point.
    QVERIFY2(labelAt(31).split(QStringLiteral(", ")).contains(QStringLiteral("1")), qPrintable(labelAt(31)));
    // The climb starts at position 40, so its sixth point is position 45, drawn at x = 46.
    QVERIFY2(labelAt(46).contains(QLatin1Char('3')), qPrintable(labelAt(46)));
    const merivo::ControlChartAnalysis all = merivo::AnalyseControlChart(values, 7.0f, 3.0f);
    std::vector<double> expected;
    for (std::size_t i = 0; i < values.size(); ++i) {
        bool any = false;
        // A point broken by several rules is still entered once. As i rises, the expected list is
        // in ascending x, and the marks must match it in order as well as in content.
        for (const auto& points : all.breaks.points) any = any || std::count(points.begin(), points.end(), i) > 0;
        if (any) expected.push_back(static_cast<double>(i + 1));
    }
    QCOMPARE(marked(), expected);

    // The Western Electric rules have no trend rule.
    MenuAction(*form, QStringLiteral("Четыре правила Western Electric"))->trigger();
    Settle();
    QCOMPARE(RememberedChartOverlays().rules, merivo::ui::RuleChoice::WesternElectric);
    // This holds whether the point has lost its mark altogether or keeps one for other rules,
    // since labelAt returns an empty string for an unmarked point.
    QVERIFY(!labelAt(46).contains(QLatin1Char('3')));
    QVERIFY(labelAt(31).split(QStringLiteral(", ")).contains(QStringLiteral("1")));

    // A ring is drawn around the spike: dark pixels to its left and right.
    const QImage image = form->Chart1->grab().toImage();
    const QPointF spike = form->Chart1->chart()->mapToPosition(QPointF(31, 6.5), form->Series1);
    int dark = 0;
    // The point's own diamond is 9 pixels wide and its maroon is dark enough to count, so the
    // search starts 5 pixels out. The lime line has a grey value of 127 and stays above the
    // threshold of 80. Ten pixels are looked at, five on either side, and two dark ones are
    // enough.
    for (int dx = 5; dx <= 9; ++dx) {
        for (const int side : {-1, 1}) {
            dark +=
                qGray(image.pixel(QPoint(int(std::lround(spike.x())) + side * dx, int(std::lround(spike.y()))))) < 80;
        }
    }
    QVERIFY2(dark >= 2, qPrintable(QString("%1 dark pixels beside the spike").arg(dark)));
}

void ChartWindowOverlaysTest::movingRangeChartStandsBelowOnTheSameAxis() {
    const std::vector<float> values = SeriesWithSignals();
    auto form = ShownWindow(values, 7.0f, 3.0f);
    QVERIFY(form);
    MenuAction(*form, QStringLiteral("Карта скользящих размахов"))->trigger();
    Settle();
    auto* view = form->Panel()->MovingRangeView();
    QVERIFY(view->isVisible());
    QCOMPARE(view->chart()->title(), QStringLiteral("Карта скользящих размахов"));
    // QRect::bottom() is the last row inside the rectangle, so a view placed directly below starts
    // at bottom() + 1 and passes.
    QVERIFY(view->geometry().top() >= form->Chart1->geometry().bottom());
    QCOMPARE(view->geometry().left(), form->Chart1->geometry().left());
    QCOMPARE(view->width(), form->Chart1->width());

    // The same horizontal axis, and plot areas with the same left and right edges.
    const auto* mainX = static_cast<QValueAxis*>(form->Chart1->chart()->axes(Qt::Horizontal).value(0));
    QCOMPARE(view->AxisX()->min(), mainX->min());
    QCOMPARE(view->AxisX()->max(), mainX->max());
    const QRectF mainPlot = form->Chart1->chart()->plotArea();
    const QRectF rangePlot = view->chart()->plotArea();
    // Equal axis ranges alone do not line the charts up; the plot edges must agree too, or a range
    // would not stand under its measurement. One pixel of difference is allowed because plot areas
    // have fractional coordinates.
    QVERIFY2(
        std::abs(mainPlot.left() - rangePlot.left()) <= 1.0 && std::abs(mainPlot.right() - rangePlot.right()) <= 1.0,
        qPrintable(QString("plot areas %1..%2 and %3..%4")
                       .arg(mainPlot.left())
                       .arg(mainPlot.right())
                       .arg(rangePlot.left())
                       .arg(rangePlot.right())));

    // The ranges from the second measurement on, the centre line and the upper limit.
    const merivo::ControlChartAnalysis analysis = merivo::AnalyseControlChart(values, 7.0f, 3.0f);
    QCOMPARE(view->Ranges()->Values(), analysis.movingRanges);
    QCOMPARE(view->Ranges()->FirstX(), 2.0);
    // The centre line comes first and the upper limit second; there is no line for a lower limit.
    QCOMPARE(view->Lines()->Lines().size(), std::size_t{2});
    QCOMPARE(view->Lines()->Lines()[0].value, analysis.limits->meanMovingRange);
    QCOMPARE(view->Lines()->Lines()[1].value, analysis.limits->movingRangeUpper);
}

void ChartWindowOverlaysTest::histogramStandsBesideWithTheLimits() {
    const std::vector<float> values = SeriesWithSignals();
    auto form = ShownWindow(values, 6.25f, 3.75f);
    QVERIFY(form);
    MenuAction(*form, QStringLiteral("Гистограмма"))->trigger();
    Settle();
    auto* view = form->Panel()->HistogramView();
    QVERIFY(view->isVisible());
    QVERIFY(view->geometry().left() >= form->Chart1->geometry().right());
    QCOMPARE(view->chart()->title(), QStringLiteral("Гистограмма"));

    // The bars' outline rises and falls by the counts: its heights at the
    // bins' left edges add up to the number of values.
    const QList<QPointF> outline = view->Outline()->points();
    // The outline has four points to a bin, and the second of each four carries the bin's height.
    // Three bins would give 12 points, with the heights read at indices 1, 5 and 9.
    QCOMPARE(outline.size() % 4, 0);
    double total = 0.0;
    for (qsizetype k = 1; k < outline.size(); k += 4) total += outline[k].y();
    QCOMPARE(total, double(values.size()));
    // 6.25 and 3.75 are exact as floats, so widening them to double changes nothing. For an empty
    // line value(0) gives a default point at x = 0, which fails the comparison instead of reading
    // out of range.
    QCOMPARE(view->UpperLimitLine()->points().value(0).x(), 6.25);
    QCOMPARE(view->LowerLimitLine()->points().value(0).x(), 3.75);
    QVERIFY(!view->NormalCurve()->points().isEmpty());
}

void ChartWindowOverlaysTest::choicesCarryOverToTheNextWindow() {
    {
        // The inner scope destroys this window before the next one is made, so the second can only
        // get the choices from the remembered state.
        auto first = ShownWindow(SeriesWithSignals(), 6.0f, 4.0f);
        QVERIFY(first);
        MenuAction(*first, QStringLiteral("Границы регулирования"))->trigger();
        MenuAction(*first, QStringLiteral("Гистограмма"))->trigger();
        // The rule set is changed while the marks stay off, to show that it is remembered on its
        // own account.
        MenuAction(*first, QStringLiteral("Четыре правила Western Electric"))->trigger();
    }
    auto second = ShownWindow(SeriesWithSignals(), 6.0f, 4.0f);
    QVERIFY(second);
    QVERIFY(MenuAction(*second, QStringLiteral("Границы регулирования"))->isChecked());
    QVERIFY(MenuAction(*second, QStringLiteral("Гистограмма"))->isChecked());
    QVERIFY(!MenuAction(*second, QStringLiteral("Нарушения правил"))->isChecked());
    QVERIFY(MenuAction(*second, QStringLiteral("Четыре правила Western Electric"))->isChecked());
    // No action is triggered in this window: the overlays must appear, with their lines computed,
    // from the remembered choices and SetData alone.
    QVERIFY(second->Panel()->ControlLines()->isVisible());
    QVERIFY(second->Panel()->HistogramView()->isVisible());
    QVERIFY(!second->Panel()->MovingRangeView()->isVisible());
    QCOMPARE(second->Panel()->ControlLines()->Lines().size(), std::size_t{3});
}

void ChartWindowOverlaysTest::turningEverythingOffRestoresTheDefaultChart() {
    const std::vector<float> values = SeriesWithSignals();
    auto plain = ShownWindow(values, 6.0f, 4.0f);
    QVERIFY(plain);
    // Taken before any overlay is switched on, as the reference for the comparison at the end.
    const QImage before = plain->Chart1->grab().toImage();
    const QMargins margins = plain->Chart1->chart()->margins();

    const char* overlays[] = {"Границы регулирования", "Нарушения правил", "Карта скользящих размахов", "Гистограмма"};
    for (const char* overlay : overlays) MenuAction(*plain, QString::fromUtf8(overlay))->trigger();
    Settle();
    // Proves that the overlays did change the layout; otherwise the checks below would pass even
    // if the menu had no effect.
    QVERIFY(plain->Chart1->size() != plain->Panel()->size());
    // Triggering a checkable action flips it, so the second round switches off what the first
    // switched on. This depends on all four being off at the start, which init() provides.
    for (const char* overlay : overlays) MenuAction(*plain, QString::fromUtf8(overlay))->trigger();
    Settle();

    QCOMPARE(plain->Chart1->size(), plain->Panel()->size());
    QCOMPARE(plain->Chart1->chart()->margins(), margins);
    QCOMPARE(plain->Chart1->chart()->series().size(), 4);
    // Compares the whole picture pixel by pixel, so a leftover line, mark or shifted margin would
    // show even if the sizes and series count agree.
    QCOMPARE(plain->Chart1->grab().toImage(), before);
}

// The class with Q_OBJECT is defined in this source file, so moc's output has to be included here,
// after the class definition.
QTEST_MAIN(ChartWindowOverlaysTest)
#include "chart_window_overlays_test.moc"
