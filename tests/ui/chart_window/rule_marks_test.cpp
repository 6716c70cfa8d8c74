// The marks of the broken run rules on the chart, the note that takes their
// place where they would bury the data, the list of the breaks and the
// tooltips that name them.

#include "ui/chart_window/rule_marks.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QFile>
#include <QHelpEvent>
#include <QImage>
#include <QLineSeries>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QToolTip>
#include <QtTest>

#include "merivo/basic_task_view.h"
#include "merivo/control_chart_analysis.h"
#include "merivo/task.h"
#include "merivo/ui/chart_window/chart_overlays.h"
#include "merivo/ui/chart_window/control_chart_window.h"
#include "ui/chart_window/chart_file.h"
#include "ui/chart_window/control_chart_panel.h"
#include "ui/chart_window/reference_lines.h"
#include "ui/chart_window/rule_break_dialog.h"
#include "ui/chart_window/rule_break_list.h"

using merivo::ui::ChartOverlays;
using merivo::ui::RememberedChartOverlays;
using merivo::ui::RuleMarkLayout;
using merivo::ui::TForm2;

// Drives the control chart window with known series and checks what it draws and says about points
// that break run rules. A series comes either from a real engine run, captured by a recording
// view, or from a generated climb that breaks rules at many points. It goes into the panel through
// SetData, and the marks, their layout, the grabbed picture, the list and the tooltips are then
// compared with a separate analysis of the same data. The remembered overlays are shared by the
// tests, so they are written before a window is built and reset after each test. Geometry and
// pixels are read only after the pending events have run.
Q_DECLARE_METATYPE(ChartOverlays)

namespace {

// A run of the engine as the window makes it; only the chart is kept.
class ChartRecorder final : public merivo::BasicTaskView {
public:
    ChartRecorder(int count, int upper, int lower, int defects)
        : count_(count), upper_(upper), lower_(lower), defects_(defects) {}

    // Answers the engine's questions as a filled-in form would. The nominal value is fixed at 5,
    // and the four numbers that the tests vary come from the constructor as whole-number text.
    std::string FieldText(merivo::InputField field) const override {
        switch (field) {
            case merivo::InputField::Surname: return "Заданов";
            case merivo::InputField::FirstName: return "Варлам";
            case merivo::InputField::Patronymic: return "Ипатович";
            case merivo::InputField::NominalValue: return "5";
            case merivo::InputField::UpperPercent: return std::to_string(upper_);
            case merivo::InputField::LowerPercent: return std::to_string(lower_);
            case merivo::InputField::DefectPercent: return std::to_string(defects_);
            case merivo::InputField::MeasurementCount: return std::to_string(count_);
        }
        // A field without a case above reads as empty text.
        return {};
    }
    // Keeps copies of the series and its limits, so they can be given to a window and to the
    // analysis after RunTask has returned.
    void ShowControlChart(const std::vector<float>& series, float upper, float lower) override {
        studied = series;
        upperLimit = upper;
        lowerLimit = lower;
    }

    std::vector<float> studied;
    // Both limits stay 0 and the series stays empty unless the engine gets as far as showing a
    // chart.
    float upperLimit = 0, lowerLimit = 0;

private:
    int count_, upper_, lower_, defects_;
};

// RunTask works on the local recorder and fills it through ShowControlChart; the finished recorder
// is returned by value. The tests name fixed points of the run with 100, 10, 10, 5, so they depend
// on the same inputs giving the same series.
ChartRecorder Run(int count, int upper, int lower, int defects) {
    ChartRecorder run(count, upper, lower, defects);
    merivo::RunTask(run);
    return run;
}

// Handling one event can post others, such as a repaint after a layout change, so a single pass
// may leave the chart half arranged. Several passes let such follow-ups finish before geometry is
// read or a picture is taken.
void Settle() {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

// Opens a window with the given overlays and waits until it is on screen. The overlays travel only
// through the remembered set, so that is written before the window is constructed. A window that
// is not exposed in time gives nullptr, because QVERIFY cannot be used in a function that returns
// a value; the caller has to check the result.
std::unique_ptr<TForm2> ShownWindow(const ChartRecorder& run, const ChartOverlays& overlays) {
    RememberedChartOverlays() = overlays;
    auto form = std::make_unique<TForm2>();
    form->Panel()->SetData(run.studied, run.upperLimit, run.lowerLimit);
    form->show();
    if (!QTest::qWaitForWindowExposed(form.get())) return nullptr;
    Settle();
    return form;
}

// The positions (from 1) of the points that break any rule.
std::vector<double> BrokenPoints(const merivo::ControlChartAnalysis& analysis) {
    // The set merges a point that breaks several rules into one entry and sorts the positions.
    // Index 98 under rules 1, 5 and 6 becomes a single 99, which is the order and form the marks
    // are compared in.
    std::set<double> points;
    for (const auto& rule : analysis.breaks.points) {
        for (const std::size_t i : rule) points.insert(static_cast<double>(i + 1));
    }
    return {points.begin(), points.end()};
}

// Whether the ring around `centre` shows: a dark pixel on the circle in at
// least two of the four directions (labels and the other rings may cover the rest).
bool RingShows(const QImage& image, QPointF centre) {
    int sides = 0;
    for (const QPoint direction : {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)}) {
        bool dark = false;
        // The centre is rounded to a whole pixel and the line may be smoothed, so the circle is
        // looked for over radii 6 to 8 rather than at one exact distance. To the left of (50, 40)
        // this reads x = 44, 43 and 42 until a dark pixel is found.
        for (int r = 6; r <= 8 && !dark; ++r) {
            const QPoint at = centre.toPoint() + direction * r;
            // The bounds test comes first because QImage::pixel needs a coordinate inside the
            // image; a ring near the edge simply gets no dark side there.
            dark = image.rect().contains(at) && qGray(image.pixel(at)) < 90;
        }
        sides += dark ? 1 : 0;
    }
    return sides >= 2;
}

// A long climb with a little noise: rule 3 and the one-side rules break at
// nearly every point.
std::vector<float> Climb(int n) {
    std::vector<float> values;
    values.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        // The rise is 0.0001 per point and the wave swings 0.002 either way. Point index 0 is
        // exactly 5.0, and over 5,000 points the climb adds about 0.5, still between the limits 4
        // and 6 that the tests use. Nothing is random, so each call with the same n gives the same
        // series.
        values.push_back(5.0f + 1e-4f * static_cast<float>(i) + 0.002f * static_cast<float>(std::sin(0.7 * i)));
    }
    return values;
}

// The numbers under each heading of the list, by rule.
std::vector<std::vector<std::size_t>> ListedPoints(const QString& list, std::vector<int>& rules) {
    // Reads the list text back into numbers. A heading opens a new group, and the lines after it
    // are added to the last group, so a rule whose numbers wrap over several lines still ends up
    // in one. The rule numbers are appended to `rules` in step with the groups returned.
    std::vector<std::vector<std::size_t>> points;
    const QRegularExpression heading(QStringLiteral("^Правило (\\d) — .+:$"));
    for (const QString& line : list.split(QLatin1Char('\n'))) {
        const auto match = heading.match(line);
        if (match.hasMatch()) {
            rules.push_back(match.captured(1).toInt());
            points.emplace_back();
        } else if (line != QStringLiteral("нет") && !points.empty()) {
            // Text that is not a number converts to 0, which a list counted from 1 does not hold.
            // Stray words or a blank line after a heading therefore make the comparison fail
            // instead of being passed over. The line "нет" leaves its group empty.
            for (const QString& number : line.split(QLatin1Char(' '))) points.back().push_back(number.toULongLong());
        }
    }
    return points;
}

}  // namespace

// Qt Test runs a slot once for each row that the slot of the same name ending in _data adds, and
// calls cleanup after each of those runs.
class RuleMarksTest : public QObject {
    Q_OBJECT

private slots:
    // The remembered overlays outlive the windows, so without this reset one test's choice would
    // be the starting state of the next.
    void cleanup() { RememberedChartOverlays() = ChartOverlays{}; }

    void everyBreakHasItsRingAndItsLabel_data();
    void everyBreakHasItsRingAndItsLabel();
    void crowdedMarksGiveWayToANote_data();
    void crowdedMarksGiveWayToANote();
    void listOfBreaksHoldsWhatTheAnalysisFound_data();
    void listOfBreaksHoldsWhatTheAnalysisFound();
    void tooltipNamesThePointsRules();
    void chartFileShowsTheNoteInsteadOfCrowdedMarks();
};

void RuleMarksTest::everyBreakHasItsRingAndItsLabel_data() {
    QTest::addColumn<ChartOverlays>("overlays");
    // The marks with every choice of the other overlays: the control limits'
    // labels take room, the moving-range chart and the histogram take height
    // and width from the chart.
    for (int bits = 0; bits < 8; ++bits) {
        // Each bit of the counter switches one overlay. 5 is binary 101, so that row has the
        // control limits and the histogram but no moving-range chart.
        ChartOverlays overlays;
        overlays.ruleViolations = true;
        overlays.controlLimits = (bits & 1) != 0;
        overlays.movingRangeChart = (bits & 2) != 0;
        overlays.histogram = (bits & 4) != 0;
        QTest::addRow("limits %d ranges %d histogram %d", overlays.controlLimits, overlays.movingRangeChart,
                      overlays.histogram)
            << overlays;
    }
}

void RuleMarksTest::everyBreakHasItsRingAndItsLabel() {
    QFETCH(ChartOverlays, overlays);
    // The class's first task: rule 7 at points 32 and 33, close by, and
    // points 96 to 100 near the top and bottom edges, 99 breaking rules 1, 5 and 6.
    const ChartRecorder run = Run(100, 10, 10, 5);
    auto form = ShownWindow(run, overlays);
    QVERIFY(form);
    // The expected breaks are computed here from the recorded data, not asked of the window, so a
    // window that passes wrong data or limits to its analysis is noticed.
    const merivo::ControlChartAnalysis analysis =
        merivo::AnalyseControlChart(run.studied, run.upperLimit, run.lowerLimit);
    const merivo::ui::RuleMarks* marks = form->Panel()->Marks();

    std::vector<double> marked;
    for (const auto& mark : marks->Marks()) marked.push_back(mark.x);
    // This compares order as well as content: the marks must run from left to right, with one mark
    // per point however many rules it breaks.
    QCOMPARE(marked, BrokenPoints(analysis));
    QVERIFY(std::count(marked.begin(), marked.end(), 32.0) == 1 && std::count(marked.begin(), marked.end(), 33.0) == 1);
    const auto mark99 = std::find(marked.begin(), marked.end(), 99.0);
    QVERIFY(mark99 != marked.end());
    // The rule numbers of a point are joined in one label instead of getting a label each.
    QCOMPARE(marks->Marks()[static_cast<std::size_t>(mark99 - marked.begin())].rules, QStringLiteral("1, 5, 6"));

    const RuleMarkLayout layout = marks->CurrentLayout();
    QVERIFY(!layout.crowded);
    // Rings and labels are matched to `marked` by index in the loops below, so the three sizes
    // have to agree first.
    QCOMPARE(layout.rings.size(), marked.size());
    QCOMPARE(layout.labels.size(), marked.size());
    const QRectF plot = form->Chart1->chart()->plotArea();
    // The boxes are asked for with the marks' own mapping, so both sets of labels are in the same
    // coordinates and can be tested for overlap.
    const std::vector<QRectF> limitLabels = form->Panel()->ControlLines()->LabelBoxes(marks->CurrentMapping());
    for (std::size_t k = 0; k < layout.labels.size(); ++k) {
        const QRectF& label = layout.labels[k];
        QVERIFY2(plot.contains(label), qPrintable(QString("label of point %1 outside the plot area").arg(marked[k])));
        // Starting at k + 1 tests each pair of labels once and keeps a label from being compared
        // with itself.
        for (std::size_t other = k + 1; other < layout.labels.size(); ++other) {
            QVERIFY2(!label.intersects(layout.labels[other]),
                     qPrintable(QString("labels of points %1 and %2 overlap").arg(marked[k]).arg(marked[other])));
        }
        for (const QRectF& limit : limitLabels) QVERIFY(!label.intersects(limit));
    }
    // Each ring where its point is, and drawn.
    const QImage image = form->Chart1->grab().toImage();
    for (std::size_t k = 0; k < layout.rings.size(); ++k) {
        // Mark positions count from 1 and the series from 0, so the mark at 99 takes its value
        // from studied[98]. The chart itself then turns the pair into the position where the ring
        // is expected.
        const QPointF point = form->Chart1->chart()->mapToPosition(
            QPointF(marked[k], double(run.studied[static_cast<std::size_t>(marked[k]) - 1])), form->Series1);
        QVERIFY(std::hypot(point.x() - layout.rings[k].x(), point.y() - layout.rings[k].y()) < 0.5);
        QVERIFY2(RingShows(image, layout.rings[k]), qPrintable(QString("no ring at point %1").arg(marked[k])));
    }
}

void RuleMarksTest::crowdedMarksGiveWayToANote_data() {
    QTest::addColumn<int>("count");
    QTest::newRow("5,000 points") << 5000;
    QTest::newRow("100,000 points") << 100000;
}

void RuleMarksTest::crowdedMarksGiveWayToANote() {
    QFETCH(int, count);
    const std::vector<float> values = Climb(count);
    // The window starts with the default overlays so that a picture without the marks can be taken
    // first. The same window is used for both pictures, which leaves the overlay as the only
    // intended difference.
    RememberedChartOverlays() = ChartOverlays{};
    TForm2 form;
    form.Panel()->SetData(values, 6.0f, 4.0f);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    Settle();
    const QImage without = form.Chart1->grab().toImage();

    ChartOverlays marksOn;
    marksOn.ruleViolations = true;
    form.Panel()->ApplyOverlays(marksOn);
    Settle();
    const merivo::ui::RuleMarks* marks = form.Panel()->Marks();
    // Makes sure the data really is crowded: more than half the points must carry a mark, or the
    // note would be tested on the wrong case.
    QVERIFY(marks->Marks().size() > static_cast<std::size_t>(count) / 2);
    const RuleMarkLayout layout = marks->CurrentLayout();
    QVERIFY(layout.crowded);
    // The note replaces the marks completely; a crowded layout must not keep a few rings or
    // labels.
    QVERIFY(layout.rings.empty() && layout.labels.empty());
    QVERIFY(marks->CrowdedNote().contains(QStringLiteral("%1 из %2").arg(marks->Marks().size()).arg(count)));
    QVERIFY(marks->CrowdedNote().contains(QStringLiteral("контекстном меню")));

    // Nothing but the note is drawn over the data.
    const QImage with = form.Chart1->grab().toImage();
    // The loop reads both pictures at the same coordinates, so their sizes have to match.
    QCOMPARE(with.size(), without.size());
    // The note's box is rounded outwards to whole pixels and widened by 2, so smoothed edges of
    // its frame or text do not count as changes to the data.
    const QRect note = layout.note.toAlignedRect().adjusted(-2, -2, 2, 2);
    int changedOutside = 0, changedInside = 0;
    for (int y = 0; y < with.height(); ++y) {
        for (int x = 0; x < with.width(); ++x) {
            if (with.pixel(x, y) == without.pixel(x, y)) continue;
            // The conditional picks which of the two counters is increased.
            ++(note.contains(x, y) ? changedInside : changedOutside);
        }
    }
    QCOMPARE(changedOutside, 0);
    // Without a lower bound, a note that is never painted would pass the check above.
    QVERIFY(changedInside > 100);
}

void RuleMarksTest::listOfBreaksHoldsWhatTheAnalysisFound_data() {
    QTest::addColumn<bool>("westernElectric");
    QTest::newRow("all eight Nelson rules") << false;
    QTest::newRow("four Western Electric rules") << true;
}

void RuleMarksTest::listOfBreaksHoldsWhatTheAnalysisFound() {
    QFETCH(bool, westernElectric);
    // Many breaks of rule 3 and the one-side rules, past a line of the list.
    const std::vector<float> values = Climb(200);
    // The same selection goes to the analysis and decides below which headings are expected, so
    // the list is tested with rules switched off as well.
    const merivo::RuleSelection rules = westernElectric ? merivo::WesternElectricRules() : merivo::AllNelsonRules();
    const merivo::ControlChartAnalysis analysis = merivo::AnalyseControlChart(values, 6.0f, 4.0f, rules);

    std::vector<int> listed;
    const std::vector<std::vector<std::size_t>> points = ListedPoints(merivo::ui::RuleBreakListText(analysis), listed);
    std::vector<int> expectedRules;
    std::vector<std::vector<std::size_t>> expectedPoints;
    for (int rule = 1; rule <= merivo::kNelsonRuleCount; ++rule) {
        if (!rules.IsOn(static_cast<merivo::NelsonRule>(rule))) continue;
        expectedRules.push_back(rule);
        // The group is added before its points are known: a rule that is on but unbroken still
        // needs its heading, with an empty group.
        expectedPoints.emplace_back();
        for (const std::size_t i : analysis.breaks.Of(static_cast<merivo::NelsonRule>(rule))) {
            expectedPoints.back().push_back(i + 1);
        }
    }
    QCOMPARE(listed, expectedRules);
    QCOMPARE(points, expectedPoints);
    // Guards the test data: with more than 50 numbers under one rule, the list has to continue
    // past one line.
    QVERIFY(std::any_of(points.begin(), points.end(), [](const auto& rule) { return rule.size() > 50; }));
    // Rule 2 is nine points in a row of Nelson's, eight of Western Electric's.
    QVERIFY(merivo::ui::RuleBreakListText(analysis).contains(
        QStringLiteral("Правило 2 — %1 точек подряд").arg(westernElectric ? 8 : 9)));

    // The window's menu opens the same list.
    RememberedChartOverlays() = ChartOverlays{};
    // The window takes its rules from the remembered overlays, so the choice is stored before the
    // window is constructed.
    RememberedChartOverlays().rules =
        westernElectric ? merivo::ui::RuleChoice::WesternElectric : merivo::ui::RuleChoice::AllNelson;
    TForm2 form;
    form.Panel()->SetData(values, 6.0f, 4.0f);
    QString shown;
    // The dialog is modal, so trigger() does not return until it closes. The timer set beforehand
    // fires inside the dialog's own event loop, reads the list and closes it. Nothing between here
    // and trigger() may run the event loop, or the timer would fire before there is a dialog. If
    // none is found, `shown` stays empty and the last comparison fails.
    QTimer::singleShot(0, [&] {
        if (auto* dialog = qobject_cast<merivo::ui::RuleBreakDialog*>(QApplication::activeModalWidget())) {
            shown = dialog->List()->toPlainText();
            dialog->reject();
        }
    });
    QAction* list = nullptr;
    for (QAction* action : form.ContextMenu()->actions()) {
        if (action->text() == QStringLiteral("Список нарушений…")) list = action;
    }
    QVERIFY(list != nullptr);
    list->trigger();
    QCOMPARE(shown, merivo::ui::RuleBreakListText(analysis));
}

void RuleMarksTest::tooltipNamesThePointsRules() {
    const ChartRecorder run = Run(100, 10, 10, 5);
    ChartOverlays overlays;
    overlays.ruleViolations = true;
    auto form = ShownWindow(run, overlays);
    QVERIFY(form);
    QChart* chart = form->Chart1->chart();
    // Takes a point's value through chart, scene and view coordinates, since the tooltip event
    // needs a position in the viewport. The event is sent directly, so the answer is ready when
    // sendEvent returns and no mouse has to rest there.
    const auto tooltipAt = [&](double x) {
        const QPointF inChart =
            chart->mapToPosition(QPointF(x, double(run.studied[std::size_t(x) - 1])), form->Series1);
        const QPoint inView = form->Chart1->mapFromScene(chart->mapToScene(inChart));
        QHelpEvent help(QEvent::ToolTip, inView, form->Chart1->viewport()->mapToGlobal(inView));
        QCoreApplication::sendEvent(form->Chart1->viewport(), &help);
        // Qt has one tooltip for the whole application, and one shown earlier can linger. Point
        // 50, which must have none, is therefore asked about before point 99.
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    // Point 50 breaks no rule.
    QCOMPARE(tooltipAt(50), QString());
    const QString at99 = tooltipAt(99);
    QVERIFY2(at99.startsWith(QStringLiteral("Точка 99 нарушает:")), qPrintable(at99));
    for (const char* rule : {"Правило 1 — ", "Правило 5 — ", "Правило 6 — "}) {
        QVERIFY(at99.contains(QString::fromUtf8(rule)));
    }
    // Exactly three, so the tooltip names no rule beyond the ones checked above.
    QCOMPARE(at99.count(QStringLiteral("Правило")), 3);
}

void RuleMarksTest::chartFileShowsTheNoteInsteadOfCrowdedMarks() {
    merivo::ui::ChartFileOverlays overlays;
    overlays.ruleViolations = true;
    // Draws into memory instead of a file. A failure gives an empty string, which makes the
    // searches for expected text fail.
    const auto svgOf = [&](const std::vector<float>& values, float upper, float lower, const char* name) {
        std::string bytes;
        const auto failure = merivo::ui::DrawControlChartBytes(name, values, upper, lower, overlays, {}, bytes);
        return failure ? QString() : QString::fromStdString(bytes);
    };
    const QString crowded = svgOf(Climb(5000), 6.0f, 4.0f, "crowded.svg");
    QVERIFY(crowded.contains(QStringLiteral("Точек с нарушениями правил:")));
    // (The SVG holds the note's Latin and Cyrillic words as texts of their own.)
    QVERIFY(crowded.contains(QStringLiteral("Список нарушений выводит")));
    QVERIFY(crowded.contains(QStringLiteral("analysis")));
    const ChartRecorder run = Run(100, 10, 10, 5);
    const QString marked = svgOf(run.studied, run.upperLimit, run.lowerLimit, "marked.svg");
    // An empty result would satisfy the next check, which only looks for missing text.
    QVERIFY(!marked.isEmpty());
    QVERIFY(!marked.contains(QStringLiteral("Точек с нарушениями правил:")));
    // The angle brackets tie the match to a text element that holds the whole label and nothing
    // else.
    QVERIFY(marked.contains(QStringLiteral(">1, 5, 6<")));
}

// This main creates a QApplication, which the windows, menus and tooltips need.
QTEST_MAIN(RuleMarksTest)
#include "rule_marks_test.moc"
