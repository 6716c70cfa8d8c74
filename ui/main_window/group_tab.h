#pragma once

#include <memory>

#include <QWidget>

#include "merivo/batch/class_batch.h"

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableView;

namespace merivo {
class TaskView;
}

namespace merivo::ui {

class AnswerKeyModel;
class BatchJob;
class GradingPanel;
class WindowDialogs;

// The tab "Группа": a whole class at once. The user picks the class roster
// and a folder; "Создать задания" gives every student of the roster the data
// set the input tab gives for that name, the cells the roster leaves empty
// taken from the input tab's fields as they are at the press. The batch runs
// off the user-interface thread; the progress bar counts students and the
// answer key fills in below as they are done, failed rows marked. Below it,
// "Проверить ответы" grades the students' answers against the key.
class GroupTab final : public QWidget {
    Q_OBJECT

public:
    // `classView` gives the class's settings and the decimal separator: the
    // main window's fields, read when a batch starts.
    GroupTab(WindowDialogs& dialogs, const TaskView& classView, QWidget* parent = nullptr);
    ~GroupTab() override;

    bool BatchRunning() const;
    // Before the window closes: true when no batch runs, or when the user
    // chose to cancel the running one (which has then ended).
    bool ConfirmClose();

    // The handlers.
    void ChooseRoster();
    void ChooseOutputFolder();
    void StartBatch();
    void CancelBatch();

signals:
    // A value of the input tab that the empty cells would take fails its
    // check; the window shows the field.
    void ClassFieldRefused(merivo::InputField field);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ShowClassSettings();
    void BuildControls();
    void ShowRunning(bool running);
    void OnStudentsDone(const std::vector<std::pair<std::size_t, batch::StudentAnswer>>& answers, std::size_t done,
                        std::size_t total);
    void OnFinished(const batch::BatchResult& result);
    void OnFailed(const QString& message);
    void OnFolderBusy();
    void EndJob();

    WindowDialogs& dialogs_;
    const TaskView& classView_;
    BatchJob* job_ = nullptr;  // while a batch runs
    AnswerKeyModel* model_ = nullptr;
    bool columnsFitted_ = false;
    QString identifierText_;  // which column of the batch's roster the grade book knows the students by

    QLineEdit* rosterEdit_ = nullptr;
    QPushButton* rosterButton_ = nullptr;
    QLineEdit* outputEdit_ = nullptr;
    QPushButton* outputButton_ = nullptr;
    QPushButton* startButton_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QLabel* statusLabel_ = nullptr;
    QLabel* classSettings_ = nullptr;
    QString rosterWarning_;  // of the roster the last batch read
    QTableView* table_ = nullptr;
    GradingPanel* grading_ = nullptr;
};

}  // namespace merivo::ui
