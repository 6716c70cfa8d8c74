#pragma once

#include <cstddef>
#include <vector>

#include <QAbstractTableModel>
#include <QColor>

#include "merivo/batch/answer_key.h"
#include "merivo/roster.h"

namespace merivo::ui {

// The answer key as a table that fills as the batch goes: one row per roster
// row, in roster order, its names from the start, its figures and status once
// the student is done. A failed row is shown on a red ground, its message as
// its tooltip; a row that a cancelled batch did not do, in grey. The roster's
// other columns (identifiers, groups) follow the key's own, as the files have them.
class AnswerKeyModel final : public QAbstractTableModel {
    Q_OBJECT

public:
    using QAbstractTableModel::QAbstractTableModel;

    // The rows of a new batch, none done yet.
    // The figures' texts hold `decimalSeparator`.
    void StartRows(const Roster& roster, const std::string& decimalSeparator);
    void SetAnswer(std::size_t row, const batch::StudentAnswer& answer);

    bool IsDone(std::size_t row) const { return done_.at(row); }
    const batch::StudentAnswer& Answer(std::size_t row) const { return answers_.at(row); }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    static const QColor& FailedRowColour();

private:
    QString CellText(std::size_t row, int column) const;

    std::vector<std::string> otherColumns_;
    std::vector<batch::StudentAnswer> answers_;
    std::vector<bool> done_;
    std::string decimalSeparator_ = ".";
};

}  // namespace merivo::ui
