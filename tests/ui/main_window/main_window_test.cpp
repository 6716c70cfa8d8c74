// The main window on real widgets (offscreen platform): its defaults, the
// input tab's handlers, runs through the engine, and the saving of the lists.
// The modal waits go through a recording WindowDialogs; the texts that a run
// should leave in the window come from an independent run of the engine
// through a small recording TaskView.

#include "merivo/ui/main_window/main_window.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <initializer_list>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "fake_dialogs.h"
#include "merivo/basic_task_view.h"
#include "merivo/start_defaults.h"
#include "merivo/task.h"
#include "merivo/task_error.h"
#include "merivo/ui/common/checked_save_dialog.h"
#include "merivo/ui/main_window/generic_error_display.h"
#include "merivo/ui/main_window/window_dialogs.h"
#include "support/file_size_limit.h"
#include "ui/main_window/application_title.h"
#include "ui/main_window/up_down.h"
#include "window_test_support.h"

using merivo::InputField;
using merivo::ui::TForm1;
using merivo::ui::UpDown;
using namespace window_test;

namespace {

// The title of this test program by the rule for the program's name.
const QString kTestProgramTitle = QStringLiteral("merivo_main_window_tests");

// One row of a data table whose columns are all texts (UTF-8).
void AddTextRow(const char* name, std::initializer_list<const char*> texts) {
    // QTest::newRow opens the row and each text fills the next column, so the texts must come in
    // the order of the addColumn calls and be as many as the columns. The helper fits only tables
    // whose columns are all QString; tables with an int or bool column stream their rows by hand.
    QTestData& row = QTest::newRow(name);
    for (const char* text : texts) row << QString::fromUtf8(text);
}

// Counts the paint events a widget gets.
class PaintCounter final : public QObject {
public:
    // The filter goes onto a widget that this object does not own. A counter declared after the
    // Fixture is destroyed before the window, and Qt drops a destroyed filter from the widget by
    // itself.
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        // Paint events are counted as they arrive at the widget, so several update() calls that Qt
        // merges into one paint count once.
        if (event->type() == QEvent::Paint) ++count;
        // False lets the event go on to the widget. Returning true would swallow the paint, and
        // the bar would never be drawn while it is being counted.
        return false;
    }
};

}  // namespace

// Qt Test runs the private slots in the order of their declaration. A slot whose name ends in
// _data is not a test of its own: it fills the table for the slot of the same name without the
// ending, which then runs once for each row and reads its values with QFETCH. The tests of the
// window build a new one in their body, so no run leaves texts or lists behind for the next. A new
// test has to be declared here to be run.
class MainWindowTest : public QObject {
    Q_OBJECT

private slots:
    void defaults();
    void focusOrder();
    void startInDefaultStateStopsAtUpperLimit();
    void inputErrorsFocusTheirField_data();
    void inputErrorsFocusTheirField();
    void checkBoxHidesAndShowsLimitFields();
    void spinButtonsStayWithinRange_data();
    void spinButtonsStayWithinRange();
    void radioButtonChangesNextRuns();
    void completeRunShowsEngineTexts();
    void decimalSeparatorFromLocale();
    void progressStopsAtLastMultipleOfInterval();
    void failedCheckEmptiesListsKeepsResults();
    void failureAfterChecksReachesErrorDisplay_data();
    void failureAfterChecksReachesErrorDisplay();
    void inputDuringRunIsDropped();
    void runsAsTheWholePoolRun_data();
    void runsAsTheWholePoolRun();
    void progressRepaintsOnlyVisibleSteps();
    void batchedListsHoldEveryLine();
    void savingWritesExactBytes();
    void failedSaveReportsAndKeepsOldFile_data();
    void failedSaveReportsAndKeepsOldFile();
    void saveDialogRefusesNameInMissingFolder_data();
    void saveDialogRefusesNameInMissingFolder();
    void enterPressesTheFocusedButton_data();
    void enterPressesTheFocusedButton();
    void focusStartsInSurnameWithItsTextSelected();
    void pastedSurnameRunsAsItsFirstLine();
    void everyFieldTakesOneLine();
    void lookFaultsMended();
    void menu();
    void keysOpenTheMenus_data();
    void keysOpenTheMenus();
    void altAndALetterTypeNothing_data();
    void altAndALetterTypeNothing();
    void spinArrowTakesTheFocusToItsField();
    void everyTabStopShowsFocus_data();
    void everyTabStopShowsFocus();
    void systemMessageBoxes_data();
    void systemMessageBoxes();
    void systemAboutBox();
    void systemSaveDialog();
    void systemChartWindow();
    void applicationTitle_data();
    void applicationTitle();
    void errorDisplayFullStop_data();
    void errorDisplayFullStop();
    void genericErrorDisplayShowsWhatAHandlerThrows();
};

// The start-up values written out here, apart from the program's table of
// them in merivo/start_defaults.h, so that a change to that table shows.
void MainWindowTest::defaults() {
    Fixture f;
    QCOMPARE(f.form.windowTitle(), QStringLiteral("Merivo 5"));
    QCOMPARE(f.form.objectName(), QStringLiteral("Form1"));

    struct Field {
        const char* name;
        const char* text;
        bool readOnly;
    };
    // The read-only fields are those that the window fills: Edit5 to Edit7 follow their spin
    // buttons, Edit13 and Edit14 take the defect count and the seed of a run. Edit9 and Edit10
    // also receive results but stay open to editing.
    const Field fields[] = {{"Edit1", "Заданов", false}, {"Edit2", "Варлам", false}, {"Edit3", "Ипатович", false},
                            {"Edit4", "5", false},       {"Edit5", "0", true},       {"Edit6", "0", true},
                            {"Edit7", "0", true},        {"Edit8", "100", false},    {"Edit13", "0", true},
                            {"Edit9", "", false},        {"Edit10", "", false},      {"Edit14", "", true}};
    for (const Field& field : fields) {
        auto* edit = Control<QLineEdit>(f.form, field.name);
        // A failed QVERIFY2 returns from the test at once, so the lines below never use a null
        // pointer. The name passed along tells which control was not found.
        QVERIFY2(edit != nullptr, field.name);
        QCOMPARE(edit->text(), QString::fromUtf8(field.text));
        QCOMPARE(edit->isReadOnly(), field.readOnly);
    }
    auto* check = Control<QCheckBox>(f.form, "CheckBox1");
    QVERIFY(check != nullptr);
    QVERIFY(check->isChecked());
    // The space at the end belongs to the caption and is compared too, as in "Настройка " further
    // down.
    QCOMPARE(check->text(), QStringLiteral("Границы по ТЗ известны "));

    const char* radios[] = {"RadioButton1", "RadioButton2", "RadioButton3", "RadioButton4"};
    for (int i = 0; i < 4; ++i) {
        auto* radio = Control<QRadioButton>(f.form, radios[i]);
        QVERIFY2(radio != nullptr, radios[i]);
        // Radio buttons exclude each other only among those with the same parent, so all four have
        // to sit in GroupBox1 for one choice at a time.
        QCOMPARE(radio->parentWidget()->objectName(), QStringLiteral("GroupBox1"));
        QCOMPARE(radio->text(), QStringLiteral("%1-я контрольная операция").arg(i + 1));
        // Only the first is chosen at the start. The index counts from 0 while the captions and
        // the operation's number count from 1, so i == 0 goes with operation 1.
        QCOMPARE(radio->isChecked(), i == 0);
    }
    QCOMPARE(f.form.ControlOperation().Number(), 1);

    struct Caption {
        const char* name;
        const char* text;
    };
    const Caption labels[] = {{"Label1", "Фамилия"},
                              {"Label2", "Имя"},
                              {"Label3", "Отчество"},
                              {"Label4", "Номинальное значение"},
                              {"Label5", "Верхняя граница по ТЗ %"},
                              {"Label6", "Нижняя граница по ТЗ %"},
                              {"Label11", "ВДФ"},
                              {"Label8", "Кол-во измерений"},
                              {"Label14", "Бракованные"},
                              {"Label9", "Статус генерации данных:"},
                              {"Label15", "Исследуемый ТП"},
                              {"Label16", "Устоявшийся ТП"},
                              {"Label7", "Среднее"},
                              {"Label10", "Дисперсия"},
                              {"Label17", "Зерно"}};
    for (const Caption& label : labels) {
        auto* control = Control<QLabel>(f.form, label.name);
        QVERIFY2(control != nullptr, label.name);
        QCOMPARE(control->text(), QString::fromUtf8(label.text));
    }
    const Caption groups[] = {
        {"GroupBox1", "Контрольные операции"}, {"GroupBox2", "Настройка "}, {"GroupBox3", "Результаты"}};
    for (const Caption& group : groups) {
        auto* control = Control<QGroupBox>(f.form, group.name);
        QVERIFY2(control != nullptr, group.name);
        QCOMPARE(control->title(), QString::fromUtf8(group.text));
    }
    QCOMPARE(Control<QLineEdit>(f.form, "Edit8")->parentWidget()->objectName(), QStringLiteral("GroupBox2"));
    QCOMPARE(Control<QLineEdit>(f.form, "Edit13")->parentWidget()->objectName(), QStringLiteral("GroupBox3"));

    const Caption buttons[] = {{"Button1", "Старт"}, {"Button2", "Сохранить"}, {"Button3", "Сохранить"}};
    for (const Caption& button : buttons) {
        auto* control = Control<QPushButton>(f.form, button.name);
        QVERIFY2(control != nullptr, button.name);
        QCOMPARE(control->text(), QString::fromUtf8(button.text));
    }
    // The pointer itself serves as the condition: it is null when no UpDown of that name is in the
    // window.
    for (const char* spin : {"UpDown1", "UpDown2", "UpDown3"}) QVERIFY2(Control<UpDown>(f.form, spin), spin);

    auto* tabs = Control<QTabWidget>(f.form, "PageControl1");
    QVERIFY(tabs != nullptr);
    QCOMPARE(tabs->count(), 3);
    // Each page scrolls when the window is smaller than the page.
    QWidget* pages[3] = {};
    for (int i = 0; i < 3; ++i) {
        // The tab widget holds a scroll area for each page, and the named page is the widget
        // inside it. Asking tabs->widget(i) for the page's name would give the scroll area
        // instead.
        auto* scroll = qobject_cast<QScrollArea*>(tabs->widget(i));
        QVERIFY(scroll != nullptr);
        pages[i] = scroll->widget();
    }
    QCOMPARE(pages[0]->objectName(), QStringLiteral("TabSheet1"));
    QCOMPARE(pages[1]->objectName(), QStringLiteral("TabSheet2"));
    QCOMPARE(pages[2]->objectName(), QStringLiteral("TabSheet3"));
    QCOMPARE(tabs->tabText(0), QStringLiteral("Исходные данные"));
    QCOMPARE(tabs->tabText(1), QStringLiteral("Выходные данные"));
    QCOMPARE(tabs->tabText(2), QStringLiteral("Группа"));
    QCOMPARE(tabs->currentIndex(), 0);
    for (const char* memo : {"Memo1", "Memo2"}) {
        auto* box = Control<merivo::ui::LineListView>(f.form, memo);
        QVERIFY2(box != nullptr, memo);
        QVERIFY(box->PlainText().isEmpty());
        // The lists can be edited by the user; savingWritesExactBytes relies on changed text being
        // what is saved.
        QVERIFY(box->editTriggers() != QAbstractItemView::NoEditTriggers);
        QCOMPARE(box->parentWidget()->objectName(), QStringLiteral("TabSheet2"));
    }

    auto* progress = Control<QProgressBar>(f.form, "ProgressBar1");
    QVERIFY(progress != nullptr);
    QCOMPARE(progress->minimum(), 0);
    // 50 is the value before any run. A run sets the maximum to 1000 for each measurement, so 100
    // measurements give 100000.
    QCOMPARE(progress->maximum(), 50);
    QCOMPARE(progress->value(), 0);

    // Every control fits on its page at its place.
    for (QWidget* page : pages) {
        // Only direct children are taken, because geometry() is relative to the parent: a control
        // inside a group box would be measured from the group's corner and not from the page's.
        for (QWidget* child : page->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            QVERIFY2(page->rect().contains(child->geometry()), qPrintable(child->objectName()));
        }
    }
}

// The test starts at Edit1 and follows nextInFocusChain, which is a ring through all widgets of
// the window, and writes down the names it knows in the order it meets them. The result has to
// equal the list exactly.
void MainWindowTest::focusOrder() {
    Fixture f;
    // The input tab, then the results tab; the spin buttons and the progress
    // bar take no focus.
    const QStringList expected = {"Edit1",   "Edit2",        "Edit3",        "Edit4",        "Edit5",        "Edit6",
                                  "Edit7",   "RadioButton1", "RadioButton2", "RadioButton3", "RadioButton4", "Edit8",
                                  "Button1", "Edit13",       "CheckBox1",    "Memo1",        "Memo2",        "Button2",
                                  "Button3", "Edit9",        "Edit10",       "Edit14"};
    QStringList chain;
    QWidget* start = Control<QWidget>(f.form, "Edit1");
    QWidget* widget = start;
    do {
        // The test masks one bit because policies such as Qt::StrongFocus contain TabFocus along
        // with others. Names outside the list are passed over, among them inner parts of the
        // controls and the group tab's fields, so a new control is checked only once it is added
        // to the list.
        if ((widget->focusPolicy() & Qt::TabFocus) && expected.contains(widget->objectName())) {
            chain << widget->objectName();
        }
        widget = widget->nextInFocusChain();
    } while (widget != start && chain.size() <= expected.size());
    QCOMPARE(chain, expected);
    for (const char* name : {"UpDown1", "UpDown2", "UpDown3", "ProgressBar1"}) {
        QCOMPARE(Control<QWidget>(f.form, name)->focusPolicy(), Qt::NoFocus);
    }
}

void MainWindowTest::startInDefaultStateStopsAtUpperLimit() {
    Fixture f;
    // The focus is put into another field first, so that finding it in Edit5 at the end shows that
    // the failed check moved it there.
    f.form.findChild<QWidget*>(QStringLiteral("Edit1"))->setFocus();
    f.PressStart();
    QCOMPARE(f.dialogs.messages.size(), std::size_t{1});
    QCOMPARE(f.dialogs.messages[0].text,
             QStringLiteral("Верхняя граница по ТЗ нулевая. Введите границу отличную от нуля"));
    QCOMPARE(f.dialogs.messages[0].caption, kTestProgramTitle);
    QCOMPARE(f.form.focusWidget(), Control<QWidget>(f.form, "Edit5"));
    QVERIFY(f.dialogs.errors.empty());
    QCOMPARE(f.dialogs.charts, 0);
    // The run stopped before it wrote anything: the defect count and the bar's maximum still hold
    // their values from the start.
    QCOMPARE(f.Text("Edit13"), QStringLiteral("0"));
    QCOMPARE(Control<QProgressBar>(f.form, "ProgressBar1")->maximum(), 50);
}

void MainWindowTest::inputErrorsFocusTheirField_data() {
    // Each row spoils one field of an input that would otherwise pass, so the message can only
    // come from that field. The last column names the field that must have the focus afterwards.
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    // The nominal value has to be a whole number, so a decimal comma is enough to fail the check.
    AddTextRow("nominal", {"Edit4", "5,5", "Не корректно введено номинальное значение.", "Edit4"});
    AddTextRow("count not a number", {"Edit8", "abc", "Не корректно введено количество измерений.", "Edit8"});
    AddTextRow("surname", {"Edit1", "", "Поле <Фамилия> пустое", "Edit1"});
    AddTextRow("first name", {"Edit2", "", "Поле <Имя> пустое", "Edit2"});
    AddTextRow("patronymic", {"Edit3", "", "Поле <Отчество> пустое", "Edit3"});
    // 49 is the largest count that is refused; rows of the whole-pool test below run with 50.
    AddTextRow("count below 50", {"Edit8", "49", "Вы задали очень маленькое число измерений (менее 50).", "Edit8"});
    AddTextRow("lower limit",
               {"Edit6", "0", "Нижняя граница по ТЗ нулевая. Введите границу отличную от нуля", "Edit6"});
}

void MainWindowTest::inputErrorsFocusTheirField() {
    QFETCH(QString, edit);
    QFETCH(QString, text);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    Fixture f;
    Inputs in;
    in.upper = 10;  // the upper limit passes; every other field holds its default
    in.lower = 10;
    f.Enter(in);
    if (edit == QLatin1String("Edit6")) {
        // Edit6 shows the position of UpDown2, so the limit is set through the spin buttons and
        // not by writing into the read-only field.
        Control<UpDown>(f.form, "UpDown2")->SetPosition(0);
    } else {
        f.form.findChild<QLineEdit*>(edit)->setText(text);
    }
    f.PressStart();
    QCOMPARE(f.dialogs.messages.size(), std::size_t{1});
    QCOMPARE(f.dialogs.messages[0].text, message);
    // The focus is compared inside the window with focusWidget(), which names the field that has
    // or would get the focus within it.
    QCOMPARE(f.form.focusWidget(), f.form.findChild<QWidget*>(focus));
    QCOMPARE(f.dialogs.charts, 0);
}

void MainWindowTest::checkBoxHidesAndShowsLimitFields() {
    Fixture f;
    // Two different values are set before the fields are hidden, so that the last lines can tell
    // that each field kept its own.
    Control<UpDown>(f.form, "UpDown1")->SetPosition(7);
    Control<UpDown>(f.form, "UpDown2")->SetPosition(3);
    auto* check = Control<QCheckBox>(f.form, "CheckBox1");
    // The first list must follow the check box and the second must not: the defect fields are
    // needed whether the limits are known or not. isVisible() is true only when all parents are
    // visible too, so the input tab has to be the current one here.
    const char* limitControls[] = {"Edit5", "Edit6", "Label5", "Label6", "UpDown1", "UpDown2"};
    const char* defectControls[] = {"Label11", "Edit7", "UpDown3"};

    QTest::mouseClick(check, Qt::LeftButton);
    QVERIFY(!check->isChecked());
    for (const char* name : limitControls) QVERIFY2(!Control<QWidget>(f.form, name)->isVisible(), name);
    for (const char* name : defectControls) QVERIFY2(Control<QWidget>(f.form, name)->isVisible(), name);

    QTest::mouseClick(check, Qt::LeftButton);
    QVERIFY(check->isChecked());
    for (const char* name : limitControls) QVERIFY2(Control<QWidget>(f.form, name)->isVisible(), name);
    for (const char* name : defectControls) QVERIFY2(Control<QWidget>(f.form, name)->isVisible(), name);
    QCOMPARE(f.Text("Edit5"), QStringLiteral("7"));
    QCOMPARE(f.Text("Edit6"), QStringLiteral("3"));
}

void MainWindowTest::spinButtonsStayWithinRange_data() {
    QTest::addColumn<QString>("spin");
    QTest::addColumn<QString>("edit");
    AddTextRow("upper limit", {"UpDown1", "Edit5"});
    AddTextRow("lower limit", {"UpDown2", "Edit6"});
    AddTextRow("defects", {"UpDown3", "Edit7"});
}

// The test walks one pair of spin buttons and field through its whole range. The value carries
// over from step to step: 0, 1, 3, 2, 100, 99, so the steps cannot be reordered without new
// numbers.
void MainWindowTest::spinButtonsStayWithinRange() {
    QFETCH(QString, spin);
    QFETCH(QString, edit);
    Fixture f;
    auto* upDown = f.form.findChild<UpDown*>(spin);
    auto* field = f.form.findChild<QLineEdit*>(edit);
    QVERIFY(upDown && field);
    // These are the ends of a percentage; the clicks below check that the buttons stop at both.
    QCOMPARE(upDown->Minimum(), 0);
    QCOMPARE(upDown->Maximum(), 100);

    // No wrap-around at the lower end.
    QTest::mouseClick(upDown->DownButton(), Qt::LeftButton);
    QCOMPARE(field->text(), QStringLiteral("0"));
    // One click up after the refused click down gives 1. Had the value wrapped round or gone below
    // 0 unseen, this step would show another number.
    QTest::mouseClick(upDown->UpButton(), Qt::LeftButton);
    QCOMPARE(field->text(), QStringLiteral("1"));

    // The arrow keys in the field step the value too.
    field->setFocus();
    QTest::keyClick(field, Qt::Key_Up);
    QTest::keyClick(field, Qt::Key_Up);
    QCOMPARE(field->text(), QStringLiteral("3"));
    QTest::keyClick(field, Qt::Key_Down);
    QCOMPARE(field->text(), QStringLiteral("2"));

    // Up to 100 in steps of 1, and no further.
    for (int i = 0; i < 105; ++i) QTest::mouseClick(upDown->UpButton(), Qt::LeftButton);
    // From 2, the first 98 clicks reach 100 and the other 7 must change nothing.
    QCOMPARE(field->text(), QStringLiteral("100"));
    QTest::keyClick(field, Qt::Key_Up);
    QCOMPARE(field->text(), QStringLiteral("100"));
    // One step down gives 99 at once, so the clicks beyond the end were dropped and not stored up.
    QTest::mouseClick(upDown->DownButton(), Qt::LeftButton);
    QCOMPARE(field->text(), QStringLiteral("99"));

    // The field itself cannot be typed into.
    QTest::keyClicks(field, QStringLiteral("5x"));
    QTest::keyClick(field, Qt::Key_Backspace);
    // Neither the digit, the letter nor Backspace changes the text, as the field is read-only;
    // only the arrow keys and the buttons move the value.
    QCOMPARE(field->text(), QStringLiteral("99"));
}

void MainWindowTest::radioButtonChangesNextRuns() {
    Fixture f;
    Inputs in = WorkedExample();
    in.operation = 3;
    f.Enter(in);
    QCOMPARE(f.form.ControlOperation().Number(), 3);

    // The expected texts are made with the window's own separator, so the comparison holds under a
    // locale with a decimal comma as well as one with a point.
    const std::string separator = f.form.DecimalSeparator();
    const RecordingView third = EngineRun(in, separator);
    Inputs first = in;
    first.operation = 1;
    const RecordingView unshaped = EngineRun(first, separator);
    // This guards the test itself: if both operations gave the same series, the comparisons below
    // would pass even with the choice ignored.
    QVERIFY2(third.studied != unshaped.studied, "operation 3 reorders the studied series");

    // The choice holds for every later run until another button is chosen.
    for (int run = 0; run < 2; ++run) {
        f.PressStart();
        QCOMPARE(f.ListText("Memo1"), BoxText(third.studied));
    }
    QTest::mouseClick(Control<QRadioButton>(f.form, "RadioButton1"), Qt::LeftButton);
    QCOMPARE(f.form.ControlOperation().Number(), 1);
    f.PressStart();
    QCOMPARE(f.ListText("Memo1"), BoxText(unshaped.studied));
    // Two runs with operation 3 and one with operation 1 came to their end, each with one chart.
    QCOMPARE(f.dialogs.charts, 3);
}

// The same input goes through the window and through EngineRun, and the window must show what the
// second one recorded. The literal numbers for the seed and the limits hold the engine in place as
// well, since a change there would alter both sides alike.
void MainWindowTest::completeRunShowsEngineTexts() {
    Fixture f;
    const Inputs in = WorkedExample();
    f.Enter(in);
    const RecordingView expected = EngineRun(in, f.form.DecimalSeparator());
    // The worked example of the name seed and the default limits.
    QCOMPARE(expected.seed, std::uint32_t{2416005272u});
    QCOMPARE(expected.upperLimit, 6.0f);
    QCOMPARE(expected.lowerLimit, 4.0f);
    // Without this a run that broke off early could agree with the window on empty lists and pass.
    QVERIFY(!expected.failure);
    QCOMPARE(expected.studied.size(), std::size_t{100});
    QCOMPARE(expected.settled.size(), std::size_t{100});

    f.PressStart();
    QVERIFY(f.dialogs.messages.empty());
    QVERIFY(f.dialogs.errors.empty());
    QCOMPARE(f.ListText("Memo1"), BoxText(expected.studied));
    QCOMPARE(f.ListText("Memo2"), BoxText(expected.settled));
    QCOMPARE(f.Text("Edit9"), QString::fromStdString(expected.mean));
    QCOMPARE(f.Text("Edit10"), QString::fromStdString(expected.variance));
    QCOMPARE(f.Text("Edit13"), QStringLiteral("5"));
    // The seed as the command line prints it: a decimal number.
    QCOMPARE(f.Text("Edit14"), QStringLiteral("2416005272"));
    QCOMPARE(f.dialogs.charts, 1);
    // The series are compared with ==, value for value; QVERIFY is used because it needs only a
    // true or false result.
    QVERIFY(f.dialogs.chartSeries == expected.chartSeries);
    QCOMPARE(f.dialogs.chartUpper, 6.0f);
    QCOMPARE(f.dialogs.chartLower, 4.0f);
    // The chart knows whose task it shows, for its pictures' caption and names.
    QCOMPARE(f.dialogs.chartSubject.fullName, QStringLiteral("a b c"));
    // The seed stays unsigned on its way to the chart. 2416005272 lies above 2147483647, the
    // largest signed 32-bit number, and would turn negative in an int.
    QCOMPARE(f.dialogs.chartSubject.seed, expected.seed);
    QCOMPARE(f.dialogs.chartSubject.operation, in.operation);
    auto* progress = Control<QProgressBar>(f.form, "ProgressBar1");
    // 100 measurements at 1000 each make 100000, which is also a multiple of the bar's interval of
    // 10000, so this run fills the bar to its end.
    QCOMPARE(progress->maximum(), 100000);
    QCOMPARE(progress->value(), 100000);
}

void MainWindowTest::decimalSeparatorFromLocale() {
    // Run plainly and once more with LC_ALL=ru_RU.UTF-8 (see CMakeLists.txt).
    const QByteArray locale = qgetenv("LC_ALL");
    QString expected;
    // "ru_RU.UTF-8" starts with "ru" and gives the comma; an empty value, "C", "C.UTF-8" and names
    // with "en" give the point. QSKIP ends the test for other locales and reports it as skipped,
    // not as passed.
    if (locale.startsWith("ru")) {
        expected = QStringLiteral(",");
    } else if (locale.isEmpty() || locale == "C" || locale.startsWith("C.") || locale.startsWith("en")) {
        expected = QStringLiteral(".");
    } else {
        QSKIP("no expectation for this locale");
    }
    Fixture f;
    QCOMPARE(QString::fromStdString(f.form.DecimalSeparator()), expected);
    f.Enter(WorkedExample());
    f.PressStart();
    // The list's text ends with a line break, so a plain split would give an empty piece after the
    // last line and a count of 101.
    const QStringList lines = f.ListText("Memo2").split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 100);
    for (const QString& line : lines) {
        // Each line is searched for the separator that does not belong to the locale. A whole
        // number without a separator passes this, so the mean further down is the check that the
        // right one is really written.
        const QString other = expected == QLatin1String(",") ? QStringLiteral(".") : QStringLiteral(",");
        QVERIFY2(!line.contains(other), qPrintable(line));
    }
    QVERIFY(f.Text("Edit9").contains(expected));
}

void MainWindowTest::progressStopsAtLastMultipleOfInterval() {
    Fixture f;
    Inputs in = WorkedExample();
    // 55 is chosen because it is not a multiple of 10: the maximum is 55000, the bar moves every
    // 10000, and the last position reached is 50000.
    in.count = "55";
    in.defects = 0;
    f.Enter(in);
    auto* progress = Control<QProgressBar>(f.form, "ProgressBar1");
    // The maximum is recorded with each position, because the bar's maximum has to be set before
    // its first move of the run.
    std::vector<std::pair<int, int>> seen;  // position, maximum
    QObject::connect(progress, &QProgressBar::valueChanged,
                     [&](int value) { seen.emplace_back(value, progress->maximum()); });
    f.PressStart();
    QCOMPARE(f.dialogs.charts, 1);
    const std::vector<std::pair<int, int>> expected = {
        {10000, 55000}, {20000, 55000}, {30000, 55000}, {40000, 55000}, {50000, 55000}};
    // valueChanged is sent only when the value changes, so the five pairs also show that no step
    // was missed or doubled and that no reset came between them.
    QVERIFY(seen == expected);
    QCOMPARE(progress->value(), 50000);
    QCOMPARE(progress->maximum(), 55000);

    // The bar is never reset: after a larger run it stands at the new
    // maximum until the first multiple of 10000 is reached.
    in.count = "100";
    f.Enter(in);
    f.PressStart();
    QCOMPARE(progress->value(), 100000);
    in.count = "55";
    f.Enter(in);
    seen.clear();
    f.PressStart();
    // The bar stands at 100000 when the maximum drops to 55000. QProgressBar on its own resets a
    // value that falls outside a new range; here the window must place it on the new maximum,
    // which gives the single pair {55000, 55000} before the usual five.
    std::vector<std::pair<int, int>> afterLarger = {{55000, 55000}};
    afterLarger.insert(afterLarger.end(), expected.begin(), expected.end());
    QVERIFY(seen == afterLarger);
}

void MainWindowTest::failedCheckEmptiesListsKeepsResults() {
    Fixture f;
    Inputs in = WorkedExample();
    f.Enter(in);
    f.PressStart();
    QVERIFY(!f.ListText("Memo1").isEmpty());
    QVERIFY(!f.ListText("Memo2").isEmpty());
    // The results of the complete run are kept aside to show that the refused run does not touch
    // them.
    const QString mean = f.Text("Edit9");
    const QString variance = f.Text("Edit10");
    QVERIFY(!mean.isEmpty());

    // 49 is a readable number that fails the lower bound of 50, so the run ends in a message and
    // not in the error display.
    Control<QLineEdit>(f.form, "Edit8")->setText(QStringLiteral("49"));
    f.PressStart();
    QCOMPARE(f.dialogs.messages.size(), std::size_t{1});
    // The order inside a run can be read from these lines: the lists are emptied before the input
    // is checked, while mean, variance and defect count are written only later and still belong to
    // the last complete run. The chart count stays at 1 for the same reason.
    QCOMPARE(f.ListText("Memo1"), QString());
    QCOMPARE(f.ListText("Memo2"), QString());
    QCOMPARE(f.Text("Edit9"), mean);
    QCOMPARE(f.Text("Edit10"), variance);
    QCOMPARE(f.Text("Edit13"), QStringLiteral("5"));
    QCOMPARE(f.dialogs.charts, 1);
}

void MainWindowTest::failureAfterChecksReachesErrorDisplay_data() {
    QTest::addColumn<QString>("nominal");
    QTest::addColumn<QString>("count");
    QTest::addColumn<int>("defects");
    // The line under the failure's own text, in the window's language.
    QTest::addColumn<QString>("explanation");
    // Nominal 0 puts both limits at 0: the pool runs out before enough
    // defective measurements are found.
    QTest::newRow("pool runs out") << "0"
                                   << "100" << 10 << QString();
    // Passes the whole-number check, fails the real reading.
    QTest::newRow("hexadecimal nominal")
        << "$1F"
        << "100" << 10
        << QStringLiteral(
               "Значение «$1F» поля «Номинальное значение» не читается как десятичное число. "
               "Введите его десятичными цифрами: 31.");
    // The explanation offers the value in decimal digits: $64 is 6 times 16 plus 4, which is 100,
    // and $1F in the row above is 16 plus 15, which is 31.
    QTest::newRow("hexadecimal count")
        << "5"
        << "$64" << 10
        << QStringLiteral(
               "Значение «$64» поля «Кол-во измерений» не читается как десятичное число. "
               "Введите его десятичными цифрами: 100.");
}

void MainWindowTest::failureAfterChecksReachesErrorDisplay() {
    QFETCH(QString, nominal);
    QFETCH(QString, count);
    QFETCH(int, defects);
    QFETCH(QString, explanation);
    Fixture f;
    Inputs in = WorkedExample();
    f.Enter(in);
    f.PressStart();  // a complete run first (5 defects), whose results must stay
    const QString mean = f.Text("Edit9");
    const QString variance = f.Text("Edit10");
    const QString defectsBefore = f.Text("Edit13");

    in.nominal = nominal.toStdString();
    in.count = count.toStdString();
    in.defects = defects;
    f.Enter(in);
    // EngineRun is given the same input and fails in the same way, so the message and the lists at
    // the point of failure need not be written out here.
    const RecordingView expected = EngineRun(in, f.form.DecimalSeparator());
    // The optional is read with * below, which needs a value in it.
    QVERIFY(expected.failure.has_value());
    f.PressStart();

    QCOMPARE(f.dialogs.errors.size(), std::size_t{1});
    QCOMPARE(f.dialogs.errors[0].caption, kTestProgramTitle);
    // The failure's own text first, with its full stop.
    QString text = QString::fromStdString(*expected.failure);
    // The full stop is added only when the last character sorts after '.', the same rule that
    // errorDisplayFullStop checks. A failure must have some text here, since back() needs at least
    // one character.
    if (text.back() > QLatin1Char('.')) text += QLatin1Char('.');
    if (!explanation.isEmpty()) text += QLatin1Char('\n') + explanation;
    QCOMPARE(f.dialogs.errors[0].text, text);
    QCOMPARE(f.dialogs.charts, 1);  // only the first run's
    // The settled series is already in its box when the run fails and stays there as far as it
    // got, while the studied series has not been written yet and its box is still empty from the
    // start of the run.
    QCOMPARE(f.ListText("Memo2"), BoxText(expected.settled));
    QCOMPARE(f.ListText("Memo1"), QString());
    QCOMPARE(f.Text("Edit9"), mean);
    QCOMPARE(f.Text("Edit10"), variance);
    // The defect count is written only when the run gets that far.
    QCOMPARE(f.Text("Edit13"), expected.defectsWritten ? QString::fromStdString(expected.defects) : defectsBefore);
    // The run is over: the window takes input again.
    QTest::mouseClick(Control<QRadioButton>(f.form, "RadioButton2"), Qt::LeftButton);
    // The radio button answers again, so the blocking of input ends with a failed run too and not
    // only with a complete one.
    QCOMPARE(f.form.ControlOperation().Number(), 2);
}

void MainWindowTest::inputDuringRunIsDropped() {
    Fixture f;
    f.Enter(WorkedExample());
    auto* progress = Control<QProgressBar>(f.form, "ProgressBar1");
    auto* start = Control<QPushButton>(f.form, "Button1");
    auto* count = Control<QLineEdit>(f.form, "Edit8");
    // The handler must act once only: the bar moves ten times in this run, and each move calls it
    // again.
    bool tried = false;
    // It starts as true, the wrong answer, so the test cannot pass on a close() that was never
    // tried.
    bool closed = true;
    QObject::connect(progress, &QProgressBar::valueChanged, [&] {
        if (tried) return;
        tried = true;
        // These four actions reach the window from inside its own run, as those of an impatient
        // user would. A second run started here would work on the lists that the first is still
        // filling, and closing would take the window away beneath it.
        QTest::mouseClick(start, Qt::LeftButton);
        QTest::keyClick(count, Qt::Key_9);
        QTest::mouseClick(Control<QRadioButton>(f.form, "RadioButton2"), Qt::LeftButton);
        closed = f.form.close();
    });
    f.PressStart();
    QVERIFY(tried);
    // close() returns false when the window refuses it; the visible window below confirms that.
    QVERIFY(!closed);
    QVERIFY(f.form.isVisible());
    // One chart means that the click on "Старт" was dropped and not kept for later. The count
    // still reads 100, without the 9.
    QCOMPARE(f.dialogs.charts, 1);
    QCOMPARE(count->text(), QStringLiteral("100"));
    QCOMPARE(f.form.ControlOperation().Number(), 1);
    // After the run the window takes input again.
    QTest::mouseClick(Control<QRadioButton>(f.form, "RadioButton2"), Qt::LeftButton);
    QCOMPARE(f.form.ControlOperation().Number(), 2);
}

void MainWindowTest::runsAsTheWholePoolRun_data() {
    QTest::addColumn<int>("operation");
    QTest::addColumn<QString>("nominal");
    QTest::addColumn<int>("upper");  // percent; 0 and 0: limits unknown
    QTest::addColumn<int>("lower");
    QTest::addColumn<int>("defects");
    QTest::addColumn<QString>("count");
    // This row and others with two zeros run with the limits unknown, because the test ticks the
    // box only when one of the two is above 0.
    QTest::newRow("operation 1") << 1 << "5" << 0 << 0 << 5 << "100";
    QTest::newRow("operation 2") << 2 << "100" << 10 << 5 << 5 << "1000";
    QTest::newRow("operation 3, half defective") << 3 << "123456" << 1 << 3 << 50 << "1000";
    QTest::newRow("operation 4, 55 measurements") << 4 << "7" << 0 << 0 << 7 << "55";
    // The pool runs out after some measurements, and before the first.
    QTest::newRow("nominal 0 with defects") << 2 << "0" << 0 << 0 << 10 << "50";
    // Limits of 100 percent around 5 reach from 0 to 10, the widest the spin buttons allow.
    QTest::newRow("limits of 100 percent") << 4 << "5" << 100 << 100 << 5 << "1000";
    QTest::newRow("negative nominal") << 1 << "-100" << 0 << 0 << 0 << "100";
    // 49 measurements stop at a check, so this row expects one message, no chart, empty lists and
    // empty files.
    QTest::newRow("a failed check") << 3 << "5" << 0 << 0 << 5 << "49";
    // "$10" passes the whole-number check but not the real reading, so the run ends in the error
    // display after its checks.
    QTest::newRow("a hexadecimal nominal") << 1 << "$10" << 0 << 0 << 5 << "100";
}

void MainWindowTest::runsAsTheWholePoolRun() {
    // The window computes only the samples it reads, beside its own thread;
    // it shows and saves what the whole pool's run on the window's thread
    // gave, its failures and the progress bar's end included.
    QFETCH(int, operation);
    QFETCH(QString, nominal);
    QFETCH(int, upper);
    QFETCH(int, lower);
    QFETCH(int, defects);
    QFETCH(QString, count);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    Fixture f;
    Inputs in = WorkedExample();
    in.operation = operation;
    in.nominal = nominal.toStdString();
    // With both at 0 the box is left unticked; ticked, the run would stop at the message about the
    // upper limit.
    in.limitsKnown = upper != 0 || lower != 0;
    in.upper = upper;
    in.lower = lower;
    in.defects = defects;
    in.count = count.toStdString();
    f.Enter(in);
    // EngineRun uses the input of the window and its separator, so a difference below can only
    // come from the way the window computes and shows the run.
    const RecordingView expected = EngineRun(in, f.form.DecimalSeparator());
    f.PressStart();

    QCOMPARE(f.ListText("Memo1"), BoxText(expected.studied));
    QCOMPARE(f.ListText("Memo2"), BoxText(expected.settled));
    QCOMPARE(f.Text("Edit9"), QString::fromStdString(expected.mean));
    QCOMPARE(f.Text("Edit10"), QString::fromStdString(expected.variance));
    QCOMPARE(f.Text("Edit13"), QString::fromStdString(expected.defects));
    QCOMPARE(f.dialogs.charts, expected.charts);
    QVERIFY(f.dialogs.chartSeries == expected.chartSeries);
    // The u matters: braces allow no narrowing, and an int chosen at run time would not convert to
    // std::size_t inside them, while an unsigned value does.
    QCOMPARE(f.dialogs.messages.size(), std::size_t{expected.inputError ? 1u : 0u});
    QCOMPARE(f.dialogs.errors.size(), std::size_t{expected.failure ? 1u : 0u});
    // Only the beginning is compared, since the window adds a full stop and for some failures a
    // second line of explanation.
    if (expected.failure) QVERIFY(f.dialogs.errors[0].text.startsWith(QString::fromStdString(*expected.failure)));
    auto* progress = Control<QProgressBar>(f.form, "ProgressBar1");
    // A recorded maximum of 0 stands for a run that never set one; the bar then still shows the 50
    // of its start. The position needs no such case, since both begin at 0.
    QCOMPARE(progress->maximum(), expected.progressMaximum == 0 ? 50 : expected.progressMaximum);
    QCOMPARE(progress->value(), expected.progressPosition);

    const QString studiedFile = dir.filePath(QStringLiteral("studied.txt"));
    const QString settledFile = dir.filePath(QStringLiteral("settled.txt"));
    // The answers are taken in order, one for each dialog, so the studied list must be saved
    // first.
    f.dialogs.saveAnswers = {studiedFile, settledFile};
    QTest::mouseClick(Control<QPushButton>(f.form, "Button2"), Qt::LeftButton);
    QTest::mouseClick(Control<QPushButton>(f.form, "Button3"), Qt::LeftButton);
    QCOMPARE(ReadAll(studiedFile), FileBytes(expected.studied));
    QCOMPARE(ReadAll(settledFile), FileBytes(expected.settled));
}

void MainWindowTest::progressRepaintsOnlyVisibleSteps() {
    // 20,000 measurements: the bar moves 2,000 times, several times a pixel,
    // and paints only when its fill grows by a step that shows.
    Fixture f;
    Inputs in = WorkedExample();
    // 20000 measurements give a maximum of 20000000, and one move every 10000 makes 2000 moves.
    in.count = "20000";
    f.Enter(in);
    auto* progress = Control<QProgressBar>(f.form, "ProgressBar1");
    std::vector<int> positions;
    QObject::connect(progress, &QProgressBar::valueChanged, [&](int value) { positions.push_back(value); });
    // The counter is attached after the fields are filled and just before the run, to leave out
    // the paints of the window's first showing.
    PaintCounter paints(progress);
    f.PressStart();
    QCOMPARE(f.dialogs.charts, 1);
    std::vector<int> everyMultiple;
    for (int position = 10000; position <= 20000000; position += 10000) everyMultiple.push_back(position);
    // Every position must still be set and announced. The saving is in the painting, not in the
    // moves.
    QVERIFY(positions == everyMultiple);
    // The bound is one paint for each device pixel of the bar's width, as the fill cannot show
    // more steps than that. The width is in logical pixels and has to be multiplied by the ratio
    // of the screen.
    const auto pixels = static_cast<int>(progress->width() * progress->devicePixelRatio());
    QVERIFY2(paints.count <= pixels, qPrintable(QString::number(paints.count)));
    // Without this lower bound a bar that is never repainted during a run would pass.
    QVERIFY(paints.count > 0);
}

void MainWindowTest::batchedListsHoldEveryLine() {
    Fixture f;
    // The length goes past two first batches and ends 3 lines beyond them, so a remainder that
    // does not fill a batch is tested as well.
    const int lines = 2 * static_cast<int>(merivo::ui::LineListModel::kFirstBatchLines) + 3;
    QString expected;
    // The window is driven directly through the calls that a run makes on it, without an engine,
    // which gives full control over the number and text of the lines.
    f.form.ClearSettledList();
    for (int i = 0; i < lines; ++i) {
        // The running number makes every line different, so a lost, doubled or swapped line
        // changes the whole text.
        const std::string line = "4.5" + std::to_string(i);
        f.form.AppendSettledLine(line);
        expected += QString::fromStdString(line) + QLatin1Char('\n');
        // Full batches reach the box while the run goes on.
        if (i == static_cast<int>(merivo::ui::LineListModel::kFirstBatchLines)) QVERIFY(!f.ListText("Memo2").isEmpty());
    }
    // The chart is the first modal wait after the lists are filled: they are complete by then.
    QString atChart;
    f.dialogs.duringChart = [&] { atChart = f.ListText("Memo2"); };
    // The text is read inside the call, while the chart is shown. Reading it only after the return
    // would not tell whether the remainder was added before the wait or after it.
    f.form.ShowControlChart({}, 0, 0);
    QCOMPARE(atChart, expected);

    // Emptying drops what is still buffered as well.
    f.form.AppendSettledLine("left over");
    f.form.ClearSettledList();
    f.form.AppendSettledLine("1");
    f.form.ShowControlChart({}, 0, 0);
    // "left over" must not come back: clearing has to empty the buffer and the box, or the old
    // line would appear ahead of the "1" of the next run.
    QCOMPARE(f.ListText("Memo2"), QStringLiteral("1\n"));
}

void MainWindowTest::savingWritesExactBytes() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    Fixture f;
    const Inputs in = WorkedExample();
    f.Enter(in);
    const RecordingView expected = EngineRun(in, f.form.DecimalSeparator());
    f.PressStart();

    const QString studiedFile = dir.filePath(QStringLiteral("studied.txt"));
    const QString settledFile = dir.filePath(QStringLiteral("settled.txt"));
    f.dialogs.saveAnswers = {studiedFile, settledFile};
    // Button2 saves Memo1, the studied list, and Button3 saves Memo2, the settled one. Each click
    // takes the next answer from the queue.
    QTest::mouseClick(Control<QPushButton>(f.form, "Button2"), Qt::LeftButton);
    QTest::mouseClick(Control<QPushButton>(f.form, "Button3"), Qt::LeftButton);
    QVERIFY(f.dialogs.errors.empty());
    QCOMPARE(ReadAll(studiedFile), FileBytes(expected.studied));
    QCOMPARE(ReadAll(settledFile), FileBytes(expected.settled));
    // Each of the 100 lines ends with a Windows line break, the last one included, whatever the
    // platform of the test.
    QCOMPARE(ReadAll(settledFile).count("\r\n"), 100);
    // Each list is first offered a name made from the student's full name,
    // the second in the folder the first went to; a name without an
    // extension gets ".txt".
    QCOMPARE(f.dialogs.offeredNames,
             (std::vector<QString>{QStringLiteral("a b c — исследуемый ТП.txt"),
                                   dir.filePath(QStringLiteral("a b c — устоявшийся ТП.txt"))}));
    QCOMPARE(f.dialogs.filters, (std::vector<QString>{QStringLiteral("*.txt"), QStringLiteral("*.txt")}));
    QCOMPARE(f.dialogs.suffixes, (std::vector<QString>{QStringLiteral("txt"), QStringLiteral("txt")}));

    // Cancelling writes nothing and keeps the name: the dialog after it offers it again.
    f.dialogs.saveAnswers = {std::nullopt};
    // The box is changed before the cancelled dialog, so that a file written by mistake would
    // differ from the expected bytes.
    Control<merivo::ui::LineListView>(f.form, "Memo2")->Lines()->SetText(QStringLiteral("changed"));
    QTest::mouseClick(Control<QPushButton>(f.form, "Button3"), Qt::LeftButton);
    QCOMPARE(f.dialogs.offeredNames.back(), settledFile);
    QCOMPARE(ReadAll(settledFile), FileBytes(expected.settled));

    // The user's edits are saved as they are, in Windows-1251: "Тест ✓",
    // a line break, "ещё"; the check mark has no place in the code page.
    Control<merivo::ui::LineListView>(f.form, "Memo1")->Lines()->SetText(QStringLiteral("Тест \u2713\nещё"));
    f.dialogs.saveAnswers = {studiedFile};
    QTest::mouseClick(Control<QPushButton>(f.form, "Button2"), Qt::LeftButton);
    // Each list is offered the name it was saved under last, never the other's.
    QCOMPARE(f.dialogs.offeredNames.back(), studiedFile);
    // The line break in the middle becomes two characters and none is added at the end, since the
    // text of the box did not end with one. A character without a place in the code page is
    // written as a question mark and does not stop the save.
    QCOMPARE(ReadAll(studiedFile), QByteArray("\xD2\xE5\xF1\xF2 ?\r\n\xE5\xF9\xB8"));

    // After a Start that stopped at a check, both lists save as empty files.
    Control<QLineEdit>(f.form, "Edit4")->setText(QString());
    // The empty nominal value stops the run at its check, after both boxes have been emptied.
    f.PressStart();
    f.dialogs.saveAnswers = {studiedFile, settledFile};
    QTest::mouseClick(Control<QPushButton>(f.form, "Button2"), Qt::LeftButton);
    QTest::mouseClick(Control<QPushButton>(f.form, "Button3"), Qt::LeftButton);
    QCOMPARE(ReadAll(studiedFile), QByteArray());
    QCOMPARE(ReadAll(settledFile), QByteArray());
    QCOMPARE(QFileInfo(studiedFile).size(), 0);
    QVERIFY(f.dialogs.errors.empty());
}

void MainWindowTest::failedSaveReportsAndKeepsOldFile_data() {
    QTest::addColumn<QString>("place");
    QTest::addColumn<QString>("error");
    // The failure's own text, and under it what happened in the window's language.
    AddTextRow("folder in place of the file",
               {"directory", "Cannot create file %1.\nНа месте файла — папка с тем же именем. Система сообщает: "});
    AddTextRow("write fails midway", {"size-limit",
                                      "Stream write error.\nЗапись файла прервалась. Прежний файл остался без "
                                      "изменений. Система сообщает: "});
}

void MainWindowTest::failedSaveReportsAndKeepsOldFile() {
    QFETCH(QString, place);
    QFETCH(QString, error);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    Fixture f;
    f.Enter(WorkedExample());
    f.PressStart();

    const QByteArray old = "old content\r\n";
    QString target;
    if (place == QLatin1String("directory")) {
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("list.txt")));
        // The file inside keeps the folder from being empty, so it cannot simply be replaced by
        // the new list, and its content shows later that the folder was left alone.
        WriteAll(dir.filePath(QStringLiteral("list.txt/inside")), old);
        target = dir.filePath(QStringLiteral("list.txt"));
    } else {
        target = dir.filePath(QStringLiteral("list.txt"));
        WriteAll(target, old);
    }

    // The write-failure case: files may not grow beyond 64 bytes while saving
    // (root can write anywhere, but not past this limit).
    f.dialogs.saveAnswers = {target};
    {
        // The limit lives in a block of its own, so it is gone before the checks and the second
        // dialog. The optional leaves it out altogether for the other row.
        std::optional<merivo::testing_support::FileSizeLimit> limit;
        // 64 bytes are less than the list needs: its 100 line breaks alone take 200. The save
        // therefore starts and breaks off on the way.
        if (place == QLatin1String("size-limit")) QVERIFY(limit.emplace(64).Set());
        QTest::mouseClick(Control<QPushButton>(f.form, "Button3"), Qt::LeftButton);
    }

    QCOMPARE(f.dialogs.errors.size(), std::size_t{1});
    QCOMPARE(f.dialogs.errors[0].caption, kTestProgramTitle);
    // Only the first row has a place for the path. Calling arg() on a text without one would leave
    // it unchanged but print a warning.
    const QString expected = error.contains(QLatin1String("%1")) ? error.arg(target) : error;
    // Only the beginning is fixed, as the reason that follows comes from the operating system and
    // differs between platforms.
    QVERIFY2(f.dialogs.errors[0].text.startsWith(expected), qPrintable(f.dialogs.errors[0].text));
    // The system's reason ends the message.
    QVERIFY(f.dialogs.errors[0].text.size() > expected.size() + 2);
    QVERIFY(f.dialogs.errors[0].text.endsWith(QLatin1Char('.')));
    // The name is kept all the same: the next dialog offers it.
    f.dialogs.saveAnswers = {std::nullopt};
    QTest::mouseClick(Control<QPushButton>(f.form, "Button3"), Qt::LeftButton);
    QCOMPARE(f.dialogs.offeredNames.back(), target);
    if (place == QLatin1String("directory")) {
        QVERIFY(QFileInfo(target).isDir());
        QCOMPARE(ReadAll(dir.filePath(QStringLiteral("list.txt/inside"))), old);
    } else {
        QCOMPARE(ReadAll(target), old);
    }
    // No half-written file is left beside it.
    const QStringList left = QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    // One entry is the target itself, file or folder. Hidden entries are listed too, so a
    // temporary file whose name starts with a dot would be counted.
    QCOMPARE(left.size(), 1);
    // The list is unchanged and saves once the place is writable.
    QVERIFY(!f.ListText("Memo2").isEmpty());
}

void MainWindowTest::saveDialogRefusesNameInMissingFolder_data() {
    QTest::addColumn<QString>("refused");  // relative to a fresh folder
    QTest::addColumn<QString>("folder");   // the folder that the refusal names
    AddTextRow("folder does not exist", {"missing/list.txt", "missing"});
    AddTextRow("two levels missing", {"missing/deeper/list.txt", "missing/deeper"});
    // Here the parent exists but is a plain file, so it is not enough to ask whether a path of
    // that name exists.
    AddTextRow("folder is a file", {"plain/list.txt", "plain"});
}

void MainWindowTest::saveDialogRefusesNameInMissingFolder() {
    QFETCH(QString, refused);
    QFETCH(QString, folder);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The file is written for every row but matters to the last one; its content is read again at
    // the end to show that nothing wrote to it.
    WriteAll(dir.filePath(QStringLiteral("plain")), "a file, not a folder");
    Fixture f;
    f.Enter(WorkedExample());
    f.PressStart();
    // The expected bytes come from a run of the engine with the same input, apart from the window.
    const QByteArray studied = FileBytes(EngineRun(WorkedExample(), f.form.DecimalSeparator()).studied);
    const QString bad = dir.filePath(refused);
    const QString good = dir.filePath(QStringLiteral("list.txt"));
    // The refusal names the folder and not the file, with the separators of the platform.
    const QString message = QStringLiteral("Папка <%1> не существует. Выберите существующую папку.")
                                .arg(QDir::toNativeSeparators(dir.filePath(folder)));

    // Refused inside the dialog, which stays open; the next name is taken and written.
    f.dialogs.saveAnswers = {bad, good};
    QTest::mouseClick(Control<QPushButton>(f.form, "Button2"), Qt::LeftButton);
    QCOMPARE(f.dialogs.refusals.size(), std::size_t{1});
    // For a refusal the recording dialogs keep the refused name in the caption field, which is why
    // a path and not a window title is expected here.
    QCOMPARE(f.dialogs.refusals[0].caption, bad);
    QCOMPARE(f.dialogs.refusals[0].text, message);
    QVERIFY(f.dialogs.errors.empty());
    QCOMPARE(ReadAll(good), studied);
    // Neither the file nor the missing folder may be created by the refused attempt.
    QVERIFY(!QFileInfo::exists(bad));

    // Refused, then cancelled: nothing is written, and the dialog after it
    // offers the name last taken, never the refused one.
    f.dialogs.saveAnswers = {bad, std::nullopt};
    QTest::mouseClick(Control<QPushButton>(f.form, "Button2"), Qt::LeftButton);
    QCOMPARE(f.dialogs.refusals.size(), std::size_t{2});
    f.dialogs.saveAnswers = {std::nullopt};
    QTest::mouseClick(Control<QPushButton>(f.form, "Button2"), Qt::LeftButton);
    // Three dialogs were opened and each recorded one offer, as a refusal stays within its dialog.
    // The first offers the name made from the student's, and after the list was saved as list.txt
    // the other two offer that, even though a refused name came in between.
    QCOMPARE(f.dialogs.offeredNames, (std::vector<QString>{QStringLiteral("a b c — исследуемый ТП.txt"), good, good}));
    QCOMPARE(ReadAll(good), studied);
    QCOMPARE(ReadAll(dir.filePath(QStringLiteral("plain"))), QByteArray("a file, not a folder"));
    QVERIFY(f.dialogs.errors.empty());
}

void MainWindowTest::enterPressesTheFocusedButton_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    // Four buttons with three keys each give 12 rows. The keypad's Enter is a key code of its own
    // and comes with its own modifier, so it needs a separate row.
    for (const char* button : {"Button1", "Button2", "Button3", "rosterButton"}) {
        QTest::addRow("%s, Enter", button) << button << int(Qt::Key_Return) << int(Qt::NoModifier);
        QTest::addRow("%s, keypad Enter", button) << button << int(Qt::Key_Enter) << int(Qt::KeypadModifier);
        QTest::addRow("%s, Space", button) << button << int(Qt::Key_Space) << int(Qt::NoModifier);
    }
}

void MainWindowTest::enterPressesTheFocusedButton() {
    QFETCH(QString, button);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    Fixture f;
    auto* pressed = f.form.findChild<QPushButton*>(button);
    QVERIFY(pressed != nullptr);
    auto* tabs = Control<QTabWidget>(f.form, "PageControl1");
    if (button == QLatin1String("rosterButton")) {
        // A button on a page that is not shown cannot take the focus, so its tab has to be made
        // current first.
        tabs->setCurrentIndex(2);
    } else if (button != QLatin1String("Button1")) {
        tabs->setCurrentIndex(1);
    }
    pressed->setFocus(Qt::TabFocusReason);
    QCOMPARE(QApplication::focusWidget(), pressed);
    // A QPushButton outside a QDialog has no autoDefault, so Space presses it without help, while
    // Enter is something the window has to provide. The int columns are turned back into Qt's
    // types here.
    QTest::keyClick(pressed, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    if (button == QLatin1String("Button1")) {
        // "Старт" ran: in the start-up state it stops at the upper limit.
        QCOMPARE(f.dialogs.messages.size(), std::size_t{1});
        QCOMPARE(f.dialogs.messages[0].text,
                 QStringLiteral("Верхняя граница по ТЗ нулевая. Введите границу отличную от нуля"));
        // Only the focused button may react. A save dialog here would mean that the key reached
        // another button as well.
        QVERIFY(f.dialogs.offeredNames.empty());
    } else if (button == QLatin1String("rosterButton")) {
        // The group tab's "Обзор…" asked for the roster file, once.
        QCOMPARE(f.dialogs.openFilters.size(), std::size_t{1});
    } else {
        // "Сохранить" opened the save dialog, once.
        QCOMPARE(f.dialogs.offeredNames.size(), std::size_t{1});
        QVERIFY(f.dialogs.messages.empty());
    }
}

void MainWindowTest::focusStartsInSurnameWithItsTextSelected() {
    Fixture f;
    auto* surname = Control<QLineEdit>(f.form, "Edit1");
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(surname));
    QCOMPARE(surname->selectedText(), QStringLiteral("Заданов"));
    // Typing replaces the surname at once.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Ivanov"));
    QCOMPARE(surname->text(), QStringLiteral("Ivanov"));
    QCOMPARE(Control<QTabWidget>(f.form, "PageControl1")->currentIndex(), 0);
}

void MainWindowTest::pastedSurnameRunsAsItsFirstLine() {
    Fixture f;
    Inputs in = WorkedExample();
    in.surname = "Иванов";
    f.Enter(in);
    auto* surname = Control<QLineEdit>(f.form, "Edit1");
    surname->setFocus();
    surname->selectAll();
    // The clipboard holds two lines with a Windows line break, as a copy from a document or a
    // table would. It belongs to the whole program, so a test that pastes sets its own text first.
    QGuiApplication::clipboard()->setText(QStringLiteral("Иванов\r\nПётр"));
    QTest::keySequence(surname, QKeySequence::Paste);
    QCOMPARE(surname->text(), QStringLiteral("Иванов"));

    // The run is the run of the first line, seed and all.
    const RecordingView expected = EngineRun(in, f.form.DecimalSeparator());
    Inputs twoLines = in;
    twoLines.surname = "Иванов\r\nПётр";
    // The two-line name would give another seed. Without this check the comparison with the first
    // line's run would prove nothing.
    QVERIFY(EngineRun(twoLines, f.form.DecimalSeparator()).seed != expected.seed);
    f.PressStart();
    QCOMPARE(f.dialogs.charts, 1);
    QCOMPARE(f.Text("Edit14"), QString::number(expected.seed));
    QCOMPARE(f.ListText("Memo1"), BoxText(expected.studied));
    QCOMPARE(f.ListText("Memo2"), BoxText(expected.settled));
    QCOMPARE(f.Text("Edit9"), QString::fromStdString(expected.mean));
}

void MainWindowTest::everyFieldTakesOneLine() {
    Fixture f;
    // The read-only fields are left out, since a paste cannot change them. The last two names
    // belong to the group tab.
    for (const char* name :
         {"Edit1", "Edit2", "Edit3", "Edit4", "Edit8", "Edit9", "Edit10", "rosterEdit", "outputEdit"}) {
        auto* field = Control<QLineEdit>(f.form, name);
        field->setFocus();
        field->selectAll();
        QGuiApplication::clipboard()->setText(QStringLiteral("12\t3\r\n4"));
        QTest::keySequence(field, QKeySequence::Paste);
        // The tab is dropped and the text ends at the line break: "12", then "3", and the 4 of the
        // second line is gone. The old content was selected and is replaced.
        QCOMPARE(field->text(), QStringLiteral("123"));
    }
}

void MainWindowTest::lookFaultsMended() {
    Fixture f;
    // The check box's focus frame keeps clear of the "Настройка" frame.
    auto* check = Control<QCheckBox>(f.form, "CheckBox1");
    // The style is asked where it would draw the focus frame. initFrom fills in the state, the
    // rectangle and the font but not the caption, so the text is set by hand; without it the frame
    // would be computed for a box with no caption.
    QStyleOptionButton option;
    option.initFrom(check);
    option.text = check->text();
    const QRect focusFrame = check->style()->subElementRect(QStyle::SE_CheckBoxFocusRect, &option, check);
    const QRect settings = Control<QGroupBox>(f.form, "GroupBox2")->geometry();
    // The frame is mapped from the check box to its parent, where the group's geometry is also
    // measured. At least one column of pixels must stay free: for a group that starts at 200, the
    // frame may end at 198 but not at 199.
    QVERIFY2(check->mapToParent(focusFrame.topRight()).x() < settings.left() - 1,
             qPrintable(QString("focus frame ends at %1, the group's frame starts at %2")
                            .arg(check->mapToParent(focusFrame.topRight()).x())
                            .arg(settings.left())));
    // The whole visible caption stays inside the check box.
    const int captionEnd =
        check->mapToParent(focusFrame.topLeft()).x() + check->fontMetrics().horizontalAdvance(check->text().trimmed());
    // The caption ends in a space, which is trimmed before measuring because cutting it off would
    // not be seen.
    QVERIFY(captionEnd <= check->geometry().right());

    // The lists start below their captions' descenders.
    for (const auto& [caption, list] : {std::pair{"Label15", "Memo1"}, std::pair{"Label16", "Memo2"}}) {
        auto* label = Control<QLabel>(f.form, caption);
        // The lower edge of the text is worked out from the label's top and the height of its
        // font, not from the label's own height, which may be larger or smaller than the text.
        const int textBottom = label->geometry().top() + label->contentsRect().top() + label->fontMetrics().height();
        // As with the frame above, one free row of pixels is required between the text and the
        // list.
        QVERIFY2(textBottom < Control<QWidget>(f.form, list)->geometry().top() - 1, caption);
    }
}

void MainWindowTest::menu() {
    Fixture f;
    QMenuBar* bar = f.form.menuBar();
    const QList<QAction*> top = bar->actions();
    QCOMPARE(top.size(), 2);
    // Each with its letter for Alt.
    QCOMPARE(top[0]->text(), QStringLiteral("&Файл"));
    QCOMPARE(top[0]->objectName(), QStringLiteral("N1"));
    QCOMPARE(top[1]->text(), QStringLiteral("&?"));
    QCOMPARE(top[1]->objectName(), QStringLiteral("N4"));
    const QList<QAction*> file = top[0]->menu()->actions();
    const QList<QAction*> help = top[1]->menu()->actions();
    QCOMPARE(file.size(), 1);
    QCOMPARE(help.size(), 1);
    QCOMPARE(file[0]->text(), QStringLiteral("&Выход"));
    QCOMPARE(help[0]->text(), QStringLiteral("&О программе"));
    // The entries are reached through their letters after Alt and have no shortcuts that would
    // work without opening a menu.
    for (QAction* item : {top[0], top[1], file[0], help[0]}) QVERIFY(item->shortcut().isEmpty());

    // The help entry is tested before the other, because "Выход" closes the window and the check
    // that it is still visible has to come first.
    help[0]->trigger();  // "О программе" opens the About box and nothing else
    QCOMPARE(f.dialogs.abouts, 1);
    QVERIFY(f.form.isVisible());
    QVERIFY(f.dialogs.messages.empty() && f.dialogs.errors.empty());
    file[0]->trigger();  // "Выход" closes the window
    QVERIFY(!f.form.isVisible());
}

void MainWindowTest::keysOpenTheMenus_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("menu");
    // Qt names a letter outside the Latin range by the Unicode value of its capital: 0x0424 is Ф,
    // while the text that comes with the key is the small letter.
    QTest::newRow("Alt+Ф") << int(0x0424) << QStringLiteral("ф") << int(Qt::AltModifier) << QStringLiteral("N1Menu");
    QTest::newRow("Alt+?") << int(Qt::Key_Question) << QStringLiteral("?") << int(Qt::AltModifier)
                           << QStringLiteral("N4Menu");
    QTest::newRow("F10") << int(Qt::Key_F10) << QString() << int(Qt::NoModifier) << QStringLiteral("N1Menu");
    // Alt alone and F10 both name no particular menu, so the first one is expected.
    QTest::newRow("Alt alone") << int(Qt::Key_Alt) << QString() << int(Qt::AltModifier) << QStringLiteral("N1Menu");
}

void MainWindowTest::keysOpenTheMenus() {
    QFETCH(int, key);
    QFETCH(QString, text);
    QFETCH(int, modifiers);
    QFETCH(QString, menu);
    Fixture f;
    // Alt and F10 are handled for the active window, so the test waits until the window has become
    // active.
    QVERIFY(QTest::qWaitForWindowActive(&f.form));
    QLineEdit* surname = Control<QLineEdit>(f.form, "Edit1");
    surname->setFocus();
    const QString before = surname->text();
    // Click sends the press and the release. Alt on its own needs both, since only the release
    // shows that no other key came in between. The event goes to the field, where a user's focus
    // would be.
    QTest::sendKeyEvent(QTest::Click, surname, Qt::Key(key), text, Qt::KeyboardModifiers(modifiers));
    QWidget* popup = QApplication::activePopupWidget();
    QVERIFY2(popup != nullptr, "no menu opened");
    QCOMPARE(popup->objectName(), menu);
    // The popup holds the mouse and the keyboard while it is open, so it is closed before the
    // window goes away and the next row starts.
    popup->close();
    QCOMPARE(surname->text(), before);
}

void MainWindowTest::altAndALetterTypeNothing_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("typed");
    // A letter that no menu takes: nothing is typed, the seed stays.
    QTest::newRow("Alt+Q") << int(Qt::Key_Q) << QStringLiteral("q") << int(Qt::AltModifier) << QString();
    QTest::newRow("Alt+Ж") << int(0x0416) << QStringLiteral("ж") << int(Qt::AltModifier) << QString();
    // AltGr types its characters: Ctrl+Alt on Windows, a group switch on X11.
    QTest::newRow("AltGr on Windows") << int(Qt::Key_At) << QStringLiteral("@")
                                      << int(Qt::AltModifier | Qt::ControlModifier) << QStringLiteral("@");
    QTest::newRow("AltGr on X11") << int(Qt::Key_At) << QStringLiteral("@") << int(Qt::GroupSwitchModifier)
                                  << QStringLiteral("@");
}

void MainWindowTest::altAndALetterTypeNothing() {
    QFETCH(int, key);
    QFETCH(QString, text);
    QFETCH(int, modifiers);
    QFETCH(QString, typed);
    Fixture f;
    QLineEdit* surname = Control<QLineEdit>(f.form, "Edit1");
    surname->setFocus();
    // The surname is selected when the window opens, and a typed character would replace it.
    // Taking the selection away and moving to the end makes the expected text simply the old one
    // with the typed character after it.
    surname->deselect();
    surname->end(false);
    const QString before = surname->text();
    QTest::sendKeyEvent(QTest::Click, surname, Qt::Key(key), text, Qt::KeyboardModifiers(modifiers));
    // If a menu did open, it is closed here and cannot take the keys of the next row.
    if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    QCOMPARE(surname->text(), before + typed);
}

void MainWindowTest::spinArrowTakesTheFocusToItsField() {
    Fixture f;
    QVERIFY(QTest::qWaitForWindowActive(&f.form));
    Control<QLineEdit>(f.form, "Edit1")->setFocus();
    auto* upDown = Control<UpDown>(f.form, "UpDown1");
    QTest::mouseClick(upDown->UpButton(), Qt::LeftButton);
    // The small arrow buttons take no focus themselves; a click on one hands it to the field
    // beside them, and the value rises in the same click.
    QCOMPARE(QApplication::focusWidget(), Control<QWidget>(f.form, "Edit5"));
    QCOMPARE(upDown->Position(), 1);
    // The arrow keys go on from there, and Tab to the next field.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    QCOMPARE(upDown->Position(), 2);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QCOMPARE(upDown->Position(), 1);
    // Tab goes from Edit5 to Edit6 and does not stop at the spin buttons in between.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), Control<QWidget>(f.form, "Edit6"));
}

void MainWindowTest::everyTabStopShowsFocus_data() {
    QTest::addColumn<int>("tab");
    QTest::newRow("Исходные данные") << 0;
    QTest::newRow("Выходные данные") << 1;
    QTest::newRow("Группа") << 2;
}

// The test goes round the Tab ring and photographs each stop twice, with the focus and without it.
// Two equal pictures mean that a keyboard user could not see where the focus is.
void MainWindowTest::everyTabStopShowsFocus() {
    QFETCH(int, tab);
    Fixture f;
    QVERIFY(QTest::qWaitForWindowActive(&f.form));
    auto* tabs = f.form.findChild<QTabWidget*>(QStringLiteral("PageControl1"));
    tabs->setCurrentIndex(tab);
    QCoreApplication::processEvents();
    // Around the Tab cycle once, from the tabs on: each stop looks other with
    // the focus than without.
    tabs->tabBar()->setFocus(Qt::TabFocusReason);
    QWidget* first = QApplication::focusWidget();
    QVERIFY(first != nullptr);
    QWidget* stop = first;
    int stops = 0;
    do {
        // A stop on a page that is not shown would take the focus out of sight, so each stop must
        // be visible first.
        QVERIFY(stop->isVisible());
        // As the Tab key leaves the window: its focus came by the keyboard,
        // which some styles want before they draw a focus frame.
        f.form.setAttribute(Qt::WA_KeyboardFocusChange);
        QCoreApplication::processEvents();
        const QImage focused = stop->grab().toImage();
        // The focus is parked in the menu bar for the second picture. The events are processed
        // before each picture so that repaints caused by the change of focus are done.
        f.form.menuBar()->setFocus(Qt::OtherFocusReason);
        QCoreApplication::processEvents();
        const QImage unfocused = stop->grab().toImage();
        QVERIFY2(
            focused != unfocused,
            qPrintable(
                QStringLiteral("%1 (%2) shows no focus").arg(stop->objectName(), stop->metaObject()->className())));
        // The focus is brought back before Tab is sent, because the key must lead on from this
        // stop and not from the menu bar.
        stop->setFocus(Qt::TabFocusReason);
        QTest::keyClick(stop, Qt::Key_Tab);
        stop = QApplication::focusWidget();
        QVERIFY(stop != nullptr);
    } while (stop != first && ++stops < 60);
    QVERIFY(stops < 60);
}

// The program's own dialogs: each modal wait is found once it is open, read and closed.
namespace {

struct ShownBox {
    QString caption;
    QString text;
    // -1 is no icon of QMessageBox, while NoIcon is 0. A box that never appeared therefore differs
    // from a box without an icon.
    int icon = -1;
    int buttons = 0;
};

// What the message box that `open` shows held, read once it is open; it is then closed with OK.
template <typename Open>
ShownBox ReadMessageBoxOpenedBy(Open&& open) {
    ShownBox shown;
    // The timer has to be set before open() is called, because open() returns only after the box
    // has been closed. It fires in the event loop of the box itself, when the box is already the
    // active modal widget.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) return;
        shown = {box->windowTitle(), box->text(), box->icon(), static_cast<int>(box->buttons().size())};
        // The click ends the wait inside open() and lets the test go on. The texts are copied
        // before it, while the box still exists.
        if (box->button(QMessageBox::Ok) != nullptr) box->button(QMessageBox::Ok)->click();
    });
    open();
    return shown;
}

}  // namespace

void MainWindowTest::systemMessageBoxes_data() {
    QTest::addColumn<bool>("error");
    QTest::addColumn<int>("icon");
    // An input error is shown without an icon, the display for failures with the critical one;
    // this is how the two kinds of box are told apart here.
    QTest::newRow("input error") << false << int(QMessageBox::NoIcon);
    QTest::newRow("generic error display") << true << int(QMessageBox::Critical);
}

void MainWindowTest::systemMessageBoxes() {
    QFETCH(bool, error);
    QFETCH(int, icon);
    merivo::ui::WindowDialogs& dialogs = merivo::ui::TheSystemDialogs();
    const ShownBox shown = ReadMessageBoxOpenedBy([&] {
        if (error) {
            dialogs.ShowError(nullptr, QStringLiteral("Merivo"), QStringLiteral("Stream write error."));
        } else {
            dialogs.ShowMessage(nullptr, QStringLiteral("Merivo"), QStringLiteral("Поле <Имя> пустое"));
        }
    });
    QCOMPARE(shown.caption, QStringLiteral("Merivo"));
    QCOMPARE(shown.text, error ? QStringLiteral("Stream write error.") : QStringLiteral("Поле <Имя> пустое"));
    QCOMPARE(shown.icon, icon);
    // OK is the only button, so neither box asks the user for a decision.
    QCOMPARE(shown.buttons, 1);
}

void MainWindowTest::systemAboutBox() {
    const ShownBox shown = ReadMessageBoxOpenedBy([] { merivo::ui::TheSystemDialogs().ShowAbout(nullptr); });
    // The name, version and licences checked below are built from macros of the build and from
    // qVersion(), the version of the Qt library in use, so a new version needs no change here. The
    // macros must be string literals, since they are joined to their neighbours when the code is
    // compiled.
    QCOMPARE(shown.caption, QStringLiteral("О программе"));
    QCOMPARE(shown.buttons, 1);
    // The name with the project's version, the Qt in use and the licences,
    // as the build sets them: the source's, and the GPL-3 of the program as
    // built, which links Qt Charts.
    for (const QString& part :
         {QStringLiteral("Merivo " MERIVO_PROJECT_VERSION), QStringLiteral("Qt %1").arg(qVersion()),
          QStringLiteral("под лицензией " MERIVO_SOURCE_LICENSE), QStringLiteral("Qt Charts"),
          QStringLiteral("GNU GPL версии 3 (" MERIVO_BUILT_LICENSE ")")}) {
        // The message gives both the missing part and the whole text, as the loop runs over
        // several parts.
        QVERIFY2(shown.text.contains(part), qPrintable(part + QStringLiteral(" in ") + shown.text));
    }
}

void MainWindowTest::systemSaveDialog() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString offered = dir.filePath(QStringLiteral("last.txt"));
    const QString missing = dir.filePath(QStringLiteral("no such folder/list.txt"));
    const QString chosen = dir.filePath(QStringLiteral("bare"));
    QStringList filters;
    // The values start out wrong on purpose: the suffix is not "txt", the flags are the opposite
    // of what is expected. If the timer found no dialog, the checks after the wait fail instead of
    // passing on untouched values.
    QString suffix = QStringLiteral("unset");
    bool confirms = false;
    bool saves = false;
    bool native = true;
    QStringList preselected;
    QString refusalCaption;
    QString refusalText;
    bool openAfterRefusal = false;
    // The function below runs within the dialog's own event loop, while AskSaveFileName is still
    // waiting. It plays the user: reads the settings, tries a bad name, then a good one.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) return;
        filters = dialog->nameFilters();
        suffix = dialog->defaultSuffix();
        confirms = !dialog->testOption(QFileDialog::DontConfirmOverwrite);
        saves = dialog->acceptMode() == QFileDialog::AcceptSave;
        native = !dialog->testOption(QFileDialog::DontUseNativeDialog);
        preselected = dialog->selectedFiles();

        // The user types a name in a folder that does not exist and presses
        // Save: the dialog says why it refuses the name and stays open.
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        // The field is known by the name that Qt's own file dialog gives it. A dialog of the
        // platform has no such widget, which is one reason for the check that the native one is
        // not used.
        if (name == nullptr) return;
        name->setText(missing);
        // accept() does not return until the refusal has been closed, so the function that closes
        // it has to be waiting before accept() is called.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr) return;
            refusalCaption = box->windowTitle();
            refusalText = box->text();
            box->button(QMessageBox::Ok)->click();
        });
        // accept() is public in QDialog but protected in QFileDialog, hence the cast. The call is
        // virtual and still reaches the file dialog's version.
        static_cast<QDialog*>(dialog)->accept();  // QFileDialog::accept checks the name as a click on Save does
        // After the refusal the dialog must still be open and on top again, which is read before
        // the second name is accepted and closes it.
        openAfterRefusal = dialog->isVisible() && QApplication::activeModalWidget() == dialog;

        name->setText(chosen);
        static_cast<QDialog*>(dialog)->accept();
    });
    const std::optional<QString> answer = merivo::ui::TheSystemDialogs().AskSaveFileName(
        nullptr, offered, QStringLiteral("*.txt"), QStringLiteral("txt"), merivo::ui::SaveNameRefusal);
    QCOMPARE(filters, QStringList{QStringLiteral("*.txt")});
    QCOMPARE(suffix, QStringLiteral("txt"));
    QVERIFY(confirms);
    QVERIFY(saves);
    QVERIFY(!native);
    // The offered path is already selected, so pressing Save at once would take it.
    QCOMPARE(preselected, QStringList{offered});
    QCOMPARE(refusalCaption, kTestProgramTitle);
    QCOMPARE(refusalText, QStringLiteral("Папка <%1> не существует. Выберите существующую папку.")
                              .arg(QDir::toNativeSeparators(dir.filePath(QStringLiteral("no such folder")))));
    QVERIFY(openAfterRefusal);
    // A name typed without an extension gets the list's.
    QCOMPARE(answer, std::optional<QString>(chosen + QStringLiteral(".txt")));

    // The second call checks the other way out: a rejected dialog gives an empty optional and not
    // an empty name.
    QTimer::singleShot(0, [] {
        if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) dialog->reject();
    });
    QCOMPARE(merivo::ui::TheSystemDialogs().AskSaveFileName(nullptr, offered, QStringLiteral("*.txt"),
                                                            QStringLiteral("txt"), merivo::ui::SaveNameRefusal),
             std::optional<QString>());
}

void MainWindowTest::systemChartWindow() {
    // The window is built here with the program's own dialogs in place of the recording ones, so a
    // real chart opens. Its fields are therefore filled by hand; count and nominal value keep
    // their defaults of 100 and 5.
    TForm1 form(merivo::ui::TheSystemDialogs());
    form.show();
    const Inputs in = WorkedExample();
    Control<QLineEdit>(form, "Edit1")->setText(QString::fromStdString(in.surname));
    Control<QLineEdit>(form, "Edit2")->setText(QString::fromStdString(in.firstName));
    Control<QLineEdit>(form, "Edit3")->setText(QString::fromStdString(in.patronymic));
    // With the box ticked the limits of 0 would stop the run at a message, and no chart would
    // open.
    Control<QCheckBox>(form, "CheckBox1")->setChecked(false);
    QString title;
    QWidget* owner = nullptr;
    bool modal = false;
    // The run processes events while it fills the pool; the chart opens only at its end.
    QTimer closer;
    // The timer repeats every 10 milliseconds and does nothing until a modal window is there. A
    // single shot would be used up by the run, which processes events before the chart exists.
    QObject::connect(&closer, &QTimer::timeout, [&] {
        QWidget* chart = QApplication::activeModalWidget();
        if (chart == nullptr) return;
        // The timer stops before the chart is closed, so that it cannot fire again on a window
        // that is going away. Title, owner and modality are read first for the same reason.
        closer.stop();
        title = chart->windowTitle();
        owner = chart->parentWidget();
        modal = chart->isModal();
        chart->close();
    });
    closer.start(10);
    QTest::mouseClick(Control<QPushButton>(form, "Button1"), Qt::LeftButton);
    QCOMPARE(title, QStringLiteral("Контрольная карта индивидуальных значений"));
    QCOMPARE(owner, static_cast<QWidget*>(&form));
    QVERIFY(modal);
    // 100 measurements make 101 rows, as the text ends with a line break and the empty line after
    // it has a row too.
    QCOMPARE(Control<merivo::ui::LineListView>(form, "Memo1")->Lines()->rowCount(), 101);
    // The window is gone once it has been closed.
    QVERIFY(form.findChildren<QDialog*>().isEmpty());
}

void MainWindowTest::applicationTitle_data() {
    // The rows show the rule in steps: the folders go, the name ends at its first full stop, the
    // first letter stays as it is and the others become small. "/opt/MERIVO.tar.gz" becomes
    // "MERIVO" and then "Merivo", while "mErIvO-Cli" keeps its small m.
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("title");
    AddTextRow("plain", {"/usr/bin/merivo", "merivo"});
    AddTextRow("cut at the first full stop", {"/opt/MERIVO.tar.gz", "Merivo"});
    AddTextRow("full stop in a folder", {"/home/a.b/merivo", "merivo"});
    AddTextRow("mixed case", {"build/app/mErIvO-Cli", "merivo-cli"});
    AddTextRow("first letter kept", {"C:/Program Files/Merivo5.EXE", "Merivo5"});
    AddTextRow("Cyrillic", {"/x/ГЕНЕРАТОР.exe", "Генератор"});
}

void MainWindowTest::applicationTitle() {
    QFETCH(QString, program);
    QFETCH(QString, title);
    QCOMPARE(merivo::ui::ApplicationTitleFor(program), title);
}

void MainWindowTest::errorDisplayFullStop_data() {
    // A full stop is added when the last character has a higher code than '.', which is 2E in
    // hexadecimal. The hyphen (2D) and the closing parenthesis (29) lie below it and get none; the
    // slash (2F), digits and letters lie above it and do. An empty text has no last character and
    // stays empty.
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    AddTextRow("letter", {"Stream write error", "Stream write error."});
    AddTextRow("Cyrillic letter", {"Ошибка", "Ошибка."});
    AddTextRow("full stop", {"Done.", "Done."});
    AddTextRow("closing parenthesis sorts before", {"(x)", "(x)"});
    AddTextRow("hyphen sorts before", {"a-", "a-"});
    AddTextRow("slash sorts after", {"a/", "a/."});
    AddTextRow("digit", {"a 1", "a 1."});
    AddTextRow("empty", {"", ""});
}

void MainWindowTest::errorDisplayFullStop() {
    QFETCH(QString, message);
    QFETCH(QString, shown);
    QCOMPARE(merivo::ui::ErrorDisplayText(message), shown);
}

void MainWindowTest::genericErrorDisplayShowsWhatAHandlerThrows() {
    FakeDialogs dialogs;
    QWidget parent;
    // A function that throws nothing must leave the display unused.
    merivo::ui::ShowingFailures(dialogs, &parent, [] {});
    QVERIFY(dialogs.errors.empty());

    // ShowingFailures catches what the function throws and returns as usual, so the next call
    // runs. An exception that got through would end the test here.
    merivo::ui::ShowingFailures(dialogs, &parent, [] { throw std::runtime_error("Cannot create file x"); });
    merivo::ui::ShowingFailures(dialogs, &parent, [] { throw merivo::TaskError("Деление на ноль"); });
    // An int has no what() to ask for a text. It must be caught and shown all the same, which
    // gives the third entry with an empty text.
    merivo::ui::ShowingFailures(dialogs, &parent, [] { throw 42; });
    QCOMPARE(dialogs.errors.size(), std::size_t{3});
    QCOMPARE(dialogs.errors[0].caption, kTestProgramTitle);
    QCOMPARE(dialogs.errors[0].text, QStringLiteral("Cannot create file x."));
    QCOMPARE(dialogs.errors[1].text, QStringLiteral("Деление на ноль."));
    QCOMPARE(dialogs.errors[2].text, QString());  // no text of its own
}

// The macro writes the main function, which creates the QApplication that widgets need and then
// runs the class's tests. The .moc file has to be included below because a class with Q_OBJECT is
// defined in this source and not in a header.
QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
#include "ui/main_window/line_list_model.h"
#include "ui/main_window/line_list_view.h"
