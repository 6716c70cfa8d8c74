/*
 * Takes a class from its roster file to a folder of tasks and reports on the way. StartBatch is a
 * chain of checks, each of which can end it with a message; once they are passed, it fills the
 * table with the roster's rows and hands the roster to a BatchJob. From then on the job's signals
 * lead: StudentsDone fills in rows, and Finished, Failed or FolderBusy writes the closing status
 * and calls EndJob. A job_ that is not null means that a batch is on, and starting, cancelling and
 * closing all go by it. The grading panel sits below and shares the output folder's field.
 */
#include "group_tab.h"

#include <algorithm>

#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>

#include "answer_key_model.h"
#include "application_title.h"
#include "batch_job.h"
#include "class_settings.h"
#include "grading_panel.h"
#include "merivo/batch/answer_key.h"
#include "merivo/roster.h"
#include "merivo/task.h"
#include "merivo/task_fields.h"
#include "merivo/ui/main_window/generic_error_display.h"
#include "merivo/ui/main_window/window_dialogs.h"
#include "merivo/ui/translations/window_language.h"
#include "one_line_edit.h"
#include "results_table.h"
#include "row_numbers.h"
#include "wait_cursor.h"

namespace merivo::ui {
namespace {

QString SeparatorName(char separator) {
    // A tab character could not be seen between the quotation marks, so it is named by a word.
    if (separator == '\t') return GroupTab::tr("табуляция");
    return QStringLiteral("«") + QLatin1Char(separator) + QStringLiteral("»");
}

// Which column the grade book will know the students by.
QString IdentifierText(const Roster& roster) {
    // What comes back is a position in otherColumns, not a name, so it is tested before it serves
    // as an index.
    const auto identifier = IdentifierColumn(roster.otherColumns);
    if (!identifier) {
        return GroupTab::tr(
            "Столбца с идентификатором для журнала оценок (Email, ID number или Username) в списке нет.");
    }
    return GroupTab::tr("Идентификатор для журнала оценок: столбец «%1».")
        .arg(QString::fromStdString(roster.otherColumns[*identifier]));
}

bool HasBlankEnds(const std::string& name) {
    // The test is made on the QString, whose isSpace knows blanks outside ASCII too, such as the
    // no-break space. An empty name has no first or last character to look at and counts as having
    // no blank ends.
    const QString text = QString::fromStdString(name);
    return !text.isEmpty() && (text.front().isSpace() || text.back().isSpace());
}

// The rows whose names begin or end with a blank, which a spreadsheet hides
// and a student would not type: a warning, since the seed counts the blanks.
QString BlankEndsWarning(const Roster& roster) {
    std::vector<int> rows;
    for (const RosterRow& row : roster.rows) {
        if (HasBlankEnds(row.surname) || HasBlankEnds(row.firstName) || HasBlankEnds(row.patronymic)) {
            // A row is listed once, however many of its names have a blank at an end.
            rows.push_back(row.rowNumber);
        }
    }
    if (rows.empty()) return {};
    return GroupTab::tr(
               "Внимание: в строках %1 имя начинается или кончается пробелом; зерно учитывает эти "
               "пробелы, как их учитывает поле окна.")
        .arg(RowNumbers::Text(rows));
}

std::filesystem::path FileSystemPath(const QString& path) { return std::filesystem::path(path.toStdString()); }

// The answer key's files as a sentence names them: "answers.csv и answers.json".
QString AnswerKeyFileList() {
    QStringList names;
    for (const batch::AnswerKeyFile& file : batch::kAnswerKeyFiles) {
        names << QString::fromUtf8(file.name.data(), static_cast<qsizetype>(file.name.size()));
    }
    // value(0) gives an empty string for an empty list, where names[0] would not be allowed.
    QString list = names.value(0);
    for (qsizetype k = 1; k < names.size(); ++k) {
        // Only the last name is joined with "и": for the names a, b and c, k = 1 gives "a, b" and
        // k = 2 gives "a, b и c".
        list = (k + 1 == names.size() ? GroupTab::tr("%1 и %2") : GroupTab::tr("%1, %2")).arg(list, names[k]);
    }
    return list;
}

}  // namespace

GroupTab::GroupTab(WindowDialogs& dialogs, const TaskView& classView, QWidget* parent)
    : QWidget(parent), dialogs_(dialogs), classView_(classView) {
    setObjectName(QStringLiteral("GroupTab"));
    BuildControls();
    // Has to follow BuildControls, since it switches the controls made there; it leaves the cancel
    // button off until a batch starts.
    ShowRunning(false);
}

// A job that still runs is a child of this tab and is deleted with it, and the job's own
// destructor cancels the batch and waits for its thread.
GroupTab::~GroupTab() = default;

void GroupTab::BuildControls() {
    auto* layout = new QVBoxLayout(this);
    auto* files = new QGridLayout;
    layout->addLayout(files);

    auto* rosterLabel = new QLabel(tr("Список группы (CSV)"), this);
    rosterEdit_ = new OneLineEdit(this);
    rosterEdit_->setObjectName(QStringLiteral("rosterEdit"));
    rosterLabel->setBuddy(rosterEdit_);
    rosterButton_ = new QPushButton(tr("Обзор…"), this);
    rosterButton_->setObjectName(QStringLiteral("rosterButton"));
    files->addWidget(rosterLabel, 0, 0, 1, 2);
    files->addWidget(rosterEdit_, 1, 0);
    files->addWidget(rosterButton_, 1, 1);

    auto* outputLabel = new QLabel(tr("Папка для заданий"), this);
    outputEdit_ = new OneLineEdit(this);
    outputEdit_->setObjectName(QStringLiteral("outputEdit"));
    outputLabel->setBuddy(outputEdit_);
    outputButton_ = new QPushButton(tr("Обзор…"), this);
    outputButton_->setObjectName(QStringLiteral("outputButton"));
    files->addWidget(outputLabel, 2, 0, 1, 2);
    files->addWidget(outputEdit_, 3, 0);
    files->addWidget(outputButton_, 3, 1);

    classSettings_ = new QLabel(this);
    classSettings_->setObjectName(QStringLiteral("classSettings"));
    classSettings_->setWordWrap(true);
    layout->addWidget(classSettings_);
    // Reads the input fields at once, so the label has its text before the tab is first shown.
    ShowClassSettings();

    auto* buttons = new QHBoxLayout;
    startButton_ = new QPushButton(tr("Создать задания"), this);
    startButton_->setObjectName(QStringLiteral("startButton"));
    cancelButton_ = new QPushButton(tr("Отменить"), this);
    cancelButton_->setObjectName(QStringLiteral("cancelButton"));
    buttons->addWidget(startButton_);
    buttons->addWidget(cancelButton_);
    buttons->addStretch();
    layout->addLayout(buttons);

    progress_ = new QProgressBar(this);
    progress_->setObjectName(QStringLiteral("batchProgress"));
    // In Qt a range from 0 to 0 would show a moving busy bar, so 0 to 1 with the value 0 stands
    // for an idle, empty one.
    progress_->setRange(0, 1);
    progress_->setValue(0);
    // The bar itself puts its value for %v and its maximum for %m: 12 students of 30 read "12 из
    // 30".
    progress_->setFormat(tr("%v из %m"));
    progress_->setTextVisible(false);  // until a batch gives it something to count
    layout->addWidget(progress_);

    statusLabel_ = MakeStatusLabel("statusLabel", this);
    layout->addWidget(statusLabel_);

    model_ = new AnswerKeyModel(this);
    table_ = MakeResultsTable(model_, "answerTable", this);
    layout->addWidget(table_, 1);

    // The function reads the field when it is called, so the grading follows a folder that was
    // changed or filled in after this point.
    grading_ = new GradingPanel(
        dialogs_, classView_, [this] { return outputEdit_->text(); }, this);
    layout->addWidget(grading_, 1);

    // Each click runs its handler inside ShowingFailures, which is why StartBatch can note a
    // failure in the status line and throw it on.
    const auto handled = [this](void (GroupTab::*handler)()) {
        return [this, handler] { ShowingFailures(dialogs_, window(), [this, handler] { (this->*handler)(); }); };
    };
    connect(rosterButton_, &QPushButton::clicked, this, handled(&GroupTab::ChooseRoster));
    connect(outputButton_, &QPushButton::clicked, this, handled(&GroupTab::ChooseOutputFolder));
    connect(startButton_, &QPushButton::clicked, this, handled(&GroupTab::StartBatch));
    connect(cancelButton_, &QPushButton::clicked, this, handled(&GroupTab::CancelBatch));
}

bool GroupTab::BatchRunning() const { return job_ != nullptr; }

void GroupTab::ShowClassSettings() { classSettings_->setText(ClassSettings::Text(ReadTaskFields(classView_))); }

void GroupTab::showEvent(QShowEvent* event) {
    // The input tab may have changed since the tab was last shown.
    ShowClassSettings();
    QWidget::showEvent(event);
}

void GroupTab::ChooseRoster() {
    const auto chosen = dialogs_.AskOpenFileName(window(), tr("Список группы"), rosterEdit_->text(),
                                                 tr("Списки группы (*.csv *.txt);;Все файлы (*)"));
    // A cancelled dialog leaves both the roster and the folder as they were.
    if (!chosen) return;
    rosterEdit_->setText(QDir::toNativeSeparators(*chosen));
    // A folder beside the roster, named after it, unless one is chosen already.
    if (outputEdit_->text().isEmpty()) {
        const QFileInfo roster(*chosen);
        // completeBaseName drops only the last suffix: "group.1.csv" gives a folder "group.1" in
        // the roster's own directory.
        outputEdit_->setText(QDir::toNativeSeparators(roster.dir().filePath(roster.completeBaseName())));
    }
}

void GroupTab::ChooseOutputFolder() {
    const auto chosen = dialogs_.AskFolder(window(), tr("Папка для заданий"), outputEdit_->text());
    if (chosen) outputEdit_->setText(QDir::toNativeSeparators(*chosen));
}

void GroupTab::StartBatch() {
    // One batch at a time: a second job would replace the pointer to the first, and CancelBatch
    // and ConfirmClose could no longer reach it.
    if (job_) return;
    if (rosterEdit_->text().isEmpty()) {
        dialogs_.ShowMessage(window(), ApplicationTitle(), tr("Укажите файл списка группы."));
        rosterEdit_->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (outputEdit_->text().isEmpty()) {
        dialogs_.ShowMessage(window(), ApplicationTitle(), tr("Укажите папку для заданий."));
        outputEdit_->setFocus(Qt::OtherFocusReason);
        return;
    }
    Roster roster;
    try {
        // The roster is read here, on the window's thread: a large one, or one
        // on a slow network drive, takes a moment.
        const WaitCursor waiting;
        roster = ReadRosterFile(FileSystemPath(rosterEdit_->text()));
    } catch (const RosterError& error) {
        // Only an error of the roster itself gets this status; other exceptions pass straight on.
        // The table and the bar still show the batch before.
        statusLabel_->setText(tr("Список группы не прочитан: %1").arg(QString::fromUtf8(error.what())));
        throw;
    }
    // The class's settings serve the cells the roster leaves empty: a value
    // there that fails a check would fail every row that takes it.
    const TaskFields classFields = ReadTaskFields(classView_);
    ShowClassSettings();
    // Checked before the question about the folder and before the model is changed, so a refusal
    // leaves the earlier batch's table in view.
    if (const auto fault = FindClassSettingsFault(roster.rows, classFields)) {
        dialogs_.ShowMessage(window(), ApplicationTitle(),
                             WindowTextOfEngine(fault->check.message) + QLatin1Char('\n') +
                                 tr("Это значение с вкладки «Исходные данные» получают пустые ячейки списка "
                                    "(строк: %1). Исправьте его там или заполните эти ячейки в списке.")
                                     .arg(fault->rows));
        // Passes on which field failed, because the field itself is on another tab.
        emit ClassFieldRefused(fault->check.field);
        return;
    }
    // An earlier batch's answer key, or the mark of one that did not finish:
    // its students who are not in this roster lose their folders.
    const QDir output(outputEdit_->text());
    // The question is put only if the folder holds earlier tasks, and a "no" ends the start before
    // anything is written or shown.
    if (batch::HoldsEarlierTasks(FileSystemPath(outputEdit_->text())) &&
        !dialogs_.AskYesNo(window(), ApplicationTitle(),
                           tr("В папке «%1» уже есть задания группы. Заменить их новыми?")
                               .arg(QDir::toNativeSeparators(output.path())))) {
        return;
    }

    batch::BatchSettings settings;
    // The same values that passed the check above go to the batch; they are not read from the
    // input tab a second time.
    settings.classFields = classFields;
    settings.decimalSeparator = classView_.DecimalSeparator();
    statusLabel_->setText(tr("Студентов в списке: %1 (%2, разделитель %3).")
                              .arg(QString::number(roster.rows.size()),
                                   WindowTextOfEngine(std::string(RosterEncodingName(roster.encoding))),
                                   SeparatorName(roster.separator)) +
                          QLatin1Char(' ') + IdentifierText(roster));
    // Kept for OnFinished, which writes a new status text when the roster has long been moved into
    // the job.
    identifierText_ = IdentifierText(roster);
    rosterWarning_ = BlankEndsWarning(roster);
    if (!rosterWarning_.isEmpty()) statusLabel_->setText(statusLabel_->text() + QLatin1Char(' ') + rosterWarning_);
    // The rows have to exist before the job starts, because StudentsDone names its students by
    // their position in them.
    model_->StartRows(roster, settings.decimalSeparator);
    // A new batch shows its first rows from their names on, wherever the
    // last one was scrolled to.
    table_->scrollToTop();
    table_->horizontalScrollBar()->setValue(0);
    table_->resizeColumnsToContents();
    progress_->setRange(0, static_cast<int>(roster.rows.size()));
    progress_->setValue(0);
    progress_->setTextVisible(true);
    // Lets the first written student of this batch fit the columns again.
    columnsFitted_ = false;

    // The roster is moved away here, so whatever reads it has to stand above this line. The job
    // gets the tab as its parent and runs on copies of the paths and settings, not on the widgets.
    job_ = new BatchJob(std::move(roster), FileSystemPath(outputEdit_->text()), std::move(settings), this);
    // The end of a batch can come by three different signals, and each must reach EndJob or the
    // tab would stay locked. They are connected before Start, so that none can be missed.
    connect(job_, &BatchJob::StudentsDone, this, &GroupTab::OnStudentsDone);
    connect(job_, &BatchJob::Finished, this, &GroupTab::OnFinished);
    connect(job_, &BatchJob::Failed, this, &GroupTab::OnFailed);
    connect(job_, &BatchJob::FolderBusy, this, &GroupTab::OnFolderBusy);
    ShowRunning(true);
    job_->Start();
}

void GroupTab::CancelBatch() {
    if (!job_) return;
    // This only asks the batch to stop. job_ stays set, and the tab stays locked, until the job
    // reports its end and OnFinished replaces the status set below.
    job_->Cancel();
    cancelButton_->setEnabled(false);
    statusLabel_->setText(tr("Отмена…"));
}

// The result says whether the window may close: at once when no batch is on, otherwise only if the
// user agrees to cancel it.
bool GroupTab::ConfirmClose() {
    if (!job_) return true;
    if (!dialogs_.AskYesNo(window(), ApplicationTitle(),
                           tr("Идёт создание заданий группы. Отменить его и закрыть окно?"))) {
        return false;
    }
    // The batch stops at its next student, with what is done in place and no
    // answer key (the folder's mark says it is not whole); then the window
    // may close.
    job_->Cancel();
    job_->Wait();
    return true;
}

void GroupTab::ShowRunning(bool running) {
    // The casts give the list a single element type, which it needs because the members are
    // pointers to different widget classes.
    for (QWidget* control :
         {static_cast<QWidget*>(rosterEdit_), static_cast<QWidget*>(rosterButton_), static_cast<QWidget*>(outputEdit_),
          static_cast<QWidget*>(outputButton_), static_cast<QWidget*>(startButton_)}) {
        // The locked folder field keeps naming the folder the job was given, and OnFolderBusy
        // relies on that when it reads the field again.
        control->setEnabled(!running);
    }
    cancelButton_->setEnabled(running);
    // The key that the answers are graded against is being written.
    grading_->setEnabled(!running);
}

// The total is left unnamed because StartBatch has already set the bar's maximum from the roster.
void GroupTab::OnStudentsDone(const std::vector<std::pair<std::size_t, batch::StudentAnswer>>& answers,
                              std::size_t done, std::size_t) {
    bool anyWritten = false;
    for (const auto& [row, answer] : answers) {
        // Here row is the position in the roster counted from 0, not the rowNumber that messages
        // show.
        model_->SetAnswer(row, answer);
        // One written student in the report is enough, wherever it stands among failed ones.
        anyWritten = anyWritten || answer.Ok();
    }
    progress_->setValue(static_cast<int>(done));
    // The columns take the width of the first written student's folder and
    // figures (a failed row has neither); later ones are alike, and the end
    // of the batch fits them once more.
    if (!columnsFitted_ && anyWritten) {
        table_->resizeColumnsToContents();
        columnsFitted_ = true;
    }
}

void GroupTab::OnFinished(const batch::BatchResult& result) {
    // The result has an entry for each row, with those never reached marked as cancelled, so its
    // size is the whole roster.
    const std::size_t total = result.answers.size();
    // After a cancel the status counts the rows done, as the bar does.
    const auto done =
        static_cast<std::size_t>(std::count_if(result.answers.begin(), result.answers.end(),
                                               [](const batch::StudentAnswer& answer) { return !answer.Cancelled(); }));
    // With 30 rows, a cancel after 12 and one of those failed, the text gives 12 of 30 rows and 11
    // written.
    QString text = result.cancelled ? tr("Создание заданий отменено после %1 из %2 строк; задания созданы: %3.")
                                          .arg(done)
                                          .arg(total)
                                          .arg(result.written)
                                    : tr("Задания созданы: %1 из %2.").arg(result.written).arg(total);
    if (result.cancelled) progress_->setValue(static_cast<int>(done));
    std::vector<int> failed;
    for (const auto& answer : result.answers) {
        // A cancelled row must be ruled out by name, or each row the batch never reached would be
        // listed as an error.
        if (!answer.Ok() && !answer.Cancelled()) failed.push_back(answer.rowNumber);
    }
    if (!failed.empty()) text += QLatin1Char(' ') + tr("Строки с ошибками: %1.").arg(RowNumbers::Text(failed));
    if (!result.removedFolders.empty()) {
        text +=
            QLatin1Char(' ') + tr("Удалены папки прежних студентов: %1.").arg(RowNumbers::Names(result.removedFolders));
    }
    if (!result.keptFolders.empty()) {
        text += QLatin1Char(' ') + tr("Из папок прежних студентов удалены списки, другие файлы оставлены: %1.")
                                       .arg(RowNumbers::Names(result.keptFolders));
    }
    // Each of these folders has a reason of its own, so each gets its own sentence instead of a
    // place in a joint list.
    for (const batch::StaleFolder& stale : result.staleFolders) {
        text += QLatin1Char(' ') + tr("Прежние списки в папке «%1» не удалены (%2): их не описывает ключ ответов.")
                                       .arg(QString::fromStdString(stale.folder), QString::fromStdString(stale.reason));
    }
    // The identifier's column is named only along with a written key, as it is the key that the
    // grading later takes it from.
    if (result.keyWritten) {
        text +=
            QLatin1Char(' ') + tr("Ключ ответов: %1.").arg(AnswerKeyFileList()) + QLatin1Char(' ') + identifierText_;
    }
    // An error gives its reason; no key and no error means that the batch did not get as far as
    // writing one.
    if (result.keyError) {
        text += QLatin1Char(' ') + tr("Ключ ответов не записан: %1").arg(QString::fromStdString(*result.keyError));
    } else if (!result.keyWritten) {
        text += QLatin1Char(' ') + tr("Ключ ответов не записан: создание заданий не закончено.");
    }
    // The new text replaces the one from the start, so the warning about blanks is added again to
    // remain in view.
    if (!rosterWarning_.isEmpty()) text += QLatin1Char(' ') + rosterWarning_;
    statusLabel_->setText(text);
    // Rows the batch never reached show as cancelled too.
    for (std::size_t row = 0; row < total; ++row) {
        // Rows already reported keep what they show; the result and the model count rows alike, so
        // one index serves both.
        if (!model_->IsDone(row)) model_->SetAnswer(row, result.answers[row]);
    }
    table_->resizeColumnsToContents();
    EndJob();
}

void GroupTab::OnFailed(const QString& message) {
    statusLabel_->setText(tr("Задания не созданы: %1").arg(message));
    // The job is given up before the box opens, so the tab is already unlocked and BatchRunning
    // already false while the user reads the message.
    EndJob();
    dialogs_.ShowError(window(), ApplicationTitle(), ErrorDisplayText(message));
}

void GroupTab::OnFolderBusy() {
    // Taken before EndJob unlocks the field, so that the status and the message name the same
    // folder.
    const QString folder = QDir::toNativeSeparators(outputEdit_->text());
    statusLabel_->setText(tr("Задания не созданы: папку «%1» заполняет другой запуск.").arg(folder));
    EndJob();
    dialogs_.ShowMessage(window(), ApplicationTitle(),
                         tr("В папку «%1» сейчас пишет другой запуск Merivo (окно или merivo-cli). Дождитесь, пока он "
                            "закончит, или выберите другую папку.")
                             .arg(folder));
}

void GroupTab::EndJob() {
    // EndJob runs inside a slot called by this very job's signal, so the job must outlive the
    // call; deleteLater leaves the deletion to the event loop. Clearing job_ at once lets a new
    // batch start even if the old object is still waiting to be deleted.
    job_->deleteLater();
    job_ = nullptr;
    ShowRunning(false);
}

}  // namespace merivo::ui
