// The tab "Группа" on real widgets (offscreen platform): a roster end to end
// with the answer key filling in, the questions before anything is replaced or
// cancelled, and the closing of the window during a batch. What the batch
// writes is compared with single runs of the engine for the same fields.

#include "ui/main_window/group_tab.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <nlohmann/json.hpp>

#include "fake_dialogs.h"
#include "merivo/basic_task_view.h"
#include "merivo/batch/headless_task_view.h"
#include "merivo/output/folder_lock.h"
#include "merivo/roster.h"
#include "merivo/task.h"
#include "merivo/task_error.h"
#include "merivo/ui/main_window/main_window.h"
#include "support/file_bytes.h"
#include "ui/main_window/answer_key_model.h"
#include "ui/main_window/list_file.h"
#include "ui/main_window/up_down.h"

using merivo::ui::GroupTab;
using merivo::ui::testing_support::FakeDialogs;
namespace fs = std::filesystem;
using merivo::testing_support::ReadBytes;
using merivo::testing_support::WriteBytes;

namespace {

// The input tab's fields that the tab takes its class settings from.
class ClassFields final : public merivo::BasicTaskView {
public:
    // Public, so that a test can change one setting in mid-run. The accessors below read it at the
    // time of the call, so the tab sees a change the next time it asks, and no signal tells it to
    // ask.
    merivo::TaskFields fields;

    // These settings let a row with empty cells succeed: the two limits are not zero, since an
    // upper limit of 0 is refused before a batch starts. A test that wants a refusal overwrites
    // single fields afterwards.
    ClassFields() {
        fields.nominal = "5";
        fields.count = "60";
        fields.upperPercent = "10";
        fields.lowerPercent = "10";
        fields.defectPercent = "5";
        // The end-to-end test relies on this number: rows with no operation of their own must show
        // 2 in column 12 of the answer key.
        fields.controlOperation = merivo::ControlOperationNumber::Numbered(2);
    }
    std::string FieldText(merivo::InputField field) const override { return fields.Text(field); }
    bool LimitsKnown() const override { return fields.limitsKnown; }
    merivo::ControlOperationNumber ControlOperation() const override { return fields.controlOperation; }
    // The single runs that the tests compare with must be given this same comma. With another
    // separator their lines and figures would differ from the batch's as text.
    std::string DecimalSeparator() const override { return ","; }
};

// Finds a child by its object name and type. The search goes down through all levels, so the whole
// window can be given as the parent as well as the tab. A wrong name aborts the program through
// qFatal, which is why callers use the result without a null check.
template <typename T>
T* Control(const QWidget& parent, const char* name) {
    T* control = parent.findChild<T*>(QLatin1String(name));
    if (!control) qFatal("no control %s", name);
    return control;
}

// Sends a real mouse click, so a disabled button does not react, just as for a user. What the
// button's handler does directly is done when this returns, so answers for the fake dialogs have
// to be queued before the call.
void Click(const QWidget& parent, const char* button) {
    QTest::mouseClick(Control<QPushButton>(parent, button), Qt::LeftButton);
}

// QString::toStdString gives UTF-8 bytes, and on POSIX systems std::filesystem takes them as they
// are. The Cyrillic names in these tests come through unchanged.
fs::path Path(const QString& path) { return fs::path(path.toStdString()); }

// What the window's "Сохранить" writes for a list box holding these lines.
std::string WindowSavedBytes(const merivo::LineTexts& lines) {
    // Rebuilds the text of the list box, with a line break after the last line too: lines "1" and
    // "2" become "1\n2\n". The window's own ListFileBytes then makes the file's bytes, so the
    // expected value follows the window's format without a second copy of it here.
    QString box;
    for (const std::string_view line : lines)
        box += QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size())) + QLatin1Char('\n');
    return merivo::ui::ListFileBytes(box).toStdString();
}

// A roster of many students with long runs, so that a batch is still going
// when the test looks at it.
std::string LongRoster(int students) {
    // Names and a count are the only columns, so the other settings come from the class fields or
    // the input tab. The number in the surname keeps the students apart, and with it a test can
    // look for the folder of one particular row, such as the last.
    std::string roster = "Фамилия;Имя;Отчество;Количество\n";
    for (int k = 0; k < students; ++k) roster += "Студент" + std::to_string(k) + ";Пётр;Сергеевич;20000\n";
    return roster;
}

// In milliseconds. The waits end as soon as their condition holds, so a generous limit costs time
// only when a test fails.
constexpr int kBatchTimeout = 60000;

// Points the tab to the roster and to the folder "out" beside it and presses
// "Создать задания"; the folder.
fs::path StartBatchOf(GroupTab& tab, const fs::path& roster) {
    // The fields are set before the press because the press reads them. The folder is not created
    // here, so a caller can check that a refused start left none behind. There is no wait for the
    // end of the batch either; that is up to the caller.
    fs::path output = roster.parent_path() / "out";
    Control<QLineEdit>(tab, "rosterEdit")->setText(QString::fromStdString(roster.string()));
    Control<QLineEdit>(tab, "outputEdit")->setText(QString::fromStdString(output.string()));
    Click(tab, "startButton");
    return output;
}

}  // namespace

// Qt Test runs the private slots as separate tests in the order of their declaration. They share
// no state: each builds its own dialogs and its own tab or window, so one can be run alone or
// moved.
class GroupTabTest : public QObject {
    Q_OBJECT

private slots:
    void runsARosterEndToEndAndFillsTheAnswerKey();
    void asksForWhatIsMissing();
    void anUnreadableRosterIsOneErrorAndNothingIsWritten();
    void anEarlierBatchIsReplacedOnlyWhenTheUserSaysSo();
    void aReRunRemovesTheEarlierStudentsAndSaysWhich();
    void aFolderThatAnotherRunWritesIsRefusedInTheWindowsOwnWords();
    void cancelStopsTheBatchAndKeepsWhatIsDone();
    void theClassSettingsAreShownAndCheckedBeforeABatch();
    void aRefusedClassSettingLeadsToItsField();
    void namesNoFieldCanHoldAreRefusedAndBlankEndsNoted();
    void theLimitsShowAsTheSingleValuesTheyAre();
    void closingTheWindowDuringABatchAsksToCancelItFirst();
    void aStudentsFilesAreWhatTheWindowSavesForThatStudent();
    void theAnswerKeysHeadingsAreWholeBeforeAnyRoster();
    void theColumnsShowTheWrittenStudentsFoldersAndFiguresWhole();
    void gradesTheAnswersAgainstTheKeyAndWritesTheGradeFiles();
    void theRuleComesFromTheControls();
    void answersThatCannotBeReadAreOneErrorAndNothingIsWritten();
    void gradingWaitsWhileABatchWritesTheKey();
};

// The four students cover the kinds of row: the first and last take everything from the class, the
// second has its own nominal value and operation, and the third has no first name and must fail
// without stopping the others.
void GroupTabTest::runsARosterEndToEndAndFillsTheAnswerKey() {
    QTemporaryDir dir;
    const fs::path roster = Path(dir.filePath(QStringLiteral("группа 1.csv")));
    WriteBytes(roster,
               "Фамилия;Имя;Отчество;Номинал;Операция\n"
               "Заданов;Варлам;Ипатович;;\n"
               "Smith;John;Paul;200;4\n"
               "Без;;Имени;;\n"
               "Ёлкина;Юлия;Щукиновна;;\n");
    FakeDialogs dialogs;
    ClassFields classFields;
    GroupTab tab(dialogs, classFields);
    tab.resize(400, 480);
    tab.show();

    // The answer is queued before the press, because the file dialog opens and is answered during
    // the click itself.
    dialogs.openAnswers.push_back(QString::fromStdString(roster.string()));
    Click(tab, "rosterButton");
    QCOMPARE(dialogs.openFilters.at(0), QStringLiteral("Списки группы (*.csv *.txt);;Все файлы (*)"));
    // The output folder is proposed beside the roster, named after it.
    const QString output = Control<QLineEdit>(tab, "outputEdit")->text();
    // The proposed name is that of the roster file without its extension: "группа 1.csv" gives
    // "группа 1". The blank and the Cyrillic letters in it have to survive into the paths used
    // later.
    QCOMPARE(output, dir.filePath(QStringLiteral("группа 1")));

    Click(tab, "startButton");
    QVERIFY(tab.BatchRunning());
    QVERIFY(!Control<QPushButton>(tab, "startButton")->isEnabled());
    QVERIFY(Control<QPushButton>(tab, "cancelButton")->isEnabled());
    // Fields changed after the press do not change the batch.
    classFields.fields.nominal = "1000";
    QTRY_VERIFY_WITH_TIMEOUT(!tab.BatchRunning(), kBatchTimeout);
    QVERIFY(dialogs.errors.empty());

    auto* progress = Control<QProgressBar>(tab, "batchProgress");
    // The bar counts the rows that are done, whether they succeeded or not, so it reaches 4
    // although only three students get tasks.
    QCOMPARE(progress->value(), 4);
    QCOMPARE(progress->maximum(), 4);
    const QString status = Control<QLabel>(tab, "statusLabel")->text();
    QVERIFY2(status.contains(QStringLiteral("Задания созданы: 3 из 4.")), qPrintable(status));
    // Rows are numbered as in the file, with the heading as row 1. The third student therefore
    // stands in row 4, which is also what column 0 of the table shows at model index 2.
    QVERIFY2(status.contains(QStringLiteral("Строки с ошибками: 4.")), qPrintable(status));

    auto* model = Control<QTableView>(tab, "answerTable")->model();
    QCOMPARE(model->rowCount(), 4);
    QCOMPARE(model->headerData(18, Qt::Horizontal).toString(), QStringLiteral("Статус"));
    QCOMPARE(model->index(2, 0).data().toString(), QStringLiteral("4"));
    QCOMPARE(model->index(2, 18).data().toString(), QStringLiteral("Поле <Имя> пустое"));
    // The failed row carries its colour in the background role. A good row must return no value at
    // all for that role, which leaves the painting to the table's own style.
    QCOMPARE(model->index(2, 1).data(Qt::BackgroundRole).value<QColor>(),
             merivo::ui::AnswerKeyModel::FailedRowColour());
    QVERIFY(!model->index(1, 1).data(Qt::BackgroundRole).isValid());

    // Each student's files and figures are those of the student's own run
    // with the settings of the press, the window's decimal separator among them.
    classFields.fields.nominal = "5";
    // The press took the nominal value 5, so the field is put back to 5 before the comparison. The
    // single runs below are built from the class fields, and with 1000 still in them they would
    // not match the batch.
    const merivo::Roster read = merivo::ReadRosterFile(roster);
    // Index 2 is left out because its row failed. The same index is used for the roster's rows and
    // for the table's, so this also checks that the table keeps the order of the roster.
    for (const int k : {0, 1, 3}) {
        // std::get throws if the row was refused instead of turned into fields, so this loop can
        // only be given rows that are valid.
        auto fields = std::get<merivo::TaskFields>(merivo::StudentFields(read.rows[k], classFields.fields));
        merivo::batch::HeadlessTaskView single(fields, ",");
        merivo::RunTask(single);
        const auto& record = single.Record();
        const QString folder = model->index(k, 4).data().toString();
        QCOMPARE(ReadBytes(Path(output) / Path(folder) / "studied.txt"), WindowSavedBytes(record.studied));
        QCOMPARE(ReadBytes(Path(output) / Path(folder) / "settled.txt"), WindowSavedBytes(record.settled));
        // The seed and the mean are optional in the record and are read without a check, which
        // relies on the single run having succeeded. Equal seeds show that batch and single run
        // started from the same input.
        QCOMPARE(model->index(k, 5).data().toString(), QString::number(*record.seed));
        QCOMPARE(model->index(k, 16).data().toString(), QString::fromStdString(*record.meanText));
        QCOMPARE(model->index(k, 18).data().toString(), QStringLiteral("ok"));
    }
    QCOMPARE(model->index(1, 12).data().toString(), QStringLiteral("4"));  // the row's own operation
    QCOMPARE(model->index(0, 12).data().toString(), QStringLiteral("2"));  // the class's
    // Both forms of the key are there because the batch came to its end. A cancelled batch leaves
    // neither answers.csv nor a finished key, as the test of the cancel button checks.
    QVERIFY(fs::is_regular_file(Path(output) / "answers.csv"));
    QVERIFY(fs::is_regular_file(Path(output) / "answers.json"));
}

// The order of the checks matters here: with both fields empty the first press complains about the
// roster alone. The folder is asked for once the roster field is filled.
void GroupTabTest::asksForWhatIsMissing() {
    FakeDialogs dialogs;
    ClassFields classFields;
    GroupTab tab(dialogs, classFields);
    Click(tab, "startButton");
    QCOMPARE(dialogs.messages.size(), std::size_t{1});
    QCOMPARE(dialogs.messages[0].text, QStringLiteral("Укажите файл списка группы."));
    // No such file exists, yet the next message is about the folder. So the empty fields are
    // checked before the roster is opened. Typing a roster also leaves the output field empty; the
    // folder is proposed after the button's dialog.
    Control<QLineEdit>(tab, "rosterEdit")->setText(QStringLiteral("/нет/такого.csv"));
    Click(tab, "startButton");
    QCOMPARE(dialogs.messages.size(), std::size_t{2});
    QCOMPARE(dialogs.messages[1].text, QStringLiteral("Укажите папку для заданий."));
    QVERIFY(!tab.BatchRunning());
    // A cancelled dialog changes nothing.
    Click(tab, "rosterButton");
    // No answer is queued for either dialog, which here means that the user cancelled it.
    Click(tab, "outputButton");
    QCOMPARE(Control<QLineEdit>(tab, "rosterEdit")->text(), QStringLiteral("/нет/такого.csv"));
    QVERIFY(Control<QLineEdit>(tab, "outputEdit")->text().isEmpty());
}

// A missing column makes the whole roster unreadable, whereas an empty cell fails just its own
// row. The refusal comes within the press, so this test checks the result without waiting.
void GroupTabTest::anUnreadableRosterIsOneErrorAndNothingIsWritten() {
    QTemporaryDir dir;
    const fs::path roster = Path(dir.filePath(QStringLiteral("list.csv")));
    WriteBytes(roster, "Фамилия;Отчество\nА;Б\n");
    FakeDialogs dialogs;
    ClassFields classFields;
    GroupTab tab(dialogs, classFields);
    Control<QLineEdit>(tab, "rosterEdit")->setText(QString::fromStdString(roster.string()));
    const QString output = dir.filePath(QStringLiteral("out"));
    Control<QLineEdit>(tab, "outputEdit")->setText(output);
    Click(tab, "startButton");
    QVERIFY(!tab.BatchRunning());
    QCOMPARE(dialogs.errors.size(), std::size_t{1});
    QVERIFY2(dialogs.errors[0].text.contains(QStringLiteral("нет обязательного столбца «Имя»")),
             qPrintable(dialogs.errors[0].text));
    QVERIFY(Control<QLabel>(tab, "statusLabel")->text().startsWith(QStringLiteral("Список группы не прочитан")));
    // The output folder must not be created before the roster has been read, or a refused start
    // would leave an empty folder.
    QVERIFY(!fs::exists(Path(output)));
}

// The same tab is pressed twice, with a no and then a yes. The second press has to ask again: an
// earlier refusal is not remembered, and neither press may replace anything without an answer.
void GroupTabTest::anEarlierBatchIsReplacedOnlyWhenTheUserSaysSo() {
    QTemporaryDir dir;
    const fs::path roster = Path(dir.filePath(QStringLiteral("list.csv")));
    // A roster without a heading line: the three cells are taken as surname, first name and
    // patronymic in that order.
    WriteBytes(roster, "Заданов;Варлам;Ипатович\n");
    const fs::path output = Path(dir.filePath(QStringLiteral("out")));
    fs::create_directories(output);
    // An answers.csv is enough for the folder to count as holding an earlier batch, whatever the
    // file contains. The odd content lets the test tell whether the file was touched.
    WriteBytes(output / "answers.csv", "earlier");
    FakeDialogs dialogs;
    ClassFields classFields;
    GroupTab tab(dialogs, classFields);
    Control<QLineEdit>(tab, "rosterEdit")->setText(QString::fromStdString(roster.string()));
    Control<QLineEdit>(tab, "outputEdit")->setText(QString::fromStdString(output.string()));

    dialogs.yesNoAnswers.push_back(false);
    Click(tab, "startButton");
    QCOMPARE(dialogs.questions.size(), std::size_t{1});
    QVERIFY(dialogs.questions[0].text.contains(QStringLiteral("уже есть задания группы")));
    QVERIFY(!tab.BatchRunning());
    // After the refusal the old file must still have its bytes, so nothing may be deleted or
    // opened for writing before the question is answered.
    QCOMPARE(ReadBytes(output / "answers.csv"), std::string("earlier"));

    dialogs.yesNoAnswers.push_back(true);
    Click(tab, "startButton");
    QTRY_VERIFY_WITH_TIMEOUT(!tab.BatchRunning(), kBatchTimeout);
    QVERIFY(ReadBytes(output / "answers.csv") != "earlier");
    // A student's folder is named with surname, first name and patronymic, joined by single
    // blanks.
    QVERIFY(fs::is_regular_file(output / "Заданов Варлам Ипатович" / "studied.txt"));
}

// A re-run with other settings and a smaller roster leaves what a run into an
// empty folder leaves, and the status says which earlier students went.
void GroupTabTest::aReRunRemovesTheEarlierStudentsAndSaysWhich() {
    QTemporaryDir dir;
    const fs::path first = Path(dir.filePath(QStringLiteral("first.csv")));
    WriteBytes(first, "Заданов;Варлам;Ипатович\nSmith;John;Paul\nЁлкина;Юлия;Щукиновна\n");
    const fs::path second = Path(dir.filePath(QStringLiteral("second.csv")));
    WriteBytes(second, "Заданов;Варлам;Ипатович\n");
    FakeDialogs dialogs;
    ClassFields classFields;
    GroupTab tab(dialogs, classFields);
    // Runs one batch to its end and returns the status text. The QTRY macros cannot be used here,
    // since on failure they leave the function with a plain return, and this lambda has a value to
    // return. After a timeout it returns a sentence that no check expects, so the check that
    // follows fails and prints the reason.
    const auto runInto = [&](const fs::path& roster, const fs::path& output) {
        Control<QLineEdit>(tab, "rosterEdit")->setText(QString::fromStdString(roster.string()));
        Control<QLineEdit>(tab, "outputEdit")->setText(QString::fromStdString(output.string()));
        Click(tab, "startButton");
        const bool ended = QTest::qWaitFor([&] { return !tab.BatchRunning(); }, kBatchTimeout);
        return ended ? Control<QLabel>(tab, "statusLabel")->text() : QStringLiteral("the batch did not end");
    };
    const fs::path output = Path(dir.filePath(QStringLiteral("out")));
    // The folder does not exist yet, so this run asks nothing. The one question counted below
    // belongs to the second run.
    runInto(first, output);
    // With another count the files of the student who stays must be written anew. If the files
    // with 60 measurements were kept, the comparison with the fresh folder would show it.
    classFields.fields.count = "90";
    dialogs.yesNoAnswers.push_back(true);
    const QString status = runInto(second, output);
    QCOMPARE(dialogs.questions.size(), std::size_t{1});
    QVERIFY2(
        status.contains(QStringLiteral("Удалены папки прежних студентов: Smith John Paul, Ёлкина Юлия Щукиновна.")),
        qPrintable(status));
    // The comparison folder gets the same roster and the same settings, 90 measurements included.
    // It is new, so no answer needs to be queued for it.
    const fs::path fresh = Path(dir.filePath(QStringLiteral("fresh")));
    runInto(second, fresh);
    // Maps each file's path relative to the folder to its bytes. Equal maps mean that no file is
    // left over, none is missing and none differs. Directories are not entered themselves, so an
    // empty one left behind would not be noticed.
    const auto files = [](const fs::path& folder) {
        std::map<std::string, std::string> contents;
        for (const auto& entry : fs::recursive_directory_iterator(folder)) {
            if (entry.is_regular_file())
                contents[fs::relative(entry.path(), folder).string()] = ReadBytes(entry.path());
        }
        return contents;
    };
    // The two runs went to different folders, so this also requires that no file contains anything
    // that depends on the path of its folder.
    QVERIFY(files(output) == files(fresh));
}

// The other run is played by a lock taken in this same process, so the lock has to exclude a
// second holder within one process as well.
void GroupTabTest::aFolderThatAnotherRunWritesIsRefusedInTheWindowsOwnWords() {
    QTemporaryDir dir;
    const fs::path roster = Path(dir.filePath(QStringLiteral("list.csv")));
    WriteBytes(roster, "Заданов;Варлам;Ипатович\n");
    const fs::path output = Path(dir.filePath(QStringLiteral("out")));
    fs::create_directories(output);
    // The folder is created first because the lock is taken on an opened folder. The lock object
    // lives until the end of the test, and being declared before the tab it is released after the
    // tab is gone.
    const merivo::output::FolderLock another(merivo::output::Folder::Open(output));
    FakeDialogs dialogs;
    ClassFields classFields;
    GroupTab tab(dialogs, classFields);
    Control<QLineEdit>(tab, "rosterEdit")->setText(QString::fromStdString(roster.string()));
    Control<QLineEdit>(tab, "outputEdit")->setText(QString::fromStdString(output.string()));
    Click(tab, "startButton");
    QTRY_VERIFY_WITH_TIMEOUT(!tab.BatchRunning(), kBatchTimeout);
    // A folder in use is a message to the user and not an error: the errors stay empty, and the
    // text names the folder as it stands in the output field.
    QVERIFY(dialogs.errors.empty());
    QCOMPARE(dialogs.messages.size(), std::size_t{1});
    QCOMPARE(dialogs.messages[0].text,
             QStringLiteral("В папку «%1» сейчас пишет другой запуск Merivo (окно или merivo-cli). Дождитесь, пока он "
                            "закончит, или выберите другую папку.")
                 .arg(QString::fromStdString(output.string())));
    // The refusal must leave the tab ready for another try, with the button usable again and no
    // student's folder begun.
    QVERIFY(Control<QPushButton>(tab, "startButton")->isEnabled());
    QVERIFY(!fs::exists(output / "Заданов Варлам Ипатович"));
}

// With 2000 students of 20000 measurements, 40 million in all, the batch is long enough for the
// cancel press to find it still at work.
void GroupTabTest::cancelStopsTheBatchAndKeepsWhatIsDone() {
    QTemporaryDir dir;
    const fs::path roster = Path(dir.filePath(QStringLiteral("list.csv")));
    WriteBytes(roster, LongRoster(2000));
    FakeDialogs dialogs;
    ClassFields classFields;
    GroupTab tab(dialogs, classFields);
    Control<QLineEdit>(tab, "rosterEdit")->setText(QString::fromStdString(roster.string()));
    const fs::path output = Path(dir.filePath(QStringLiteral("out")));
    Control<QLineEdit>(tab, "outputEdit")->setText(QString::fromStdString(output.string()));
    Click(tab, "startButton");
    // The press has returned while the batch goes on: it runs off this thread.
    QVERIFY(tab.BatchRunning());
    auto* progress = Control<QProgressBar>(tab, "batchProgress");
    // Waits for the first finished row. If the press came earlier, the batch could stop with
    // nothing done, and the check that something was kept would fail.
    QTRY_VERIFY_WITH_TIMEOUT(progress->value() > 0, kBatchTimeout);
    Click(tab, "cancelButton");
    // The test does not assume that the batch has ended when the press returns, so it waits here
    // before it reads the status and the table.
    QTRY_VERIFY_WITH_TIMEOUT(!tab.BatchRunning(), kBatchTimeout);
    const QString status = Control<QLabel>(tab, "statusLabel")->text();
    auto* model = Control<QTableView>(tab, "answerTable")->model();
    // The bar and the status count the same rows: those the batch did.
    int done = 0;
    for (int row = 0; row < model->rowCount(); ++row) {
        // The comparison yields a bool that is added as 0 or 1, so the sum counts the rows whose
        // status is not the one for rows left undone.
        done += model->index(row, 18).data().toString() != QStringLiteral("Не выполнено: создание заданий отменено");
    }
    // The upper bound matters as much as the lower one: with all 2000 rows done the batch would
    // have ended by itself and the cancelling would not have been tested.
    QVERIFY(done > 0 && done < 2000);
    QCOMPARE(progress->value(), done);
    // The one argument fills both places marked %1. After 37 rows the text has to say 37 of 2000
    // rows and 37 tasks created, which agree because no row of this roster is faulty.
    QVERIFY2(status.startsWith(
                 QStringLiteral("Создание заданий отменено после %1 из 2000 строк; задания созданы: %1.").arg(done)),
             qPrintable(status));
    QCOMPARE(model->index(1999, 18).data().toString(), QStringLiteral("Не выполнено: создание заданий отменено"));
    QVERIFY(!model->index(1999, 1).data(Qt::BackgroundRole).isValid());  // not marked as failed
    // A batch that did not come to its end leaves no key, and says so.
    QVERIFY2(status.contains(QStringLiteral("Ключ ответов не записан: создание заданий не закончено.")),
             qPrintable(status));
    // The missing answers.csv keeps a partial key from being taken for a whole one. What was done
    // is recorded in answers.incomplete.json instead.
    QVERIFY(!fs::exists(output / "answers.csv"));
    QVERIFY(fs::is_regular_file(output / "answers.incomplete.json"));
    // Surnames are numbered from 0, so this is the folder of the last row, the one checked above
    // as not done.
    QVERIFY(!fs::exists(output / "Студент1999 Пётр Сергеевич"));
    QVERIFY(Control<QPushButton>(tab, "startButton")->isEnabled());
}

void GroupTabTest::theClassSettingsAreShownAndCheckedBeforeABatch() {
    QTemporaryDir dir;
    const fs::path roster = Path(dir.filePath(QStringLiteral("list.csv")));
    // Three rows take the limits from the class, one has its own.
    WriteBytes(roster,
               "Фамилия;Имя;Отчество;Верхний допуск;Нижний допуск\n"
               "Иванов;Иван;Иванович;;\n"
               "Петров;Пётр;Петрович;10;10\n"
               "Сидоров;Сидор;Сидорович;;\n"
               "Заданов;Варлам;Ипатович;;\n");
    FakeDialogs dialogs;
    ClassFields classFields;
    classFields.fields.upperPercent = "0";  // as the input tab starts
    classFields.fields.lowerPercent = "0";
    GroupTab tab(dialogs, classFields);
    tab.show();
    // Records the signal by which the tab reports the input field whose value it refused. In the
    // whole window this leads the user to that field.
    QSignalSpy refused(&tab, &GroupTab::ClassFieldRefused);

    // What the empty cells take, as the input tab holds it whenever the tab is shown.
    auto* settings = Control<QLabel>(tab, "classSettings");
    QCOMPARE(settings->text(), QStringLiteral("Пустые ячейки списка берут значения с вкладки «Исходные данные»: "
                                              "номинальное значение 5, измерений 60, границы по ТЗ: верхняя 0 %, "
                                              "нижняя 0 %, брак 5 %, 2-я контрольная операция."));
    // Changing the class fields sends no signal, so the tab is hidden and shown again to make the
    // label read them anew.
    tab.hide();
    classFields.fields.limitsKnown = false;
    tab.show();
    // When the limits are not known, the label replaces both percentages, here still 0, with the
    // 20 percent that is used in their place.
    QVERIFY2(settings->text().contains(QStringLiteral("границы по ТЗ неизвестны (по 20 %)")),
             qPrintable(settings->text()));
    tab.hide();
    classFields.fields.limitsKnown = true;
    tab.show();

    // The upper limit of 0 fails the three rows that take it: the window's
    // own message, and nothing is made.
    const fs::path output = StartBatchOf(tab, roster);
    // The class settings are checked within the press, before any batch is started, so there is
    // nothing to wait for.
    QVERIFY(!tab.BatchRunning());
    QCOMPARE(dialogs.messages.size(), std::size_t{1});
    QCOMPARE(dialogs.messages[0].text,
             QStringLiteral("Верхняя граница по ТЗ нулевая. Введите границу отличную от нуля\n"
                            "Это значение с вкладки «Исходные данные» получают пустые ячейки списка (строк: 3). "
                            "Исправьте его там или заполните эти ячейки в списке."));
    // One signal for the press, although three rows take the refused value. Its argument names the
    // field, here the upper limit.
    QCOMPARE(refused.size(), 1);
    QCOMPARE(refused[0][0].value<merivo::InputField>(), merivo::InputField::UpperPercent);
    QVERIFY(!fs::exists(output));

    // Mended on the input tab, the batch runs.
    classFields.fields.upperPercent = "10";
    classFields.fields.lowerPercent = "10";
    // The roster and output fields still hold their texts from the first press. The refusal
    // created no folder, so this press asks no question.
    Click(tab, "startButton");
    QVERIFY(tab.BatchRunning());
    QTRY_VERIFY_WITH_TIMEOUT(!tab.BatchRunning(), kBatchTimeout);
    QVERIFY(Control<QLabel>(tab, "statusLabel")->text().startsWith(QStringLiteral("Задания созданы: 4 из 4.")));
    // The tab was not hidden and shown this time, so a started batch has to bring the label up to
    // date as well.
    QVERIFY(settings->text().contains(QStringLiteral("верхняя 10 %, нижняя 10 %")));
}

// The same refusal as in the test above, but in the whole window, where it has to change the page
// and the focus and not just send a signal.
void GroupTabTest::aRefusedClassSettingLeadsToItsField() {
    QTemporaryDir dir;
    const fs::path roster = Path(dir.filePath(QStringLiteral("list.csv")));
    WriteBytes(roster, "Иванов;Иван;Иванович\n");
    FakeDialogs dialogs;
    merivo::ui::TForm1 form(dialogs);  // at its start-up values: the upper limit is 0
    form.show();
    auto* tabs = Control<QTabWidget>(form, "PageControl1");
    // Index 2 is the page of the group tab and index 0 the input tab. Starting from the group tab
    // makes the change of page visible in the check below.
    tabs->setCurrentIndex(2);
    Control<QLineEdit>(form, "rosterEdit")->setText(QString::fromStdString(roster.string()));
    Control<QLineEdit>(form, "outputEdit")->setText(dir.filePath(QStringLiteral("out")));
    Click(form, "startButton");
    QCOMPARE(dialogs.messages.size(), std::size_t{1});
    QVERIFY(dialogs.messages[0].text.startsWith(QStringLiteral("Верхняя граница по ТЗ нулевая.")));
    QCOMPARE(tabs->currentIndex(), 0);
    // QWidget::focusWidget tells which child of this window has the focus within it, even if the
    // window is not the active one. The check therefore does not depend on the platform activating
    // windows.
    QCOMPARE(form.focusWidget(), Control<QWidget>(form, "Edit5"));
}

// Two kinds of name are told apart: a control character makes the row fail, while a blank at the
// end is accepted and merely noted in the status.
void GroupTabTest::namesNoFieldCanHoldAreRefusedAndBlankEndsNoted() {
    QTemporaryDir dir;
    const fs::path roster = Path(dir.filePath(QStringLiteral("list.csv")));
    WriteBytes(roster,
               "Фамилия;Имя;Отчество\n"
               "\"Иванов\tИван\";Иван;Иванович\n"   // row 2: a tab in the surname
               "Петров;\"Пётр\nПавел\";Петрович\n"  // row 3: a line break in the first name
               "Сидоров ;Сидор;Сидорович\n");       // row 4: a blank at the end
    FakeDialogs dialogs;
    ClassFields classFields;
    GroupTab tab(dialogs, classFields);
    StartBatchOf(tab, roster);
    QTRY_VERIFY_WITH_TIMEOUT(!tab.BatchRunning(), kBatchTimeout);

    auto* model = Control<QTableView>(tab, "answerTable")->model();
    QCOMPARE(model->rowCount(), 3);
    // The message names the cell at fault, so the surname with a tab and the first name with a
    // line break get different texts.
    QCOMPARE(model->index(0, 18).data().toString(),
             QStringLiteral("В ячейке «Фамилия» табуляция, перевод строки или другой управляющий символ: в поле "
                            "окна такую фамилию не ввести."));
    QCOMPARE(model->index(1, 18).data().toString(),
             QStringLiteral("В ячейке «Имя» табуляция, перевод строки или другой управляющий символ: в поле окна "
                            "такое имя не ввести."));
    // The blank counts, as in the window's field, and the status says so.
    QCOMPARE(model->index(2, 18).data().toString(), QStringLiteral("ok"));
    // The surname is passed with its blank. If the batch dropped it, the two runs would not have
    // the same input, and the comparison of the seeds is there to catch that.
    merivo::TaskFields fields = classFields.fields;
    fields.surname = "Сидоров ";
    fields.firstName = "Сидор";
    fields.patronymic = "Сидорович";
    merivo::batch::HeadlessTaskView single(fields, ",");
    merivo::RunTask(single);
    QCOMPARE(model->index(2, 5).data().toString(), QString::number(*single.Record().seed));
    // Rows are counted as records and not as lines of text. The quoted line break spreads row 3
    // over two lines, so the name with the blank begins on the fifth line of the file but is
    // reported as row 4.
    const QString status = Control<QLabel>(tab, "statusLabel")->text();
    QVERIFY2(status.contains(QStringLiteral("Внимание: в строках 4 имя начинается или кончается пробелом")),
             qPrintable(status));
}

void GroupTabTest::theLimitsShowAsTheSingleValuesTheyAre() {
    QTemporaryDir dir;
    const fs::path roster = Path(dir.filePath(QStringLiteral("list.csv")));
    // A nominal value of 3 with 10 percent either side: limits of 3.3 and
    // 2.7 in single precision, whose number texts have fifteen digits.
    WriteBytes(roster, "Фамилия;Имя;Отчество;Номинал\nИванов;Иван;Иванович;3\n");
    FakeDialogs dialogs;
    ClassFields classFields;
    GroupTab tab(dialogs, classFields);
    const fs::path output = StartBatchOf(tab, roster);
    QTRY_VERIFY_WITH_TIMEOUT(!tab.BatchRunning(), kBatchTimeout);
    auto* model = Control<QTableView>(tab, "answerTable")->model();
    QCOMPARE(model->headerData(13, Qt::Horizontal).toString(), QStringLiteral("Верхняя граница"));
    QCOMPARE(model->headerData(14, Qt::Horizontal).toString(), QStringLiteral("Нижняя граница"));
    // The value nearest to 3.3 in single precision is about 3.29999995. The table shows the short
    // text for it, and 2.7 likewise, so the reader does not see digits that come from the
    // conversion.
    QCOMPARE(model->index(0, 13).data().toString(), QStringLiteral("3,3"));
    QCOMPARE(model->index(0, 14).data().toString(), QStringLiteral("2,7"));
    // The answer key keeps the number texts, as the lists' and the window's fields have them.
    const std::string key = ReadBytes(output / "answers.csv");
    // The semicolons at both ends make the search match whole cells, and the upper limit has to
    // stand directly before the lower one.
    QVERIFY(key.find(";3,29999995231628;2,70000004768372;") != std::string::npos);
}

void GroupTabTest::closingTheWindowDuringABatchAsksToCancelItFirst() {
    QTemporaryDir dir;
    const fs::path roster = Path(dir.filePath(QStringLiteral("list.csv")));
    WriteBytes(roster, LongRoster(2000));
    FakeDialogs dialogs;
    merivo::ui::TForm1 form(dialogs);
    form.show();
    // Limits that pass the checks (the window starts with 0 for both).
    Control<merivo::ui::UpDown>(form, "UpDown1")->SetPosition(10);
    Control<merivo::ui::UpDown>(form, "UpDown2")->SetPosition(10);
    // The window owns the tab. The window object stays alive after close(), so this pointer can
    // still be used for the checks that follow.
    auto* tab = Control<GroupTab>(form, "TabSheet3");
    Control<QLineEdit>(*tab, "rosterEdit")->setText(QString::fromStdString(roster.string()));
    const fs::path output = Path(dir.filePath(QStringLiteral("out")));
    Control<QLineEdit>(*tab, "outputEdit")->setText(QString::fromStdString(output.string()));
    Click(*tab, "startButton");
    QVERIFY(tab->BatchRunning());

    dialogs.yesNoAnswers.push_back(false);
    // close() returns false when the window turns the request down. The refusal has to leave both
    // the window and the batch as they were.
    QVERIFY(!form.close());
    QCOMPARE(dialogs.questions.size(), std::size_t{1});
    QCOMPARE(dialogs.questions[0].text, QStringLiteral("Идёт создание заданий группы. Отменить его и закрыть окно?"));
    QVERIFY(form.isVisible());
    QVERIFY(tab->BatchRunning());

    dialogs.yesNoAnswers.push_back(true);
    QVERIFY(form.close());
    // Checked directly after close(), with no wait. The window must have brought the batch to its
    // end before it let itself be closed.
    QVERIFY(!tab->BatchRunning());
    QVERIFY(!fs::exists(output / "answers.csv"));
    // Closing ends the batch in the same way as the cancel button: no answers.csv, but the record
    // of an unfinished run.
    QVERIFY(fs::is_regular_file(output / "answers.incomplete.json"));

    // With no batch the window closes without a question.
    merivo::ui::TForm1 idle(dialogs);
    idle.show();
    QVERIFY(idle.close());
    // The two questions are the ones from above, one refused and one agreed to, so the idle window
    // has added none.
    QCOMPARE(dialogs.questions.size(), std::size_t{2});
}

// The whole window: a run from the input tab and its lists saved with
// "Сохранить", then the same student from a roster on the group tab, the
// roster's empty cells taking the input tab's settings.
void GroupTabTest::aStudentsFilesAreWhatTheWindowSavesForThatStudent() {
    // Compares bytes on disk from two paths through the program, the buttons of the input tab and
    // the batch, for one student with the same settings.
    QTemporaryDir dir;
    FakeDialogs dialogs;
    merivo::ui::TForm1 form(dialogs);
    form.show();
    Control<QLineEdit>(form, "Edit1")->setText(QStringLiteral("Ёлкина"));
    Control<QLineEdit>(form, "Edit2")->setText(QStringLiteral("Юлия"));
    Control<QLineEdit>(form, "Edit3")->setText(QStringLiteral("Щукиновна"));
    Control<QLineEdit>(form, "Edit4")->setText(QStringLiteral("12"));
    // This is the number of measurements, which comes back below as the 75 lines of the list.
    Control<QLineEdit>(form, "Edit8")->setText(QStringLiteral("75"));
    QTest::mouseClick(Control<QAbstractButton>(form, "RadioButton3"), Qt::LeftButton);
    Control<QAbstractButton>(form, "CheckBox1")->click();  // the limits are not known
    Click(form, "Button1");
    // One chart shown tells that the run was accepted. Without this check a refused run would not
    // be noticed until the saved files are compared.
    QCOMPARE(dialogs.charts, 1);
    const QString studied = dir.filePath(QStringLiteral("studied by hand.txt"));
    const QString settled = dir.filePath(QStringLiteral("settled by hand.txt"));
    // One name is queued for each press, so the first press saves the studied list and the second
    // the settled one.
    dialogs.saveAnswers.push_back(studied);
    Click(form, "Button2");
    dialogs.saveAnswers.push_back(settled);
    Click(form, "Button3");

    const fs::path roster = Path(dir.filePath(QStringLiteral("list.csv")));
    // With no columns for settings, the student takes all of them from the input tab, where the
    // values typed above still stand. The file also has Windows line ends, which must not end up
    // in the patronymic or in the folder's name.
    WriteBytes(roster, "Фамилия;Имя;Отчество\r\nЁлкина;Юлия;Щукиновна\r\n");
    auto* tab = Control<GroupTab>(form, "TabSheet3");
    Control<QLineEdit>(*tab, "rosterEdit")->setText(QString::fromStdString(roster.string()));
    const fs::path output = Path(dir.filePath(QStringLiteral("out")));
    Control<QLineEdit>(*tab, "outputEdit")->setText(QString::fromStdString(output.string()));
    Click(*tab, "startButton");
    QTRY_VERIFY_WITH_TIMEOUT(!tab->BatchRunning(), kBatchTimeout);
    const fs::path folder = output / "Ёлкина Юлия Щукиновна";
    const std::string batchStudied = ReadBytes(folder / "studied.txt");
    // Counted first because two empty files would also be equal. Each measurement has its own line
    // break, the last one included.
    QCOMPARE(std::count(batchStudied.begin(), batchStudied.end(), '\n'), 75);
    QCOMPARE(batchStudied, ReadBytes(Path(studied)));
    QCOMPARE(ReadBytes(folder / "settled.txt"), ReadBytes(Path(settled)));
    // Column 16 of the key and this field of the window both show the mean, and they must agree as
    // text, down to the separator.
    QCOMPARE(Control<QTableView>(*tab, "answerTable")->model()->index(0, 16).data().toString(),
             Control<QLineEdit>(form, "Edit9")->text());
}

void GroupTabTest::theAnswerKeysHeadingsAreWholeBeforeAnyRoster() {
    // In the window, with its font: a heading wider than a column's default
    // width was cut at both ends.
    FakeDialogs dialogs;
    merivo::ui::TForm1 form(dialogs);
    form.show();
    // The widths are settled when the window is laid out and has its real font, so the test waits
    // for it to be exposed and then lets pending events run once the page is changed.
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    auto* tab = Control<GroupTab>(form, "TabSheet3");
    Control<QTabWidget>(form, "PageControl1")->setCurrentIndex(2);
    QCoreApplication::processEvents();
    QHeaderView* header = Control<QTableView>(*tab, "answerTable")->horizontalHeader();
    const QAbstractItemModel* model = header->model();
    // The style draws a heading with this margin on both sides. With a text of 90 pixels and a
    // margin of 4, a section needs at least 98.
    const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    // Without this a table with no columns would pass, since the loop would check nothing.
    QVERIFY(model->columnCount() > 0);
    for (int column = 0; column < model->columnCount(); ++column) {
        const QString heading = model->headerData(column, Qt::Horizontal).toString();
        const int needed = header->fontMetrics().horizontalAdvance(heading) + 2 * margin;
        QVERIFY2(
            header->sectionSize(column) >= needed,
            qPrintable(
                QStringLiteral("\"%1\": %2 pixels of %3").arg(heading).arg(header->sectionSize(column)).arg(needed)));
    }
}

// Failed rows are done at once and have no folder and no figures; the
// columns must not keep the width those rows gave them.
void GroupTabTest::theColumnsShowTheWrittenStudentsFoldersAndFiguresWhole() {
    // The first two rows are refused, one for its empty first name and one for its 49
    // measurements. The third has a long name for its folder and 100000 measurements, so it
    // finishes well after them, when the table already has contents to size its columns by.
    QTemporaryDir dir;
    const fs::path roster = Path(dir.filePath(QStringLiteral("list.csv")));
    WriteBytes(roster,
               "Фамилия;Имя;Отчество;Количество\n"
               "Без;;Имени;\n"
               "Мало;Измерений;Задано;49\n"
               "Константинопольская-Преображенская;Анастасия;Вячеславовна;100000\n");
    FakeDialogs dialogs;
    ClassFields classFields;
    GroupTab tab(dialogs, classFields);
    tab.resize(400, 480);
    tab.show();
    Control<QLineEdit>(tab, "rosterEdit")->setText(QString::fromStdString(roster.string()));
    Control<QLineEdit>(tab, "outputEdit")->setText(dir.filePath(QStringLiteral("out")));
    Click(tab, "startButton");
    QTRY_VERIFY_WITH_TIMEOUT(!tab.BatchRunning(), kBatchTimeout);

    auto* table = Control<QTableView>(tab, "answerTable");
    // These columns are empty in the failed rows, so their final width can come only from their
    // headings or from the third row.
    for (const int column : {4, 5, 16, 17}) {  // folder, seed, mean, variance
        const QString text = table->model()->index(2, column).data().toString();
        // An empty text would fit into any column, so the check of the width would prove nothing.
        QVERIFY2(!text.isEmpty(), qPrintable(QString::number(column)));
        // Strictly wider than the text, because the cell needs some room around it. At equal width
        // the view would already shorten the text with dots.
        QVERIFY2(
            table->columnWidth(column) > table->fontMetrics().horizontalAdvance(text),
            qPrintable(QStringLiteral("%1: %2 px for «%3»").arg(column).arg(table->columnWidth(column)).arg(text)));
    }
}

namespace {

// A class with e-mail addresses, its tasks made through the tab into the
// folder `tasks`; the answer key as JSON.
nlohmann::json MakeTasksWithAddresses(GroupTab& tab, const QTemporaryDir& dir) {
    // The extra columns for address and group are not settings. They are carried through to the
    // answer key, and the address is what the answers are later matched by.
    const fs::path roster = Path(dir.filePath(QStringLiteral("group.csv")));
    WriteBytes(roster,
               "Фамилия;Имя;Отчество;Email;Группа\n"
               "Верный;Виктор;Викторович;verny@example.org;ИУ-5\n"
               "Округлов;Олег;Олегович;okruglov@example.org;ИУ-5\n"
               "Молчанова;Мария;Марковна;molchanova@example.org;ИУ-5\n");
    Control<QLineEdit>(tab, "rosterEdit")->setText(QString::fromStdString(roster.string()));
    Control<QLineEdit>(tab, "outputEdit")->setText(dir.filePath(QStringLiteral("tasks")));
    Click(tab, "startButton");
    // The QTRY macros cannot leave a function that returns a value, so a batch that does not end
    // stops the program here.
    if (!QTest::qWaitFor([&tab] { return !tab.BatchRunning(); }, kBatchTimeout)) qFatal("the batch did not end");
    // Reads back the key that was written, so the tests can build right answers from it without
    // having any figure written into them.
    return nlohmann::json::parse(ReadBytes(Path(dir.filePath(QStringLiteral("tasks"))) / "answers.json"));
}

// Students are indexed in the order of the roster, from 0. The figures are stored in the key as
// texts, the count of defects too, and at() throws if a name is missing.
std::string Figure(const nlohmann::json& key, int student, const char* name) {
    return key.at("students").at(student).at(name).get<std::string>();
}

// The figure rounded to two decimals, as a student who rounds writes it.
std::string TwoDecimals(std::string text) {
    // The key's figures have a comma, while std::stod and "%.2f" are used here with a point. So
    // "5,0234" becomes "5.0234", is rounded to "5.02" and goes back as "5,02".
    std::replace(text.begin(), text.end(), ',', '.');
    char rounded[32];
    std::snprintf(rounded, sizeof rounded, "%.2f", std::stod(text));
    std::string comma = rounded;
    std::replace(comma.begin(), comma.end(), '.', ',');
    return comma;
}

// Right, rounded to two decimals, none from Молчанова, one nobody is.
std::string Answers(const nlohmann::json& key) {
    // The mean and the variance are quoted in the file. The heading is row 1, so the right answers
    // are in row 2, the rounded ones in row 3 and the unknown address in row 4. The roster's third
    // student has no row at all.
    return "Email;Бракованные;Среднее;Дисперсия\n"
           "verny@example.org;" +
           Figure(key, 0, "defect_count") + ";\"" + Figure(key, 0, "mean") + "\";\"" + Figure(key, 0, "variance") +
           "\"\n" + "okruglov@example.org;" + Figure(key, 1, "defect_count") + ";\"" +
           TwoDecimals(Figure(key, 1, "mean")) + "\";\"" + TwoDecimals(Figure(key, 1, "variance")) + "\"\n" +
           "chuzhoy@example.org;1;1;1\n";
}

}  // namespace

void GroupTabTest::gradesTheAnswersAgainstTheKeyAndWritesTheGradeFiles() {
    QTemporaryDir dir;
    FakeDialogs dialogs;
    ClassFields classFields;
    GroupTab tab(dialogs, classFields);
    const nlohmann::json key = MakeTasksWithAddresses(tab, dir);
    // The roster's other columns stand in the answer key's table after its own.
    auto* answerKey = Control<QTableView>(tab, "answerTable")->model();
    // The key's own columns have the indexes 0 to 18, and the roster's two extra ones follow as 19
    // and 20, in the order of the roster.
    QCOMPARE(answerKey->columnCount(), 21);
    QCOMPARE(answerKey->headerData(19, Qt::Horizontal).toString(), QStringLiteral("Email"));
    QCOMPARE(answerKey->index(1, 19).data().toString(), QStringLiteral("okruglov@example.org"));
    QCOMPARE(answerKey->index(1, 20).data().toString(), QStringLiteral("ИУ-5"));
    QVERIFY2(Control<QLabel>(tab, "statusLabel")->text().contains(QStringLiteral("столбец «Email»")),
             qPrintable(Control<QLabel>(tab, "statusLabel")->text()));

    const fs::path answers = Path(dir.filePath(QStringLiteral("answers.csv")));
    WriteBytes(answers, Answers(key));
    dialogs.openAnswers.push_back(QString::fromStdString(answers.string()));
    Click(tab, "answersButton");
    QCOMPARE(Control<QLineEdit>(tab, "answersEdit")->text(), QString::fromStdString(answers.string()));
    Click(tab, "gradeButton");
    // Grading is finished when the press returns, so the table and the files are checked without a
    // wait.
    QVERIFY(dialogs.errors.empty());
    QVERIFY(dialogs.messages.empty());

    auto* grades = Control<QTableView>(tab, "gradesTable")->model();
    // The table has one row for each student of the key and not for each answer: the student
    // without answers is in it, the unknown address is not.
    QCOMPARE(grades->rowCount(), 3);
    QCOMPARE(grades->headerData(5, Qt::Horizontal).toString(), QStringLiteral("Email"));
    QCOMPARE(grades->index(0, 1).data().toString(), QStringLiteral("Верный"));
    // At first each of the three answers gives one point, so all three right make 3 of 3.
    QCOMPARE(grades->index(0, 4).data().toString(), QStringLiteral("3 из 3"));
    QCOMPARE(grades->index(1, 4).data().toString(), QStringLiteral("1 из 3"));  // rel:1e-5 takes no rounded figure
    // Rounding to two decimals can shift a figure by up to 0.005. For a mean near 5 the tolerance
    // of 1e-5 allows just 0.00005, so the count of defects is the one answer that earns a point.
    QVERIFY2(grades->index(1, 6).data().toString().contains(QStringLiteral("Среднее: неверно, ожидалось")),
             qPrintable(grades->index(1, 6).data().toString()));
    QCOMPARE(grades->index(2, 4).data().toString(), QStringLiteral("нет ответов"));
    const QString status = Control<QLabel>(tab, "gradingStatusLabel")->text();
    QVERIFY2(status.contains(QStringLiteral("Проверено студентов: 2 из 3 (допуск rel:1e-5).")), qPrintable(status));
    // Row 4 here is the row of the roster, where the student without answers stands. The 4 in the
    // next check is a row of the answers file, that of the unknown address; the numbers are equal
    // by chance.
    QVERIFY2(status.contains(QStringLiteral("Без ответов (строки списка): 4.")), qPrintable(status));
    QVERIFY2(status.contains(QStringLiteral("не сопоставленные ни с кем: 4.")), qPrintable(status));
    QVERIFY2(status.contains(QStringLiteral("Оценки: grades.json, grades.csv.")), qPrintable(status));

    const fs::path tasks = Path(dir.filePath(QStringLiteral("tasks")));
    const std::string csv = ReadBytes(tasks / "grades.csv");
    // The address is the first column because the answers were matched by it. The points follow,
    // here the 3 of the student with the right answers.
    QVERIFY2(csv.starts_with("Email;Оценка;Отзыв\nverny@example.org;3;"), csv.c_str());
    QVERIFY(fs::is_regular_file(tasks / "grades.json"));
}

void GroupTabTest::theRuleComesFromTheControls() {
    QTemporaryDir dir;
    FakeDialogs dialogs;
    ClassFields classFields;
    GroupTab tab(dialogs, classFields);
    const nlohmann::json key = MakeTasksWithAddresses(tab, dir);
    const fs::path answers = Path(dir.filePath(QStringLiteral("answers.csv")));
    WriteBytes(answers, Answers(key));
    Control<QLineEdit>(tab, "answersEdit")->setText(QString::fromStdString(answers.string()));

    // Each kind of tolerance starts with its usual amount, in the window's separator.
    auto* kind = Control<QComboBox>(tab, "toleranceKind");
    auto* amount = Control<QLineEdit>(tab, "toleranceEdit");
    // The relative tolerance is the first entry and the one selected at the start.
    QCOMPARE(amount->text(), QStringLiteral("1e-5"));
    // The last entry is chosen before the middle one, so the amount has to be replaced on each
    // change and not just on the first.
    kind->setCurrentIndex(2);
    QCOMPARE(amount->text(), QStringLiteral("6"));
    kind->setCurrentIndex(1);
    QCOMPARE(amount->text(), QStringLiteral("0,005"));
    Control<QDoubleSpinBox>(tab, "defectsPoints")->setValue(2.5);
    Click(tab, "gradeButton");
    auto* grades = Control<QTableView>(tab, "gradesTable")->model();
    // With 2.5 points for the defects and one each for mean and variance the sum is 4.5. An
    // absolute tolerance of 0.005 covers the error of rounding to two decimals, so the student who
    // got 1 of 3 under the starting rule now gets everything.
    QCOMPARE(grades->index(1, 4).data().toString(), QStringLiteral("4,5 из 4,5"));
    // The rule is written with a point in the status, although the field shows the amount with the
    // window's comma.
    QVERIFY(Control<QLabel>(tab, "gradingStatusLabel")->text().contains(QStringLiteral("(допуск abs:0.005)")));

    // A tolerance that no rule has, or no points at all: the user is told, nothing is graded.
    const auto before = fs::last_write_time(Path(dir.filePath(QStringLiteral("tasks"))) / "grades.json");
    amount->setText(QStringLiteral("-1"));
    Click(tab, "gradeButton");
    QCOMPARE(dialogs.messages.size(), std::size_t{1});
    QVERIFY(dialogs.messages[0].text.startsWith(QStringLiteral("Не корректно введён допуск")));
    // The tolerance is made valid again first, so that the missing points are the one thing left
    // to refuse.
    amount->setText(QStringLiteral("0,01"));
    for (const char* box : {"defectsPoints", "meanPoints", "variancePoints"})
        Control<QDoubleSpinBox>(tab, box)->setValue(0);
    Click(tab, "gradeButton");
    QCOMPARE(dialogs.messages.size(), std::size_t{2});
    QCOMPARE(dialogs.messages[1].text, QStringLiteral("Хотя бы один ответ должен давать баллы."));
    // The unchanged time of the last write shows that neither refused press wrote the grades
    // again.
    QCOMPARE(fs::last_write_time(Path(dir.filePath(QStringLiteral("tasks"))) / "grades.json"), before);
}

void GroupTabTest::answersThatCannotBeReadAreOneErrorAndNothingIsWritten() {
    QTemporaryDir dir;
    FakeDialogs dialogs;
    ClassFields classFields;
    GroupTab tab(dialogs, classFields);
    // Both the folder and the answers field are empty, and the folder is asked for first, since
    // the key is read from it.
    Click(tab, "gradeButton");
    QCOMPARE(dialogs.messages.size(), std::size_t{1});
    QCOMPARE(dialogs.messages[0].text, QStringLiteral("Укажите папку для заданий, в которой лежит ключ ответов."));

    MakeTasksWithAddresses(tab, dir);
    const fs::path answers = Path(dir.filePath(QStringLiteral("answers.csv")));
    // This file has just one of the three answer columns that Answers() writes, and it is refused
    // as a whole. No grades may be left from the part that could be read.
    WriteBytes(answers, "Фамилия;Имя;Отчество;Среднее\nВерный;Виктор;Викторович;5\n");
    Control<QLineEdit>(tab, "answersEdit")->setText(QString::fromStdString(answers.string()));
    Click(tab, "gradeButton");
    QCOMPARE(dialogs.errors.size(), std::size_t{1});
    QVERIFY2(dialogs.errors[0].text.contains(QStringLiteral("нет столбцов с ответами")),
             qPrintable(dialogs.errors[0].text));
    QVERIFY(Control<QLabel>(tab, "gradingStatusLabel")->text().startsWith(QStringLiteral("Ответы не проверены")));
    QVERIFY(!fs::exists(Path(dir.filePath(QStringLiteral("tasks"))) / "grades.json"));

    // A folder without an answer key.
    Control<QLineEdit>(tab, "outputEdit")->setText(dir.path());
    Click(tab, "gradeButton");
    QCOMPARE(dialogs.errors.size(), std::size_t{2});
    QVERIFY2(dialogs.errors[1].text.contains(QStringLiteral("нет ключа ответов answers.json")),
             qPrintable(dialogs.errors[1].text));
}

// Grading reads the key from the folder that the batch is writing to, so its button is disabled
// until the batch has ended.
void GroupTabTest::gradingWaitsWhileABatchWritesTheKey() {
    QTemporaryDir dir;
    WriteBytes(Path(dir.filePath(QStringLiteral("long.csv"))), LongRoster(200));
    FakeDialogs dialogs;
    ClassFields classFields;
    GroupTab tab(dialogs, classFields);
    Control<QLineEdit>(tab, "rosterEdit")->setText(dir.filePath(QStringLiteral("long.csv")));
    Control<QLineEdit>(tab, "outputEdit")->setText(dir.filePath(QStringLiteral("out")));
    Click(tab, "startButton");
    QVERIFY(tab.BatchRunning());
    QVERIFY(!Control<QPushButton>(tab, "gradeButton")->isEnabled());
    // Cancelled just to end the test early. The button must come back after a cancelled batch as
    // well as after a finished one.
    Click(tab, "cancelButton");
    QTRY_VERIFY_WITH_TIMEOUT(!tab.BatchRunning(), kBatchTimeout);
    QVERIFY(Control<QPushButton>(tab, "gradeButton")->isEnabled());
}

// Makes the main function with a QApplication, which widgets need. The test class is declared in
// this .cpp, so the output of moc is included after it; without that its meta-object, and with it
// the list of slots to run, would be missing.
QTEST_MAIN(GroupTabTest)
#include "group_tab_test.moc"
