// The control chart window, shown the way a run shows it: each test calls
// ShowControlChart and inspects the modal window from a timer that fires
// inside its modal loop, then closes the window as the user would.

#include "merivo/ui/chart_window/control_chart_window.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <vector>

#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QGraphicsRectItem>
#include <QGraphicsTextItem>
#include <QImage>
#include <QLegend>
#include <QLineSeries>
#include <QPointer>
#include <QRegularExpression>
#include <QScreen>
#include <QTextDocument>
#include <QTimer>
#include <QValueAxis>
#include <QtTest>

#include "merivo/ui/common/window_placement.h"
#include "tests/ui/screens/screen_in_device_pixels.h"
#include "ui/chart_window/studied_line.h"

using merivo::ui::FitOntoScreen;
using merivo::ui::PlaceableArea;
using merivo::ui::ShowControlChart;
using merivo::ui::StudiedLine;
using merivo::ui::TForm2;

Q_DECLARE_METATYPE(std::vector<float>)

namespace {

const QString kCaption = QString::fromUtf8("Контрольная карта индивидуальных значений");
const QColor kLime(0, 255, 0);
const QColor kMaroon(128, 0, 0);
const QColor kRed(255, 0, 0);
const QColor kSilver(192, 192, 192);

// n made-up measurements scattered around `centre`. The values are floats
// that no short decimal names exactly (5.1f is 5.0999999046...), so a point
// whose y went through text or through float arithmetic would not compare
// equal to the float widened to double.
std::vector<float> MadeUpSeries(int n, float centre, float spread) {
    std::vector<float> values;
    values.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        values.push_back(centre + spread * static_cast<float>(std::sin(0.9 * i + 0.3)) +
                         0.001f * static_cast<float>(i % 7));
    }
    return values;
}

// What a test sees of the chart window while ShowControlChart waits for it.
struct Shown {
    bool found = false;
    bool returnedBeforeInspection = false;
    bool exposed = false;
    bool visible = false;
    bool activeModal = false;
    Qt::WindowModality modality = Qt::NonModal;
    QWidget* parent = nullptr;
    QString title;
    QStringList seriesNames;
    QList<QList<QPointF>> points;
    bool legendVisible = true;
    QRectF axisX;  // x: min .. max of the horizontal axis, y: min .. max of the vertical one
    QRect frame;
    QSize clientSize;
    QRect available;
    QRect placeable;
    qreal devicePixelRatio = 1.0;
    int visibleFormsOfOwner = -1;
    bool destroyedOnReturn = false;
    bool timedOut = false;
    // Of the values, how many lie off the studied line as drawn: outside the
    // span of the series' points in their pixel column (or in a column
    // where the series has none); and the most points the series holds in
    // one column.
    int valuesOffTheLine = -1;
    int mostPointsInAColumn = 0;
};

// Fills in the last two of Shown for the window's series and `values`.
void MeasureTheDrawnLine(Shown& shown, QChart* chart, QLineSeries* series, const std::vector<float>& values,
                         qreal devicePixelRatio) {
    struct Span {
        double lowest = 0.0;
        double highest = 0.0;
        int points = 0;
    };
    const auto columnOf = [&](QPointF point) {
        return static_cast<long long>(std::floor(chart->mapToPosition(point, series).x() * devicePixelRatio));
    };
    std::map<long long, Span> spans;
    for (const QPointF& point : series->points()) {
        auto [at, added] = spans.try_emplace(columnOf(point), Span{point.y(), point.y(), 0});
        Span& span = at->second;
        span.lowest = std::min(span.lowest, point.y());
        span.highest = std::max(span.highest, point.y());
        shown.mostPointsInAColumn = std::max(shown.mostPointsInAColumn, ++span.points);
    }
    shown.valuesOffTheLine = 0;
    for (std::size_t i = 0; i < values.size(); ++i) {
        const QPointF point(static_cast<double>(i + 1), static_cast<double>(values[i]));
        const auto span = spans.find(columnOf(point));
        if (span == spans.end() || point.y() < span->second.lowest || point.y() > span->second.highest) {
            ++shown.valuesOffTheLine;
        }
    }
}

// Calls ShowControlChart and inspects the window it shows; `extra` runs on the
// shown window before it is closed through its close event (the title bar's
// close button).
Shown ShowAndInspect(QWidget* owner, const std::vector<float>& values, float upper, float lower,
                     const std::function<void(TForm2*)>& extra = {}) {
    Shown shown;
    bool returned = false;
    QPointer<TForm2> seen;

    QTimer::singleShot(0, [&] {
        auto* form = qobject_cast<TForm2*>(QApplication::activeModalWidget());
        if (form == nullptr) {
            return;
        }
        seen = form;
        // Let the window be exposed and the chart laid out and scaled.
        shown.exposed = QTest::qWaitForWindowExposed(form);
        for (int i = 0; i < 5; ++i) {
            QCoreApplication::processEvents();
        }
        shown.found = true;
        shown.returnedBeforeInspection = returned;
        shown.visible = form->isVisible();
        shown.activeModal = QApplication::activeModalWidget() == form;
        shown.modality = form->windowModality();
        shown.parent = form->parentWidget();
        shown.title = form->windowTitle();
        QChart* chart = form->Chart1->chart();
        for (QAbstractSeries* series : chart->series()) {
            shown.seriesNames << series->objectName();
            shown.points << static_cast<QLineSeries*>(series)->points();
        }
        shown.legendVisible = chart->legend()->isVisible();
        const auto* axisX = static_cast<QValueAxis*>(chart->axes(Qt::Horizontal).value(0));
        const auto* axisY = static_cast<QValueAxis*>(chart->axes(Qt::Vertical).value(0));
        if (axisX != nullptr && axisY != nullptr) {
            shown.axisX = QRectF(QPointF(axisX->min(), axisY->min()), QPointF(axisX->max(), axisY->max()));
        }
        shown.frame = form->frameGeometry();
        shown.clientSize = form->size();
        shown.available = form->screen()->availableGeometry();
        shown.placeable = PlaceableArea(*form->screen());
        shown.devicePixelRatio = form->devicePixelRatio();
        MeasureTheDrawnLine(shown, chart, form->Series1, values, form->devicePixelRatio());
        if (owner != nullptr) {
            shown.visibleFormsOfOwner = 0;
            for (TForm2* child : owner->findChildren<TForm2*>()) {
                shown.visibleFormsOfOwner += child->isVisible() ? 1 : 0;
            }
        }
        if (extra) {
            extra(form);
        }
        form->close();
    });
    // Should the window never show up or never close, the test fails rather than hangs.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&] {
        shown.timedOut = true;
        if (QWidget* modal = QApplication::activeModalWidget()) {
            modal->close();
        }
    });
    guard.start(20000);

    ShowControlChart(owner, values, upper, lower);
    returned = true;
    guard.stop();
    shown.destroyedOnReturn = shown.found && seen.isNull();
    return shown;
}

QList<QPointF> StudiedPoints(const std::vector<float>& values) {
    QList<QPointF> points;
    for (std::size_t i = 0; i < values.size(); ++i) {
        points << QPointF(static_cast<double>(i) + 1.0, static_cast<double>(values[i]));
    }
    return points;
}

QList<QPointF> LimitLine(std::size_t n, float limit) {
    return {QPointF(1.0, static_cast<double>(limit)),
            QPointF(static_cast<double>(n) + 1.0, static_cast<double>(limit))};
}

// Whether `colour` is found within `radius` pixels of `at`.
bool ColourNear(const QImage& image, QPointF at, const QColor& colour, int radius = 1) {
    const QPoint centre = at.toPoint();
    for (int dy = -radius; dy <= radius; ++dy) {
        for (int dx = -radius; dx <= radius; ++dx) {
            const QPoint p = centre + QPoint(dx, dy);
            if (image.rect().contains(p) && image.pixelColor(p).rgb() == colour.rgb()) {
                return true;
            }
        }
    }
    return false;
}

}  // namespace

class ControlChartWindowTest : public QObject {
    Q_OBJECT

private slots:
    void freshWindowIsHiddenAndEmpty();
    void plotsTheStudiedSeriesAndBothLimits_data();
    void plotsTheStudiedSeriesAndBothLimits();
    void keysCloseTheWindow_data();
    void keysCloseTheWindow();
    void eachCallGetsAWindowOfItsOwn();
    void fitsOntoTheScreen_data();
    void fitsOntoTheScreen();
    void shownWindowLiesOnTheAvailableScreen();
    void drawsALimeLineWithMaroonDiamondsBetweenRedLines();
    void aDenseLineHasDiamondsOnlyWhereTheyStandApart();
    void textsLieWholeInTheWindow_data();
    void textsLieWholeInTheWindow();
    void axisNumbersUseTheWindowsSeparatorWithoutGrouping();
};

void ControlChartWindowTest::freshWindowIsHiddenAndEmpty() {
    QWidget owner;
    auto* form = new TForm2(&owner);
    QVERIFY(!form->isVisible());
    QCOMPARE(form->windowTitle(), kCaption);
    // 897 × 561 as far as the screen allows (the offscreen screen is narrower).
    QCOMPARE(form->size(), QSize(897, 561).boundedTo(form->screen()->availableGeometry().size()));

    auto* view = form->findChild<QChartView*>(QStringLiteral("Chart1"));
    QVERIFY(view != nullptr);
    QCOMPARE(view, form->Chart1);
    QChart* chart = view->chart();
    QCOMPARE(chart->objectName(), QStringLiteral("Chart1"));
    QCOMPARE(chart->title(), kCaption);
    QVERIFY(chart->titleFont().bold());
    QCOMPARE(chart->titleFont().pointSize(), 10);
    QCOMPARE(chart->margins().top(), 0);
    QCOMPARE(chart->margins().bottom(), 0);
    QVERIFY(!chart->legend()->isVisible());
    QCOMPARE(form->TitleBox()->brush().color(), kSilver);

    const QList<QAbstractSeries*> series = chart->series();
    QCOMPARE(series.size(), 4);
    const QList<QLineSeries*> named = {form->Series1, form->Series2, form->Series3, form->Series4};
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(series[i], named[i]);
        QCOMPARE(series[i]->objectName(), QStringLiteral("Series%1").arg(i + 1));
        QCOMPARE(named[i]->count(), 0);
        QVERIFY(!named[i]->pointLabelsVisible());
    }
    // The studied line is drawn lime with diamonds, both limit lines red and bare.
    QCOMPARE(form->Series1->pen().color(), kLime);
    QVERIFY(!form->Series1->lightMarker().isNull());
    for (QLineSeries* limit : {form->Series2, form->Series3}) {
        QCOMPARE(limit->pen().color(), kRed);
        QVERIFY(limit->lightMarker().isNull());
        QVERIFY(!limit->pointsVisible());
    }
    delete form;
    QVERIFY(owner.findChildren<TForm2*>().isEmpty());
}

void ControlChartWindowTest::plotsTheStudiedSeriesAndBothLimits_data() {
    QTest::addColumn<std::vector<float>>("values");
    QTest::addColumn<float>("upper");
    QTest::addColumn<float>("lower");
    QTest::addColumn<bool>("withOwner");

    const std::vector<float> fifty = MadeUpSeries(50, 5.0f, 0.6f);
    std::vector<float> reordered = fifty;
    std::sort(reordered.begin(), reordered.end());  // a rising trend of the same values
    std::vector<float> falling = fifty;
    std::sort(falling.begin(), falling.end(), std::greater<>());
    std::vector<float> withDefects = fifty;
    withDefects[0] = 6.25f;   // above the upper limit, at the first place
    withDefects[17] = 3.1f;   // below the lower limit
    withDefects[49] = 7.05f;  // above, at the last place

    QTest::newRow("50 measurements") << fifty << 6.0f << 4.0f << true;
    QTest::newRow("the same values rising") << reordered << 6.0f << 4.0f << true;
    QTest::newRow("the same values falling") << falling << 6.0f << 4.0f << true;
    QTest::newRow("defects beyond both limits") << withDefects << 6.0f << 4.0f << true;
    QTest::newRow("upper limit below the lower one") << MadeUpSeries(50, -10.3f, 1.7f) << -12.1f << -8.45f << true;
    QTest::newRow("100 measurements") << MadeUpSeries(100, 5.1f, 0.4f) << 5.7f << 4.3f << true;
    const int drawnWhole = static_cast<int>(StudiedLine::kMostPointsDrawnWhole);
    QTest::newRow("as many as are drawn point by point")
        << MadeUpSeries(drawnWhole, 5.1f, 0.4f) << 5.7f << 4.3f << true;
    QTest::newRow("one more") << MadeUpSeries(drawnWhole + 1, 5.1f, 0.4f) << 5.7f << 4.3f << true;
    // As many measurements as the largest runs take.
    QTest::newRow("100000 measurements") << MadeUpSeries(100000, 5.1f, 0.4f) << 5.7f << 4.3f << true;
    QTest::newRow("no owner") << fifty << 6.0f << 4.0f << false;
}

void ControlChartWindowTest::plotsTheStudiedSeriesAndBothLimits() {
    QFETCH(std::vector<float>, values);
    QFETCH(float, upper);
    QFETCH(float, lower);
    QFETCH(bool, withOwner);

    QWidget owner;
    owner.show();
    QWidget* const ownerOrNone = withOwner ? &owner : nullptr;
    const Shown shown = ShowAndInspect(ownerOrNone, values, upper, lower);

    QVERIFY(!shown.timedOut);
    QVERIFY2(shown.found, "no modal chart window was shown");
    QVERIFY(!shown.returnedBeforeInspection);
    QVERIFY(shown.exposed);
    QVERIFY(shown.visible);
    QVERIFY(shown.activeModal);
    QCOMPARE(shown.modality, Qt::ApplicationModal);
    QCOMPARE(shown.parent, ownerOrNone);
    QCOMPARE(shown.title, kCaption);
    if (withOwner) {
        QCOMPARE(shown.visibleFormsOfOwner, 1);
    }

    QCOMPARE(shown.seriesNames, QStringList({"Series1", "Series2", "Series3", "Series4"}));
    const std::size_t n = values.size();
    if (n <= StudiedLine::kMostPointsDrawnWhole) {
        QCOMPARE(shown.points[0], StudiedPoints(values));
    } else {
        // More points than the plot has pixel columns: the series holds
        // points of the line, in its order, at most four in a column, and
        // the line through them covers every value in its column.
        const QList<QPointF> all = StudiedPoints(values);
        double lastX = 0.0;
        for (const QPointF& point : shown.points[0]) {
            QVERIFY(point.x() > lastX);
            lastX = point.x();
            QCOMPARE(point, all[static_cast<qsizetype>(point.x()) - 1]);
        }
        QVERIFY(shown.points[0].size() < static_cast<qsizetype>(n) / 2 || n < 10000);
        QCOMPARE(shown.points[0].front(), all.front());
        QCOMPARE(shown.points[0].back(), all.back());
        QVERIFY2(shown.mostPointsInAColumn <= 4, qPrintable(QString::number(shown.mostPointsInAColumn)));
    }
    QCOMPARE(shown.valuesOffTheLine, 0);
    QCOMPARE(shown.points[1], LimitLine(n, upper));
    QCOMPARE(shown.points[2], LimitLine(n, lower));
    QVERIFY(shown.points[3].isEmpty());
    QVERIFY(!shown.legendVisible);

    // Both axes take in every point of every series.
    const auto [lowest, highest] = std::minmax_element(values.begin(), values.end());
    const double bottom = std::min({static_cast<double>(*lowest), double(upper), double(lower)});
    const double top = std::max({static_cast<double>(*highest), double(upper), double(lower)});
    QVERIFY2(shown.axisX.left() <= 1.0 && shown.axisX.right() >= double(n) + 1.0,
             qPrintable(QString("x axis %1 .. %2").arg(shown.axisX.left()).arg(shown.axisX.right())));
    QVERIFY2(shown.axisX.top() <= bottom && shown.axisX.bottom() >= top,
             qPrintable(QString("y axis %1 .. %2").arg(shown.axisX.top()).arg(shown.axisX.bottom())));

    QVERIFY2(shown.destroyedOnReturn, "the chart window outlived ShowControlChart");
    QVERIFY(owner.findChildren<TForm2*>().isEmpty());
}

void ControlChartWindowTest::keysCloseTheWindow_data() {
    QTest::addColumn<QKeyCombination>("key");
    QTest::newRow("Escape") << QKeyCombination(Qt::Key_Escape);
    QTest::newRow("Ctrl+W") << QKeyCombination(Qt::ControlModifier, Qt::Key_W);
}

void ControlChartWindowTest::keysCloseTheWindow() {
    QFETCH(QKeyCombination, key);
    QWidget owner;
    owner.show();
    bool hiddenAfterKey = false;
    const Shown shown = ShowAndInspect(&owner, MadeUpSeries(50, 5.0f, 0.5f), 6.0f, 4.0f, [&](TForm2* form) {
        // Shortcuts reach the active window.
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form));
        QTest::keyClick(form->Chart1->viewport(), key.key(), key.keyboardModifiers());
        QCoreApplication::processEvents();
        hiddenAfterKey = !form->isVisible();
    });
    QVERIFY(!shown.timedOut);
    QVERIFY(shown.found);
    QVERIFY(hiddenAfterKey);
    QVERIFY(shown.destroyedOnReturn);
}

void ControlChartWindowTest::eachCallGetsAWindowOfItsOwn() {
    QWidget owner;
    owner.show();
    // The application keeps one hidden chart window that runs never use.
    auto* startUpForm = new TForm2(&owner);

    const std::vector<float> first = MadeUpSeries(50, 5.0f, 0.5f);
    const std::vector<float> second = MadeUpSeries(60, 20.0f, 2.0f);
    QPointer<TForm2> firstForm;
    bool firstGoneWhenSecondShown = false;
    bool secondIsNew = false;

    const Shown one = ShowAndInspect(&owner, first, 6.0f, 4.0f, [&](TForm2* form) { firstForm = form; });
    const Shown two = ShowAndInspect(&owner, second, 23.0f, 17.0f, [&](TForm2* form) {
        firstGoneWhenSecondShown = firstForm.isNull();
        secondIsNew = form != startUpForm;
    });

    QVERIFY(one.found && two.found);
    QVERIFY(!one.timedOut && !two.timedOut);
    QVERIFY(one.destroyedOnReturn && two.destroyedOnReturn);
    QVERIFY(firstGoneWhenSecondShown);
    QVERIFY(secondIsNew);
    QCOMPARE(one.visibleFormsOfOwner, 1);
    QCOMPARE(two.visibleFormsOfOwner, 1);
    // The second window shows the second call's points and nothing of the first.
    QCOMPARE(two.points[0], StudiedPoints(second));
    QCOMPARE(two.points[1], LimitLine(second.size(), 23.0f));
    QCOMPARE(two.points[2], LimitLine(second.size(), 17.0f));
    QVERIFY(two.points[3].isEmpty());
    QCOMPARE(one.points[0], StudiedPoints(first));

    // The start-up window was left alone.
    QCOMPARE(owner.findChildren<TForm2*>(), QList<TForm2*>({startUpForm}));
    QVERIFY(!startUpForm->isVisible());
    for (QLineSeries* series :
         {startUpForm->Series1, startUpForm->Series2, startUpForm->Series3, startUpForm->Series4}) {
        QCOMPARE(series->count(), 0);
    }
}

void ControlChartWindowTest::fitsOntoTheScreen_data() {
    QTest::addColumn<QRect>("wanted");
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QRect>("placed");

    const QRect chartFrame(-60, 27, 897, 561);
    QTest::newRow("large screen: moved right by 60") << chartFrame << QRect(0, 0, 1280, 1024) << QRect(0, 27, 897, 561);
    QTest::newRow("panel at the top: moved down as well")
        << chartFrame << QRect(0, 40, 1280, 984) << QRect(0, 40, 897, 561);
    QTest::newRow("panel at the left") << chartFrame << QRect(48, 0, 1232, 1024) << QRect(48, 27, 897, 561);
    QTest::newRow("screen to the right of the origin")
        << chartFrame << QRect(1280, 0, 1920, 1080) << QRect(1280, 27, 897, 561);
    QTest::newRow("screen to the left of the origin")
        << chartFrame << QRect(-1920, 0, 1920, 1080) << QRect(-897, 27, 897, 561);
    QTest::newRow("narrow screen: as wide as the screen")
        << chartFrame << QRect(0, 0, 800, 600) << QRect(0, 27, 800, 561);
    QTest::newRow("low screen: moved up, then as high as the screen")
        << chartFrame << QRect(0, 0, 1024, 560) << QRect(0, 0, 897, 560);
    QTest::newRow("low screen with room: moved up only")
        << chartFrame << QRect(0, 0, 1024, 570) << QRect(0, 9, 897, 561);
    QTest::newRow("already on the screen: left where it is")
        << QRect(100, 27, 897, 561) << QRect(0, 0, 1280, 1024) << QRect(100, 27, 897, 561);
}

void ControlChartWindowTest::fitsOntoTheScreen() {
    QFETCH(QRect, wanted);
    QFETCH(QRect, available);
    QFETCH(QRect, placed);
    const QRect result = FitOntoScreen(wanted, available);
    QCOMPARE(result, placed);
    QVERIFY(available.contains(result));
}

void ControlChartWindowTest::shownWindowLiesOnTheAvailableScreen() {
    QWidget owner;
    owner.show();
    const Shown shown = ShowAndInspect(&owner, MadeUpSeries(50, 5.0f, 0.5f), 6.0f, 4.0f);
    QVERIFY(shown.found);
    QVERIFY2(shown.available.contains(shown.frame),
             qPrintable(QString("frame %1,%2 %3x%4 outside the available %5,%6 %7x%8")
                            .arg(shown.frame.x())
                            .arg(shown.frame.y())
                            .arg(shown.frame.width())
                            .arg(shown.frame.height())
                            .arg(shown.available.x())
                            .arg(shown.available.y())
                            .arg(shown.available.width())
                            .arg(shown.available.height())));
    if (const std::optional<QRect> screen = screen_test::ConfiguredScreen()) {
        QVERIFY2(screen_test::LiesOnScreenInDevicePixels(shown.frame, shown.devicePixelRatio, *screen),
                 qPrintable(QString("frame %1,%2 %3x%4 at %5 device pixels each, beyond the screen's %6x%7")
                                .arg(shown.frame.x())
                                .arg(shown.frame.y())
                                .arg(shown.frame.width())
                                .arg(shown.frame.height())
                                .arg(shown.devicePixelRatio)
                                .arg(screen->width())
                                .arg(screen->height())));
    }
    // Wanted at x = -60: moved right only as far as the screen's left edge.
    QCOMPARE(shown.frame.left(), shown.available.left());
    // As large as it is made, or as the screen allows; the screen's last
    // logical pixels are kept clear at a scale factor other than 1.
    QVERIFY(shown.available.contains(shown.placeable));
    QVERIFY(shown.placeable.width() >= shown.available.width() - 2);
    QVERIFY(shown.placeable.height() >= shown.available.height() - 2);
    const QSize frameExtra = shown.frame.size() - shown.clientSize;
    QCOMPARE(shown.clientSize.width(), std::min(897, shown.placeable.width() - frameExtra.width()));
    QCOMPARE(shown.clientSize.height(), std::min(561, shown.placeable.height() - frameExtra.height()));
    if (shown.available.top() <= 27 && shown.available.bottom() >= 27 + shown.frame.height() - 1) {
        QCOMPARE(shown.frame.top(), 27);
    }
}

void ControlChartWindowTest::drawsALimeLineWithMaroonDiamondsBetweenRedLines() {
    QWidget owner;
    owner.show();
    std::vector<float> values = MadeUpSeries(50, 5.0f, 0.5f);
    values[0] = 6.4f;  // the outermost points sit at the ends of both axes
    values[49] = 3.7f;

    QImage image;
    QRectF plotArea;
    QList<QPointF> studied;
    QPointF upperMiddle;
    QPointF lowerMiddle;
    QRectF titleBox;
    ShowAndInspect(&owner, values, 6.0f, 4.0f, [&](TForm2* form) {
        QChart* chart = form->Chart1->chart();
        image = form->Chart1->grab().toImage();
        plotArea = chart->plotArea();
        for (const QPointF& point : form->Series1->points()) {
            studied << chart->mapToPosition(point, form->Series1);
        }
        upperMiddle = chart->mapToPosition(QPointF(25.5, 6.0), form->Series2);
        lowerMiddle = chart->mapToPosition(QPointF(25.5, 4.0), form->Series3);
        titleBox = form->TitleBox()->isVisible() ? form->TitleBox()->sceneBoundingRect() : QRectF();
    });
    QVERIFY(!image.isNull());
    QCOMPARE(studied.size(), 50);

    for (int i = 0; i < studied.size(); ++i) {
        // A maroon diamond at every measurement, drawn whole inside the plot area.
        QVERIFY2(ColourNear(image, studied[i], kMaroon), qPrintable(QString("no diamond at x = %1").arg(i + 1)));
        QVERIFY2(plotArea.contains(QRectF(studied[i] - QPointF(4.5, 4.5), QSizeF(9, 9))),
                 qPrintable(QString("diamond at x = %1 is cut by the plot area").arg(i + 1)));
    }
    // Lime between neighbouring diamonds, where only the line is drawn.
    for (int i = 1; i < studied.size(); ++i) {
        const QPointF middle = (studied[i - 1] + studied[i]) / 2.0;
        QVERIFY2(ColourNear(image, middle, kLime), qPrintable(QString("no lime line before x = %1").arg(i + 1)));
    }
    QVERIFY(ColourNear(image, upperMiddle, kRed));
    QVERIFY(ColourNear(image, lowerMiddle, kRed));

    // The title sits on a silver box above the plot area.
    QVERIFY(!titleBox.isEmpty());
    QVERIFY(titleBox.bottom() <= plotArea.top());
    QCOMPARE(image.pixelColor((titleBox.topLeft() + QPointF(1, 1)).toPoint()).rgb(), kSilver.rgb());
    QCOMPARE(image.pixelColor((titleBox.bottomRight() - QPointF(2, 2)).toPoint()).rgb(), kSilver.rgb());
    // ... and the black text is drawn on top of it.
    int darkPixels = 0;
    const QRect box = titleBox.toAlignedRect().intersected(image.rect());
    for (int y = box.top(); y <= box.bottom(); ++y) {
        for (int x = box.left(); x <= box.right(); ++x) {
            darkPixels += qGray(image.pixel(x, y)) < 64 ? 1 : 0;
        }
    }
    QVERIFY2(darkPixels > 100, qPrintable(QString("%1 dark pixels in the title box").arg(darkPixels)));
}

// The texts drawn in the chart (title and axis numbers) and their places in
// the scene, once the window has been laid out.
QList<QPair<QString, QRectF>> ChartTexts(TForm2* form) {
    QList<QPair<QString, QRectF>> texts;
    for (QGraphicsItem* item : form->Chart1->scene()->items()) {
        auto* text = qgraphicsitem_cast<QGraphicsTextItem*>(item);
        if (text == nullptr || !text->isVisible() || text->toPlainText().isEmpty()) continue;
        // The glyphs, without the margin of the text's document.
        const qreal margin = text->document()->documentMargin();
        texts.append({text->toPlainText(),
                      text->mapRectToScene(text->boundingRect().adjusted(margin, margin, -margin, -margin))});
    }
    return texts;
}

void ControlChartWindowTest::aDenseLineHasDiamondsOnlyWhereTheyStandApart() {
    QWidget owner;
    owner.show();
    std::vector<float> values = MadeUpSeries(100000, 5.0f, 0.5f);
    values[60000] = 7.0f;  // far above all the others

    QImage image;
    QPointF outlier;
    QList<QPointF> drawn;
    ShowAndInspect(&owner, values, 6.0f, 4.0f, [&](TForm2* form) {
        QChart* chart = form->Chart1->chart();
        image = form->Chart1->grab().toImage().convertToFormat(QImage::Format_RGB32);
        // The picture has the screen's pixels; the chart places points in its own.
        const qreal ratio = image.devicePixelRatio();
        outlier = chart->mapToPosition(QPointF(60001, 7.0), form->Series1) * ratio;
        for (const QPointF& point : form->Series1->points()) {
            drawn << chart->mapToPosition(point, form->Series1) * ratio;
        }
    });
    QVERIFY(!image.isNull());
    const qreal ratio = image.devicePixelRatio();
    QVERIFY(ColourNear(image, outlier, kMaroon, static_cast<int>(std::ceil(ratio))));
    // One diamond in all, the outlier's: a 9 x 9 diamond has at most 81 pixels.
    int maroon = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) maroon += image.pixelColor(x, y).rgb() == kMaroon.rgb() ? 1 : 0;
    }
    QVERIFY2(maroon > 0 && maroon <= 81 * ratio * ratio, qPrintable(QString::number(maroon)));
    // The line is drawn through the points the series holds (the outlier's
    // under its diamond).
    int limeAtPoints = 0;
    for (const QPointF& at : drawn)
        limeAtPoints += ColourNear(image, at, kLime, static_cast<int>(std::ceil(ratio))) ? 1 : 0;
    QVERIFY2(limeAtPoints == drawn.size() - 1, qPrintable(QString("%1 of %2").arg(limeAtPoints).arg(drawn.size())));
}

void ControlChartWindowTest::textsLieWholeInTheWindow_data() {
    QTest::addColumn<int>("count");
    QTest::newRow("the least number of measurements") << 50;
    QTest::newRow("a hundred") << 100;
    QTest::newRow("a hundred thousand") << 100000;
}

void ControlChartWindowTest::textsLieWholeInTheWindow() {
    // Run at the scale factors 1, 2 and 3 on a 1280 x 1024 screen as well (CMakeLists.txt).
    QFETCH(int, count);
    QWidget owner;
    owner.show();
    QList<QPair<QString, QRectF>> texts;
    QRectF visible;
    QRect frame;
    QRect available;
    ShowAndInspect(&owner, MadeUpSeries(count, 5.0f, 0.9f), 6.0f, 4.0f, [&](TForm2* form) {
        visible = form->Chart1->mapToScene(form->Chart1->viewport()->rect()).boundingRect();
        texts = ChartTexts(form);
        frame = form->frameGeometry();
        available = form->screen()->availableGeometry();
    });
    QVERIFY(available.contains(frame));
    // The title and at least a few numbers on each axis.
    QVERIFY2(texts.size() >= 7, qPrintable(QString::number(texts.size())));
    for (const auto& [text, at] : texts) {
        QVERIFY2(visible.contains(at), qPrintable(QStringLiteral("\"%1\" at %2,%3 %4x%5 outside %6x%7")
                                                      .arg(text)
                                                      .arg(at.x())
                                                      .arg(at.y())
                                                      .arg(at.width())
                                                      .arg(at.height())
                                                      .arg(visible.width())
                                                      .arg(visible.height())));
    }
    // No two numbers overlap.
    for (qsizetype i = 0; i < texts.size(); ++i) {
        for (qsizetype j = i + 1; j < texts.size(); ++j) {
            QVERIFY2(!texts[i].second.intersects(texts[j].second),
                     qPrintable(texts[i].first + QStringLiteral(" over ") + texts[j].first));
        }
    }
}

void ControlChartWindowTest::axisNumbersUseTheWindowsSeparatorWithoutGrouping() {
    // Run in the C locale and in a Russian one (CMakeLists.txt). The numbers
    // of a run never carry a thousands separator, and the chart's do not
    // either: 20000 measurements put five-digit numbers on the x axis.
    const QString point = QLocale::system().decimalPoint();
    QWidget owner;
    owner.show();
    QStringList numbers;
    ShowAndInspect(&owner, MadeUpSeries(20000, 5.0f, 0.9f), 6.0f, 4.0f, [&](TForm2* form) {
        for (const auto& text : ChartTexts(form)) {
            if (text.first != kCaption) numbers << text.first;
        }
    });
    QVERIFY(numbers.contains(QStringLiteral("10000")));
    const QRegularExpression plain(QStringLiteral("^-?[0-9]+(%1[0-9]+)?$").arg(QRegularExpression::escape(point)));
    bool fraction = false;
    for (const QString& number : numbers) {
        QVERIFY2(plain.match(number).hasMatch(), qPrintable(number));
        fraction = fraction || number.contains(point);
    }
    QVERIFY2(fraction, "the values' axis shows fractions");
}

QTEST_MAIN(ControlChartWindowTest)
#include "control_chart_window_test.moc"
