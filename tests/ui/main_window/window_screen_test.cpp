// The main window on screens of every size (offscreen platform; CMakeLists.txt
// runs this program on a 1280 x 1024 screen at the scale factors 1, 2 and 3
// and on a 640 x 480 screen): it never reaches beyond the available screen,
// every control can be scrolled into view, and a larger window gives its
// lists the room while every other control keeps its place.

#include <algorithm>
#include <tuple>

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include "tests/ui/screens/screen_in_device_pixels.h"
#include "window_test_support.h"

using namespace window_test;

namespace {

// The scroll page of each tab and the page inside it.
QList<QScrollArea*> ScrollPages(const QWidget& form) {
    QList<QScrollArea*> pages;
    auto* tabs = Control<QTabWidget>(form, "PageControl1");
    for (int i = 0; i < tabs->count(); ++i) pages << qobject_cast<QScrollArea*>(tabs->widget(i));
    return pages;
}

// The controls of a page: its children and those of its group boxes.
QList<QWidget*> ControlsOf(QWidget* page) {
    QList<QWidget*> controls;
    for (QWidget* child : page->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!child->isVisible()) continue;
        if (qobject_cast<QGroupBox*>(child) != nullptr) {
            for (QWidget* inner : child->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) controls << inner;
        }
        controls << child;
    }
    return controls;
}

QString Describe(const QRect& r) {
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// The scroll page that holds the page of that name.
QScrollArea* ScrollPageOf(const QWidget& form, const char* page) {
    for (QScrollArea* scroll : ScrollPages(form)) {
        if (scroll->widget()->objectName() == QLatin1String(page)) return scroll;
    }
    return nullptr;
}

// Makes `page` the current tab and lets it be laid out.
void Show(const QWidget& form, QScrollArea* page) {
    Control<QTabWidget>(form, "PageControl1")->setCurrentWidget(page);
    QCoreApplication::processEvents();
}

// The window after the placement has had its chance to see the frame.
void Settle() { QTest::qWait(100); }

}  // namespace

class WindowScreenTest : public QObject {
    Q_OBJECT

private slots:
    void windowLiesOnTheAvailableScreen();
    void everyControlCanBeScrolledIntoView();
    void largerWindowShowsMoreOfTheLists();
    void maximizedWindowFillsTheScreen();
};

void WindowScreenTest::windowLiesOnTheAvailableScreen() {
    Fixture f;
    Settle();
    const QRect available = f.form.screen()->availableGeometry();
    const QRect frame = f.form.frameGeometry();
    QVERIFY2(available.contains(frame), qPrintable(Describe(frame) + " outside " + Describe(available)));
    // Not a device pixel beyond it either, whatever the rounding to logical pixels.
    if (const std::optional<QRect> screen = screen_test::ConfiguredScreen()) {
        QVERIFY2(screen_test::LiesOnScreenInDevicePixels(frame, f.form.devicePixelRatio(), *screen),
                 qPrintable(Describe(frame) + " at " + QString::number(f.form.devicePixelRatio()) +
                            " device pixels each, beyond " + Describe(*screen)));
    }
    // Where the screen has room, the window stands at its place (its frame at
    // 207, 4, moved left only if the screen is narrow) and needs no scroll bar.
    const QSize natural = f.form.sizeHint();
    const QSize frameExtra = frame.size() - f.form.size();
    const bool fits = natural.width() + frameExtra.width() <= available.width() &&
                      natural.height() + frameExtra.height() <= available.height();
    // The pages laid out by hand give the window its natural size.
    for (const char* name : {"TabSheet1", "TabSheet2"}) {
        QScrollArea* page = ScrollPageOf(f.form, name);
        Show(f.form, page);
        QCOMPARE(page->verticalScrollBar()->isVisibleTo(page), !fits);
    }
    if (natural.height() + frameExtra.height() + 4 <= available.height()) QCOMPARE(frame.top(), 4);
    if (fits) QVERIFY(f.form.size().height() >= natural.height());
    // The menu and the tabs are always in view.
    QVERIFY(f.form.rect().contains(f.form.menuBar()->geometry()));
    auto* tabBar = Control<QTabWidget>(f.form, "PageControl1")->tabBar();
    QVERIFY(f.form.rect().contains(QRect(tabBar->mapTo(&f.form, QPoint(0, 0)), tabBar->size())));
}

void WindowScreenTest::everyControlCanBeScrolledIntoView() {
    Fixture f;
    Settle();
    auto* tabs = Control<QTabWidget>(f.form, "PageControl1");
    for (QScrollArea* scroll : ScrollPages(f.form)) {
        Show(f.form, scroll);
        const QRect viewport = scroll->viewport()->rect();
        for (QWidget* control : ControlsOf(scroll->widget())) {
            // Scrolled as far as it takes to bring the control's far corner into view.
            const QRect inPage(control->mapTo(scroll->widget(), QPoint(0, 0)), control->size());
            for (auto [bar, far, room] :
                 {std::tuple{scroll->horizontalScrollBar(), inPage.right(), viewport.width()},
                  std::tuple{scroll->verticalScrollBar(), inPage.bottom(), viewport.height()}}) {
                bar->setValue(std::clamp(far + 1 - room, bar->minimum(), bar->maximum()));
            }
            QCoreApplication::processEvents();
            const QRect at(control->mapTo(scroll->viewport(), QPoint(0, 0)), control->size());
            const bool fitsInView = control->width() <= viewport.width() && control->height() <= viewport.height();
            QVERIFY2(fitsInView ? viewport.contains(at) : viewport.intersects(at),
                     qPrintable(control->objectName() + " at " + Describe(at) + ", view " + Describe(viewport)));
        }
    }
    // "Дисперсия" in particular, the last field of the results tab, can be typed into.
    auto* variance = Control<QLineEdit>(f.form, "Edit10");
    tabs->setCurrentIndex(1);
    variance->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(variance, QStringLiteral("1,5"));
    QCOMPARE(variance->text(), QStringLiteral("1,5"));
}

void WindowScreenTest::largerWindowShowsMoreOfTheLists() {
    Fixture f;
    Settle();
    // At the window's natural size first, whatever the screen.
    f.form.resize(f.form.sizeHint());
    // The pages laid out by hand; the group tab has a layout of its own.
    const QList<QScrollArea*> pages = {ScrollPageOf(f.form, "TabSheet1"), ScrollPageOf(f.form, "TabSheet2")};
    QHash<QString, QRect> before;
    for (QScrollArea* scroll : pages) {
        Show(f.form, scroll);
        for (QWidget* control : ControlsOf(scroll->widget())) before[control->objectName()] = control->geometry();
    }
    auto* memo = Control<merivo::ui::LineListView>(f.form, "Memo1");
    Show(f.form, ScrollPageOf(f.form, "TabSheet2"));
    const int linesBefore = memo->viewport()->height() / memo->fontMetrics().lineSpacing();

    const int taller = 200;
    f.form.resize(f.form.sizeHint() + QSize(150, taller));
    QCoreApplication::processEvents();
    const int linesAfter = memo->viewport()->height() / memo->fontMetrics().lineSpacing();
    QVERIFY2(linesAfter > linesBefore,
             qPrintable(QStringLiteral("%1 lines, then %2").arg(linesBefore).arg(linesAfter)));

    for (QScrollArea* scroll : pages) {
        Show(f.form, scroll);
        QVERIFY(!scroll->verticalScrollBar()->isVisibleTo(scroll));
        for (QWidget* control : ControlsOf(scroll->widget())) {
            const QString name = control->objectName();
            const QRect was = before.value(name);
            const QRect now = control->geometry();
            if (name == QLatin1String("Memo1") || name == QLatin1String("Memo2")) {
                // The lists take all the height the page gained, across nothing.
                QCOMPARE(now, was.adjusted(0, 0, 0, taller));
            } else if (scroll->widget()->objectName() == QLatin1String("TabSheet2") &&
                       name != QLatin1String("Label15") && name != QLatin1String("Label16")) {
                // What stands under the lists moves down with them; their captions stay.
                QCOMPARE(now, was.translated(0, taller));
            } else {
                QCOMPARE(now, was);
            }
        }
    }
}

void WindowScreenTest::maximizedWindowFillsTheScreen() {
    Fixture f;
    Settle();
    Show(f.form, ScrollPageOf(f.form, "TabSheet2"));
    const QSize before = f.form.size();
    auto* memo = Control<merivo::ui::LineListView>(f.form, "Memo1");
    const int memoBefore = memo->height();
    f.form.showMaximized();
    QTRY_VERIFY(f.form.isMaximized());
    Settle();
    const QRect available = f.form.screen()->availableGeometry();
    const QRect frame = f.form.frameGeometry();
    QVERIFY2(qAbs(frame.width() - available.width()) <= 1 && qAbs(frame.height() - available.height()) <= 1,
             qPrintable(Describe(frame) + " maximized on " + Describe(available)));
    // A higher window has higher lists.
    if (frame.height() > before.height() + 50) QVERIFY(memo->height() > memoBefore);
    f.form.showNormal();
    QTRY_VERIFY(!f.form.isMaximized());
}

QTEST_MAIN(WindowScreenTest)
#include "ui/main_window/line_list_model.h"
#include "ui/main_window/line_list_view.h"
#include "window_screen_test.moc"
