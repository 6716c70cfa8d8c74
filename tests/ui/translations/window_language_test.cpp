// The windows' language: which one the user's UI languages choose, the
// English window with no Russian text left on it, the engine's messages in
// the window's language, and Qt's own texts in the same language.

#include "merivo/ui/translations/window_language.h"

#include <vector>

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTest>

#include "merivo/ui/chart_window/control_chart_window.h"
#include "merivo/ui/main_window/main_window.h"
#include "merivo/ui/main_window/window_dialogs.h"
#include "ui/main_window/about_box.h"
#include "ui/main_window/up_down.h"

using merivo::ui::ChooseWindowLanguage;
using merivo::ui::InstallWindowLanguage;

namespace {

class RecordingDialogs final : public merivo::ui::WindowDialogs {
public:
    std::vector<QString> messages;

    void ShowMessage(QWidget*, const QString&, const QString& text) override { messages.push_back(text); }
    void ShowError(QWidget*, const QString&, const QString& text) override { messages.push_back(text); }
    std::optional<QString> AskSaveFileName(QWidget*, const QString&, const QString&, const QString&,
                                           const merivo::ui::SaveNameCheck&) override {
        return {};
    }
    void ShowControlChart(QWidget*, const std::vector<float>&, float, float, const merivo::ui::ChartSubject&) override {
    }
    void ShowAbout(QWidget*) override {}
    std::optional<QString> AskOpenFileName(QWidget*, const QString&, const QString&, const QString&) override {
        return {};
    }
    std::optional<QString> AskFolder(QWidget*, const QString&, const QString&) override { return {}; }
    bool AskYesNo(QWidget*, const QString&, const QString&) override { return false; }
};

bool HasCyrillic(const QString& text) {
    static const QRegularExpression cyrillic(QStringLiteral("[\\x{0400}-\\x{04FF}]"));
    return text.contains(cyrillic);
}

// Every text of the window that is not the content of an edit field: the
// title, the captions, the tabs and the menu items.
QStringList CaptionsOf(QWidget& window) {
    QStringList texts{window.windowTitle()};
    for (const QLabel* label : window.findChildren<QLabel*>()) texts << label->text();
    for (const QAbstractButton* button : window.findChildren<QAbstractButton*>()) texts << button->text();
    for (const QGroupBox* group : window.findChildren<QGroupBox*>()) texts << group->title();
    for (const QTabWidget* tabs : window.findChildren<QTabWidget*>()) {
        for (int i = 0; i < tabs->count(); ++i) texts << tabs->tabText(i);
    }
    for (const QAction* action : window.findChildren<QAction*>()) texts << action->text();
    for (const QWidget* widget : window.findChildren<QWidget*>()) texts << widget->accessibleDescription();
    // The column names of the tables (the answer key's).
    for (const QAbstractItemView* view : window.findChildren<QAbstractItemView*>()) {
        const QAbstractItemModel* model = view->model();
        if (model == nullptr) continue;
        for (int column = 0; column < model->columnCount(); ++column) {
            texts << model->headerData(column, Qt::Horizontal).toString();
        }
    }
    return texts;
}

}  // namespace

class WindowLanguageTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { InstallWindowLanguage({QStringLiteral("ru")}); }
    void chosenLanguage_data();
    void chosenLanguage();
    void englishWindowShowsNoRussianCaption();
    void englishWindowShowsTheEnginesMessagesInEnglish();
    void englishWindowShowsAFailureWithItsValues();
    void englishWindowNamesTheCharacterANameCannotHold();
    void russianWindowKeepsTheTextsAsWritten();
    void qtOwnTextsFollowTheWindow_data();
    void qtOwnTextsFollowTheWindow();
    void followsTheSystemsLanguage();
};

void WindowLanguageTest::chosenLanguage_data() {
    QTest::addColumn<QStringList>("uiLanguages");
    QTest::addColumn<QString>("expected");
    QTest::newRow("English") << QStringList{QStringLiteral("en-GB")} << QStringLiteral("en");
    QTest::newRow("Russian") << QStringList{QStringLiteral("ru-RU")} << QStringLiteral("ru");
    QTest::newRow("untranslated language") << QStringList{QStringLiteral("de-DE")} << QStringLiteral("ru");
    QTest::newRow("untranslated, then English")
        << QStringList{QStringLiteral("de-DE"), QStringLiteral("en-US")} << QStringLiteral("en");
    QTest::newRow("Russian before English")
        << QStringList{QStringLiteral("ru"), QStringLiteral("en")} << QStringLiteral("ru");
    QTest::newRow("untranslated, then Russian")
        << QStringList{QStringLiteral("uk"), QStringLiteral("ru"), QStringLiteral("en")} << QStringLiteral("ru");
    QTest::newRow("the C locale") << QStringList{QStringLiteral("C")} << QStringLiteral("ru");
    QTest::newRow("nothing known") << QStringList{} << QStringLiteral("ru");
}

void WindowLanguageTest::chosenLanguage() {
    QFETCH(QStringList, uiLanguages);
    QFETCH(QString, expected);
    QCOMPARE(ChooseWindowLanguage(uiLanguages, {QStringLiteral("en")}), expected);
}

void WindowLanguageTest::englishWindowShowsNoRussianCaption() {
    QCOMPARE(InstallWindowLanguage({QStringLiteral("en-US")}), QStringLiteral("en"));
    RecordingDialogs dialogs;
    merivo::ui::TForm1 form(dialogs);
    merivo::ui::TForm2 chart;
    for (QWidget* window : {static_cast<QWidget*>(&form), static_cast<QWidget*>(&chart)}) {
        for (const QString& text : CaptionsOf(*window)) QVERIFY2(!HasCyrillic(text), qPrintable(text));
    }
    QCOMPARE(form.findChild<QPushButton*>(QStringLiteral("Button1"))->text(), QStringLiteral("Start"));
    QCOMPARE(form.findChild<QTabWidget*>(QStringLiteral("PageControl1"))->tabText(0), QStringLiteral("Input data"));
    QCOMPARE(chart.windowTitle(), QStringLiteral("Control chart of individual values"));
    QCOMPARE(merivo::ui::AboutBox::Caption(), QStringLiteral("About"));
    QVERIFY(!HasCyrillic(merivo::ui::AboutBox::Text(QStringLiteral("6.4.2"))));
}

void WindowLanguageTest::englishWindowShowsTheEnginesMessagesInEnglish() {
    InstallWindowLanguage({QStringLiteral("en")});
    RecordingDialogs dialogs;
    merivo::ui::TForm1 form(dialogs);
    form.show();
    // The window's start-up values stop at the upper limit's check.
    QTest::mouseClick(form.findChild<QPushButton*>(QStringLiteral("Button1")), Qt::LeftButton);
    QCOMPARE(dialogs.messages.size(), 1u);
    QCOMPARE(dialogs.messages[0], QStringLiteral("The upper tolerance limit is zero. Enter a limit other than zero"));
    // A text the engine gives that has no translation is shown as it is.
    QCOMPARE(merivo::ui::WindowTextOfEngine("Пул исходных значений исчерпан"),
             QStringLiteral("Пул исходных значений исчерпан"));
}

// The name check names its character: the message is translated with the
// character in it.
void WindowLanguageTest::englishWindowNamesTheCharacterANameCannotHold() {
    InstallWindowLanguage({QStringLiteral("en")});
    RecordingDialogs dialogs;
    merivo::ui::TForm1 form(dialogs);
    form.show();
    form.findChild<QLineEdit*>(QStringLiteral("Edit2"))->setText(QStringLiteral("Варлам😀"));
    form.findChild<QCheckBox*>(QStringLiteral("CheckBox1"))->setChecked(false);
    QTest::mouseClick(form.findChild<QPushButton*>(QStringLiteral("Button1")), Qt::LeftButton);
    QCOMPARE(dialogs.messages.size(), 1u);
    QCOMPARE(dialogs.messages[0], QStringLiteral("The field <First name> holds the character «😀» (U+1F600), which "
                                                 "the Windows-1251 encoding does not have"));
    QCOMPARE(form.focusWidget(), form.findChild<QLineEdit*>(QStringLiteral("Edit2")));
}

void WindowLanguageTest::englishWindowShowsAFailureWithItsValues() {
    InstallWindowLanguage({QStringLiteral("en")});
    RecordingDialogs dialogs;
    merivo::ui::TForm1 form(dialogs);
    form.show();
    // Nominal 0 with defects runs the pool out after the checks.
    form.findChild<QLineEdit*>(QStringLiteral("Edit4"))->setText(QStringLiteral("0"));
    form.findChild<QLineEdit*>(QStringLiteral("Edit8"))->setText(QStringLiteral("50"));
    form.findChild<QCheckBox*>(QStringLiteral("CheckBox1"))->setChecked(false);
    form.findChild<merivo::ui::UpDown*>(QStringLiteral("UpDown3"))->SetPosition(5);
    QTest::mouseClick(form.findChild<QPushButton*>(QStringLiteral("Button1")), Qt::LeftButton);
    QCOMPARE(dialogs.messages.size(), 1u);
    const QString& shown = dialogs.messages[0];
    QVERIFY2(shown.startsWith(QStringLiteral("The sample pool ran out: of its 50000 values only ")), qPrintable(shown));
    QVERIFY2(shown.contains(QStringLiteral(" of 50 measurements were accepted")), qPrintable(shown));
    QVERIFY2(!HasCyrillic(shown), qPrintable(shown));
}

void WindowLanguageTest::russianWindowKeepsTheTextsAsWritten() {
    QCOMPARE(InstallWindowLanguage({QStringLiteral("de-DE")}), QStringLiteral("ru"));
    RecordingDialogs dialogs;
    merivo::ui::TForm1 form(dialogs);
    form.show();
    QCOMPARE(form.findChild<QPushButton*>(QStringLiteral("Button1"))->text(), QStringLiteral("Старт"));
    QCOMPARE(form.findChild<QLabel*>(QStringLiteral("Label5"))->text(), QStringLiteral("Верхняя граница по ТЗ %"));
    QTest::mouseClick(form.findChild<QPushButton*>(QStringLiteral("Button1")), Qt::LeftButton);
    QCOMPARE(dialogs.messages.size(), 1u);
    QCOMPARE(dialogs.messages[0], QStringLiteral("Верхняя граница по ТЗ нулевая. Введите границу отличную от нуля"));
}

void WindowLanguageTest::qtOwnTextsFollowTheWindow_data() {
    QTest::addColumn<QString>("uiLanguage");
    QTest::addColumn<bool>("russian");
    QTest::newRow("Russian window") << QStringLiteral("ru") << true;
    QTest::newRow("untranslated language, Russian window") << QStringLiteral("fr") << true;
    QTest::newRow("English window") << QStringLiteral("en") << false;
}

void WindowLanguageTest::qtOwnTextsFollowTheWindow() {
    QFETCH(QString, uiLanguage);
    QFETCH(bool, russian);
    InstallWindowLanguage({uiLanguage});
    // The edit fields' context menu and a dialog button, from Qt's own translations.
    const QString undo = QCoreApplication::translate("QLineEdit", "&Undo");
    const QString cancel = QCoreApplication::translate("QPlatformTheme", "Cancel");
    QCOMPARE(HasCyrillic(undo), russian);
    QCOMPARE(HasCyrillic(cancel), russian);
    if (!russian) QCOMPARE(undo, QStringLiteral("&Undo"));
}

// Run with LANGUAGE set and MERIVO_EXPECTED_LANGUAGE naming the window's
// language that it should give (see CMakeLists.txt).
void WindowLanguageTest::followsTheSystemsLanguage() {
    const QString expected = qEnvironmentVariable("MERIVO_EXPECTED_LANGUAGE");
    if (expected.isEmpty()) QSKIP("run by ctest with LANGUAGE and MERIVO_EXPECTED_LANGUAGE set");
    QCOMPARE(InstallWindowLanguage(), expected);
}

QTEST_MAIN(WindowLanguageTest)
#include "window_language_test.moc"
