#pragma once

#include <functional>

#include <QGroupBox>

#include "merivo/batch/answer_key.h"
#include "merivo/grading/class_grades.h"
#include "merivo/grading/grade_files.h"
#include "merivo/grading/grading_rule.h"

class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace merivo {
class TaskView;
}

namespace merivo::ui {

class GradesModel;
class WindowDialogs;

// The part "Проверить ответы" of the tab "Группа": the students' answers
// file, the tolerance for the mean and the variance, the points of each
// answer, and "Проверить", which grades the answers against the answer key in
// the tab's folder for the tasks, writes the grade files beside the key and
// shows every student's grade and what could not be matched.
class GradingPanel final : public QGroupBox {
    Q_OBJECT

public:
    // `keyFolder` gives the folder of the answer key when "Проверить" is
    // pressed; `classView` the decimal separator of the grades.
    GradingPanel(WindowDialogs& dialogs, const TaskView& classView, std::function<QString()> keyFolder,
                 QWidget* parent = nullptr);

    // The handlers.
    void ChooseAnswers();
    void ChooseToleranceKind(int index);
    void Grade();

private:
    void BuildControls();
    // The rule the controls give, or nothing after telling the user what is wrong.
    std::optional<grading::GradingRule> RuleOfControls();
    // Who was graded and who not, and the files written, for the status line.
    static QString GradingSummary(const grading::ClassGrades& grades, const batch::AnswerKey& key,
                                  const grading::WrittenGradeFiles& files);

    WindowDialogs& dialogs_;
    const TaskView& classView_;
    std::function<QString()> keyFolder_;
    GradesModel* model_ = nullptr;

    QLineEdit* answersEdit_ = nullptr;
    QPushButton* answersButton_ = nullptr;
    QComboBox* toleranceKind_ = nullptr;
    QLineEdit* toleranceEdit_ = nullptr;
    QDoubleSpinBox* defectsPoints_ = nullptr;
    QDoubleSpinBox* meanPoints_ = nullptr;
    QDoubleSpinBox* variancePoints_ = nullptr;
    QPushButton* gradeButton_ = nullptr;
    QLabel* statusLabel_ = nullptr;
    QTableView* table_ = nullptr;
};

}  // namespace merivo::ui
