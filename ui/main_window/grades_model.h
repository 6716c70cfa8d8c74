#pragma once

#include <optional>

#include <QAbstractTableModel>
#include <QColor>

#include "merivo/grading/class_grades.h"

namespace merivo::ui {

// A class's grades as a table: one row per student of the answer key, in its
// order: the row, the names, the points (or why there are none), the
// identifier and the feedback. A student without a grade is shown in grey, one
// whose answers came more than once on a red ground.
class GradesModel final : public QAbstractTableModel {
    Q_OBJECT

public:
    using QAbstractTableModel::QAbstractTableModel;

    // `identifierColumn` heads the identifier's column: the key's column, or
    // nothing when the key has none. `separator` writes the points.
    void SetGrades(grading::ClassGrades grades, std::optional<QString> identifierColumn, const QString& separator);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QString CellText(const grading::StudentGrade& grade, int column) const;

    grading::ClassGrades grades_;
    std::optional<QString> identifierColumn_;
    QString separator_ = QStringLiteral(".");
};

}  // namespace merivo::ui
