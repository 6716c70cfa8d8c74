/*
 * Grades a file of students' answers against the answer key and shows the outcome. Grade checks
 * the folder, the answers' path and the rule from the controls in that order, then reads the key
 * and the answers, grades them and writes the grade files; only after all of that are the status
 * line and the table filled. The decimal separator of the class view serves the tolerance field,
 * the grading, the files and the table alike. Both buttons run their handlers through
 * ShowingFailures, while a change of the tolerance kind is connected directly.
 */
#include "grading_panel.h"

#include <array>
#include <cmath>
#include <type_traits>
#include <utility>

#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <QTableView>
#include <QVBoxLayout>

#include "application_title.h"
#include "grades_model.h"
#include "merivo/batch/answer_key.h"
#include "merivo/grading/class_grades.h"
#include "merivo/grading/grade_files.h"
#include "merivo/grading/submitted_answers.h"
#include "merivo/task.h"
#include "merivo/ui/main_window/generic_error_display.h"
#include "merivo/ui/main_window/window_dialogs.h"
#include "one_line_edit.h"
#include "results_table.h"
#include "row_numbers.h"
#include "wait_cursor.h"

namespace merivo::ui {
namespace {

// The kinds of tolerance in the order of the list, their option's prefix and
// the amount the field starts with.
struct ToleranceChoice {
    // Only marked for translation in the table below; tr translates it when the list is filled.
    const char* caption;
    // Put before the typed amount to make the text that ParseTolerance reads, such as "rel:1e-5".
    const char* prefix;
    const char* amount;  // with a decimal point, which the field shows as the window's separator
};

// The combo box is filled from this array in order, so its index is also the index here. A further
// kind needs an entry here and a larger array size, but no change to the list.
constexpr std::array<ToleranceChoice, 3> kToleranceChoices = {{
    {QT_TRANSLATE_NOOP("merivo::ui::GradingPanel", "относительный"), "rel:", "1e-5"},
    {QT_TRANSLATE_NOOP("merivo::ui::GradingPanel", "абсолютный"), "abs:", "0.005"},
    {QT_TRANSLATE_NOOP("merivo::ui::GradingPanel", "значащих цифр"), "digits:", "6"},
}};

std::filesystem::path FileSystemPath(const QString& path) { return std::filesystem::path(path.toStdString()); }

QDoubleSpinBox* MakePointsBox(QWidget* parent, const char* name) {
    auto* box = new QDoubleSpinBox(parent);
    box->setObjectName(QLatin1String(name));
    // Zero is allowed, so that an answer may count for nothing; RuleOfControls refuses only all
    // three at zero.
    box->setRange(0, 1000);
    // Two decimals make a value a whole number of hundredths, up to binary rounding: 0.29 times
    // 100 comes out a hair below 29, which llround in Hundredths turns into 29 where a cast would
    // give 28.
    box->setDecimals(2);
    box->setValue(1);
    return box;
}

// Hundredths of a point from the box's value, which holds two decimals.
long long Hundredths(const QDoubleSpinBox* box) { return std::llround(box->value() * 100); }

// Picks the students by status and keeps their order; the template of the same name below takes a
// list that is already picked.
std::vector<int> RowsOf(const grading::ClassGrades& grades, grading::GradeStatus status) {
    std::vector<int> rows;
    for (const grading::StudentGrade& grade : grades.students) {
        if (grade.status == status) rows.push_back(grade.rowNumber);
    }
    return rows;
}

// The rows, in the answers file or the roster, of the things listed.
template <typename Listed>
std::vector<int> RowsOf(const std::vector<Listed>& listed) {
    std::vector<int> rows;
    rows.reserve(listed.size());
    for (const auto& item : listed) {
        // The list may hold the items or pointers to them. The choice falls at compile time, so
        // only the fitting access has to compile for each kind of list; a pointer must not be
        // null.
        if constexpr (std::is_pointer_v<Listed>) rows.push_back(item->rowNumber);
        else rows.push_back(item.rowNumber);
    }
    return rows;
}

}  // namespace

GradingPanel::GradingPanel(WindowDialogs& dialogs, const TaskView& classView, std::function<QString()> keyFolder,
                           QWidget* parent)
    : QGroupBox(tr("Проверить ответы"), parent),
      dialogs_(dialogs),
      classView_(classView),
      keyFolder_(std::move(keyFolder)) {
    setObjectName(QStringLiteral("gradingPanel"));
    BuildControls();
}

// Each widget ends up with this panel as its parent, which deletes it, so the members are plain
// pointers. The signals are connected last, when all the controls that the handlers use exist.
void GradingPanel::BuildControls() {
    auto* layout = new QVBoxLayout(this);
    auto* fields = new QGridLayout;
    layout->addLayout(fields);

    auto* answersLabel = new QLabel(tr("Ответы студентов (CSV)"), this);
    answersEdit_ = new OneLineEdit(this);
    answersEdit_->setObjectName(QStringLiteral("answersEdit"));
    answersLabel->setBuddy(answersEdit_);
    answersButton_ = new QPushButton(tr("Обзор…"), this);
    answersButton_->setObjectName(QStringLiteral("answersButton"));
    fields->addWidget(answersLabel, 0, 0, 1, 2);
    fields->addWidget(answersEdit_, 1, 0);
    fields->addWidget(answersButton_, 1, 1);

    auto* toleranceLabel = new QLabel(tr("Допуск для среднего и дисперсии"), this);
    toleranceKind_ = new QComboBox(this);
    toleranceKind_->setObjectName(QStringLiteral("toleranceKind"));
    for (const ToleranceChoice& choice : kToleranceChoices) toleranceKind_->addItem(tr(choice.caption));
    toleranceLabel->setBuddy(toleranceKind_);
    toleranceEdit_ = new OneLineEdit(this);
    toleranceEdit_->setObjectName(QStringLiteral("toleranceEdit"));
    // Wide enough for the sample amount in the field's own font, with 16 pixels to spare.
    toleranceEdit_->setMaximumWidth(toleranceEdit_->fontMetrics().horizontalAdvance(QStringLiteral("0,0000001")) + 16);
    auto* rule = new QHBoxLayout;
    rule->addWidget(toleranceKind_);
    rule->addWidget(toleranceEdit_);
    rule->addStretch();
    fields->addWidget(toleranceLabel, 2, 0, 1, 2);
    fields->addLayout(rule, 3, 0, 1, 2);

    // The points under their answers' names, so that the part stays as narrow as the tab.
    auto* points = new QGridLayout;
    defectsPoints_ = MakePointsBox(this, "defectsPoints");
    meanPoints_ = MakePointsBox(this, "meanPoints");
    variancePoints_ = MakePointsBox(this, "variancePoints");
    points->addWidget(new QLabel(tr("Баллы:"), this), 1, 0);
    const std::array<std::pair<QString, QDoubleSpinBox*>, 3> answers = {{
        {tr("бракованные"), defectsPoints_},
        {tr("среднее"), meanPoints_},
        {tr("дисперсия"), variancePoints_},
    }};
    for (std::size_t k = 0; k < answers.size(); ++k) {
        auto* label = new QLabel(answers[k].first, this);
        label->setBuddy(answers[k].second);
        // Column 0 belongs to the caption beside the boxes, so answer k goes into column k + 1:
        // the variance, with k = 2, stands in column 3, and the empty column 4 takes up the spare
        // width.
        points->addWidget(label, 0, static_cast<int>(k) + 1);
        points->addWidget(answers[k].second, 1, static_cast<int>(k) + 1);
    }
    points->setColumnStretch(4, 1);
    layout->addLayout(points);

    auto* hint = new QLabel(tr("Бракованные сравниваются с ключом точно. Оценки записываются в папку для заданий: "
                               "grades.csv для журнала Moodle, grades.json и, для Canvas, grades-canvas.csv."),
                            this);
    hint->setWordWrap(true);
    layout->addWidget(hint);

    auto* buttons = new QHBoxLayout;
    gradeButton_ = new QPushButton(tr("Проверить"), this);
    gradeButton_->setObjectName(QStringLiteral("gradeButton"));
    buttons->addWidget(gradeButton_);
    buttons->addStretch();
    layout->addLayout(buttons);

    statusLabel_ = MakeStatusLabel("gradingStatusLabel", this);
    layout->addWidget(statusLabel_);

    model_ = new GradesModel(this);
    table_ = MakeResultsTable(model_, "gradesTable", this);
    layout->addWidget(table_, 1);

    // Adding the first item has already set the list to index 0, but the signal is connected only
    // further down, so the starting amount has to be filled in by this call.
    ChooseToleranceKind(0);
    // Makes a slot from a member function. The member pointer is copied into the lambdas, because
    // the parameter itself is gone by the time the button is clicked.
    const auto handled = [this](void (GradingPanel::*handler)()) {
        return [this, handler] { ShowingFailures(dialogs_, window(), [this, handler] { (this->*handler)(); }); };
    };
    connect(answersButton_, &QPushButton::clicked, this, handled(&GradingPanel::ChooseAnswers));
    connect(gradeButton_, &QPushButton::clicked, this, handled(&GradingPanel::Grade));
    connect(toleranceKind_, &QComboBox::currentIndexChanged, this, &GradingPanel::ChooseToleranceKind);
}

// Builds the status line sentence by sentence: a group without rows adds nothing, while the count
// of graded students and the list of written files are there in every case.
QString GradingPanel::GradingSummary(const grading::ClassGrades& grades, const batch::AnswerKey& key,
                                     const grading::WrittenGradeFiles& files) {
    QString text = tr("Проверено студентов: %1 из %2 (допуск %3).")
                       .arg(grades.GradedCount())
                       .arg(grades.students.size())
                       .arg(QString::fromStdString(grades.rule.tolerance.option));
    const auto add = [&text](const QString& part) { text += QLatin1Char(' ') + part; };
    if (const auto rows = RowsOf(grades, grading::GradeStatus::NoSubmission); !rows.empty())
        add(tr("Без ответов (строки списка): %1.").arg(RowNumbers::Text(rows)));
    if (const auto rows = RowsOf(grades, grading::GradeStatus::SeveralSubmissions); !rows.empty())
        add(tr("С несколькими ответами, не проверены: %1.").arg(RowNumbers::Text(rows)));
    if (const auto rows = RowsOf(grades, grading::GradeStatus::NoKeyFigures); !rows.empty())
        add(tr("Без ответов в ключе: %1.").arg(RowNumbers::Text(rows)));
    // These numbers are rows of the answers file, while those above are rows of the roster, so the
    // same number can stand in both lists and mean different things.
    if (!grades.unmatched.empty()) {
        add(tr("Строки файла ответов, не сопоставленные ни с кем: %1.")
                .arg(RowNumbers::Text(RowsOf(grades.unmatched))));
    }
    const auto identifier = key.IdentifierColumn();
    // The sentence about single students quotes the name of the identifier column, so it can be
    // built only when the key has one; without the column a general sentence takes its place.
    if (!identifier) {
        add(tr("Файл для журнала Moodle не записан: в списке группы нет столбца Email, ID number или Username."));
    } else if (const auto left = grading::NotExportable(grades); !left.empty()) {
        add(tr("Не выгружены в журнал (пустой «%1»): %2.")
                .arg(QString::fromStdString(key.otherColumns[*identifier]), RowNumbers::Text(RowsOf(left))));
    }
    QStringList written;
    for (const std::string& name : files.written) written << QString::fromStdString(name);
    add(tr("Оценки: %1.").arg(written.join(QStringLiteral(", "))));
    return text;
}

void GradingPanel::ChooseAnswers() {
    const auto chosen = dialogs_.AskOpenFileName(window(), tr("Ответы студентов"), answersEdit_->text(),
                                                 tr("Таблицы ответов (*.csv *.txt);;Все файлы (*)"));
    // A cancelled dialog gives no value, and the field keeps its text.
    if (chosen) answersEdit_->setText(QDir::toNativeSeparators(*chosen));
}

void GradingPanel::ChooseToleranceKind(int index) {
    // An emptied choice arrives as -1 and leaves the amount as it was.
    if (index < 0 || index >= static_cast<int>(kToleranceChoices.size())) return;
    QString amount = QString::fromLatin1(kToleranceChoices[static_cast<std::size_t>(index)].amount);
    // With a comma as the separator, "0.005" is shown as "0,005", while "1e-5" and "6" have no
    // point to replace. The new text replaces whatever the user typed for the kind chosen before.
    amount.replace(QLatin1Char('.'), QString::fromStdString(classView_.DecimalSeparator()));
    toleranceEdit_->setText(amount);
}

std::optional<grading::GradingRule> GradingPanel::RuleOfControls() {
    grading::GradingRule rule;
    // With nothing chosen the index is -1, which becomes a huge unsigned number; at() then throws
    // instead of reading outside the array.
    const ToleranceChoice& choice = kToleranceChoices.at(static_cast<std::size_t>(toleranceKind_->currentIndex()));
    // The option's reading takes a decimal point or comma; the field shows the window's separator.
    QString amount = toleranceEdit_->text().trimmed();
    // For the absolute kind and a comma as the separator, "0,005" becomes "0.005" here and
    // "abs:0.005" on the next line.
    amount.replace(QString::fromStdString(classView_.DecimalSeparator()), QStringLiteral("."));
    const auto tolerance = grading::ParseTolerance(choice.prefix + amount.toStdString());
    if (!tolerance) {
        dialogs_.ShowMessage(window(), ApplicationTitle(),
                             tr("Не корректно введён допуск: относительный — число больше 0 и меньше 1 (1e-5), "
                                "абсолютный — число не меньше 0 (0,005), значащих цифр — целое число от 1 до 30."));
        toleranceEdit_->setFocus(Qt::OtherFocusReason);
        return std::nullopt;
    }
    rule.tolerance = *tolerance;
    // The order is defects, mean, variance, as on the panel: 1, 2 and 0.5 points are stored as
    // 100, 200 and 50.
    rule.points.hundredths = {Hundredths(defectsPoints_), Hundredths(meanPoints_), Hundredths(variancePoints_)};
    if (rule.points.Total() == 0) {
        dialogs_.ShowMessage(window(), ApplicationTitle(), tr("Хотя бы один ответ должен давать баллы."));
        defectsPoints_->setFocus(Qt::OtherFocusReason);
        return std::nullopt;
    }
    return rule;
}

void GradingPanel::Grade() {
    // Asked for once and kept, so that the key is read from the same folder as the grades are
    // written to.
    const QString keyFolder = keyFolder_();
    if (keyFolder.isEmpty()) {
        dialogs_.ShowMessage(window(), ApplicationTitle(),
                             tr("Укажите папку для заданий, в которой лежит ключ ответов."));
        return;
    }
    if (answersEdit_->text().isEmpty()) {
        dialogs_.ShowMessage(window(), ApplicationTitle(), tr("Укажите файл ответов студентов."));
        answersEdit_->setFocus(Qt::OtherFocusReason);
        return;
    }
    const auto rule = RuleOfControls();
    // RuleOfControls has already told the user what is wrong, so nothing is added here.
    if (!rule) return;
    const std::string separator = classView_.DecimalSeparator();
    const std::filesystem::path folder = FileSystemPath(keyFolder);
    // Declared outside the try block because the summary and the table need them after it.
    batch::AnswerKey key;
    grading::ClassGrades grades;
    grading::WrittenGradeFiles files;
    try {
        // Lives to the end of the try block; on a failure it is destroyed before the catch block
        // runs.
        const WaitCursor waiting;
        key = batch::ReadAnswerKey(folder);
        grades = grading::GradeClass(key, grading::ReadSubmittedAnswersFile(FileSystemPath(answersEdit_->text())),
                                     *rule, separator);
        files = grading::WriteGradeFiles(folder, grades, key, separator);
    } catch (const std::exception& error) {
        // The reason stays in the status line after the error box is closed, and the rethrow hands
        // the same exception on to ShowingFailures. The model has not been touched yet, so the
        // table keeps the grades it had.
        statusLabel_->setText(tr("Ответы не проверены: %1").arg(QString::fromUtf8(error.what())));
        throw;
    }
    // The summary has to be built before SetGrades, into which the grades are moved.
    statusLabel_->setText(GradingSummary(grades, key, files));
    const auto identifier = key.IdentifierColumn();
    model_->SetGrades(
        std::move(grades),
        identifier ? std::optional<QString>(QString::fromStdString(key.otherColumns[*identifier])) : std::nullopt,
        QString::fromStdString(separator));
    table_->resizeColumnsToContents();
}

}  // namespace merivo::ui
