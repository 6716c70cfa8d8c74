#include "answer_key_model.h"

#include <charconv>
#include <string>
#include <system_error>

#include <QColor>
#include <QCoreApplication>

#include "merivo/ui/translations/window_language.h"

namespace merivo::ui {
namespace {

// A word of the batch's or a message of the engine, in the window's language.
QString WindowText(const std::string& text) {
    QString batchWord = QCoreApplication::translate(batch::kTextContext, text.c_str());
    if (batchWord != QString::fromStdString(text)) return batchWord;
    return WindowTextOfEngine(text);
}

// The shortest text that reads back as the same single-precision value as the
// number text `text` (with `separator` for its decimals), in the same form:
// that separator, a capital E. The text as it is when it is no number.
std::string ShortestSingleText(const std::string& text, const std::string& separator) {
    const std::size_t at = separator.empty() ? std::string::npos : text.find(separator);
    const std::string plain =
        at == std::string::npos ? text : text.substr(0, at) + '.' + text.substr(at + separator.size());
    float value = 0.0f;
    const auto read = std::from_chars(plain.data(), plain.data() + plain.size(), value);
    if (read.ec != std::errc() || read.ptr != plain.data() + plain.size()) return text;
    char shortest[32];
    const auto written = std::to_chars(shortest, shortest + sizeof shortest, value);
    std::string result;
    for (const char* character = shortest; character != written.ptr; ++character) {
        if (*character == '.') result += separator;
        else result += *character == 'e' ? 'E' : *character;
    }
    return result;
}

}  // namespace

void AnswerKeyModel::StartRows(const Roster& roster, const std::string& decimalSeparator) {
    const std::vector<RosterRow>& rows = roster.rows;
    beginResetModel();
    decimalSeparator_ = decimalSeparator;
    otherColumns_ = roster.otherColumns;
    answers_.assign(rows.size(), {});
    done_.assign(rows.size(), false);
    for (std::size_t k = 0; k < rows.size(); ++k) {
        answers_[k].rowNumber = rows[k].rowNumber;
        answers_[k].surname = rows[k].surname;
        answers_[k].firstName = rows[k].firstName;
        answers_[k].patronymic = rows[k].patronymic;
        answers_[k].otherCells = rows[k].otherCells;
    }
    endResetModel();
}

void AnswerKeyModel::SetAnswer(std::size_t row, const batch::StudentAnswer& answer) {
    answers_.at(row) = answer;
    done_.at(row) = true;
    const int at = static_cast<int>(row);
    emit dataChanged(index(at, 0), index(at, columnCount() - 1));
}

int AnswerKeyModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(answers_.size());
}

int AnswerKeyModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(batch::AnswerKeyColumns(otherColumns_).size());
}

const QColor& AnswerKeyModel::FailedRowColour() {
    static const QColor colour(255, 218, 218);
    return colour;
}

QString AnswerKeyModel::CellText(std::size_t row, int column) const {
    const auto at = static_cast<std::size_t>(column);
    const batch::AnswerKeyCellKind kind = batch::AnswerKeyColumns(otherColumns_).at(at).kind;
    // The row, the names and the roster's own cells stand from the start; the
    // rest once the row is done.
    const bool knownAtStart = kind == batch::AnswerKeyCellKind::Known || kind == batch::AnswerKeyCellKind::RosterCell;
    if (!done_[row] && !knownAtStart) return QString();
    const std::string cell = batch::AnswerKeyCells(answers_[row]).at(at);
    switch (kind) {
        // The words in the window's language; the files keep them as written.
        case batch::AnswerKeyCellKind::Word: return WindowText(cell);
        // A limit is a single-precision value: the fifteen digits of its number
        // text say more than it holds (3.29999995231628 for 3.3).
        case batch::AnswerKeyCellKind::Limit:
            return QString::fromStdString(ShortestSingleText(cell, decimalSeparator_));
        default: return QString::fromStdString(cell);
    }
}

QVariant AnswerKeyModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount()) return {};
    const auto row = static_cast<std::size_t>(index.row());
    const bool cancelled = done_[row] && answers_[row].Cancelled();
    const bool failed = done_[row] && !answers_[row].Ok() && !cancelled;
    switch (role) {
        case Qt::DisplayRole: return CellText(row, index.column());
        case Qt::ToolTipRole: return failed || cancelled ? QVariant(WindowText(answers_[row].status)) : QVariant();
        case Qt::BackgroundRole: return failed ? QVariant(FailedRowColour()) : QVariant();
        case Qt::ForegroundRole: return cancelled ? QVariant(QColor(Qt::darkGray)) : QVariant();
        case Qt::TextAlignmentRole:
            return index.column() == 0 ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant();
        default: return {};
    }
}

QVariant AnswerKeyModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0 || section >= columnCount()) return {};
    // The answer key's own column names in the window's language, the roster's as it has them.
    const batch::AnswerKeyColumn column = batch::AnswerKeyColumns(otherColumns_).at(static_cast<std::size_t>(section));
    if (column.kind == batch::AnswerKeyCellKind::RosterCell) return QString::fromStdString(column.name);
    return WindowText(column.name);
}

}  // namespace merivo::ui
