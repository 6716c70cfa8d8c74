/*
 * Presents a class's grades as a read-only table. SetGrades swaps in a whole new set, and the
 * view's later questions about cells, colours and headings are answered from that stored set. One
 * list of column numbers ties the texts, the alignment and the headings together, so a new column
 * has to be added to each of the switches on it.
 */
#include "grades_model.h"

#include <QCoreApplication>

#include "answer_key_model.h"

namespace merivo::ui {
namespace {

// The order here is the order on the screen. ColumnCount must stay last, because its value is the
// number of columns told to the view.
enum Column {
    RowColumn,
    SurnameColumn,
    FirstNameColumn,
    PatronymicColumn,
    PointsColumn,
    IdentifierColumn,
    FeedbackColumn,
    ColumnCount
};

QString StatusText(grading::GradeStatus status) {
    switch (status) {
        // A graded student needs no text here, as CellText shows the points instead.
        case grading::GradeStatus::Graded: return {};
        case grading::GradeStatus::NoSubmission: return GradesModel::tr("нет ответов");
        case grading::GradeStatus::SeveralSubmissions: return GradesModel::tr("несколько ответов");
        case grading::GradeStatus::NoKeyFigures: return GradesModel::tr("нет в ключе");
    }
    return {};
}

QString Text(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

void GradesModel::SetGrades(grading::ClassGrades grades, std::optional<QString> identifierColumn,
                            const QString& separator) {
    // The number of rows may change, so views have to drop their indexes; the grades, the heading
    // and the separator are replaced inside one reset and never seen half changed.
    beginResetModel();
    grades_ = std::move(grades);
    identifierColumn_ = std::move(identifierColumn);
    separator_ = separator;
    endResetModel();
}

int GradesModel::rowCount(const QModelIndex& parent) const {
    // A table's cells have no children, so a valid parent gets 0 rows.
    return parent.isValid() ? 0 : static_cast<int>(grades_.students.size());
}

int GradesModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

QString GradesModel::CellText(const grading::StudentGrade& grade, int column) const {
    const std::string separator = separator_.toStdString();
    switch (column) {
        case RowColumn: return QString::number(grade.rowNumber);
        case SurnameColumn: return Text(grade.surname);
        case FirstNameColumn: return Text(grade.firstName);
        case PatronymicColumn: return Text(grade.patronymic);
        case IdentifierColumn: return Text(grade.identifier);
        case PointsColumn:
            if (!grade.Graded()) return StatusText(grade.status);
            // Both figures are held in hundredths of a point, so 250 stands for two and a half
            // points.
            return tr("%1 из %2")
                .arg(Text(grading::PointsText(grade.pointsHundredths, separator)),
                     Text(grading::PointsText(grades_.rule.points.Total(), separator)));
        case FeedbackColumn: return Text(grade.feedback);
        default: return {};
    }
}

QVariant GradesModel::data(const QModelIndex& index, int role) const {
    // The students are indexed without a check below, so an index past the present rows has to be
    // stopped here.
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount()) return {};
    const grading::StudentGrade& grade = grades_.students[static_cast<std::size_t>(index.row())];
    switch (role) {
        case Qt::DisplayRole: return CellText(grade, index.column());
        case Qt::ToolTipRole: return index.column() == FeedbackColumn ? QVariant(Text(grade.feedback)) : QVariant();
        case Qt::BackgroundRole:
            return grade.status == grading::GradeStatus::SeveralSubmissions
                       ? QVariant(AnswerKeyModel::FailedRowColour())
                       : QVariant();
        case Qt::ForegroundRole:
            // Several submissions keep the normal text colour, since the ground already marks
            // them; grey is left for students without answers or without figures in the key.
            return grade.Graded() || grade.status == grading::GradeStatus::SeveralSubmissions
                       ? QVariant()
                       : QVariant(QColor(Qt::darkGray));
        case Qt::TextAlignmentRole:
            return index.column() == RowColumn ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant();
        default: return {};
    }
}

QVariant GradesModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal) return {};
    switch (section) {
        case RowColumn: return tr("Строка");
        case SurnameColumn: return tr("Фамилия");
        case FirstNameColumn: return tr("Имя");
        case PatronymicColumn: return tr("Отчество");
        case IdentifierColumn: return identifierColumn_.value_or(tr("Идентификатор"));
        case PointsColumn: return tr("Баллы");
        case FeedbackColumn: return tr("Отзыв");
        default: return {};
    }
}

}  // namespace merivo::ui
