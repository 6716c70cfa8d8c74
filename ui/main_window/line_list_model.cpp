/*
 * Keeps a text as rows without copying the lines a run appends: the rows are a sequence of pieces,
 * each a range of the run's lines or of a shared list of typed rows. Appended lines gather unseen
 * until a batch is large enough, then go in at the end, outside the history. A user's edit goes
 * through Replace, which cuts the pieces at the edges of the range, swaps those between and hands
 * back the old ones for undo. Row lookups rest on starts_, so it must be rebuilt after each change
 * of the pieces. The list has at least one row at all times.
 */
#include "line_list_model.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace merivo::ui {
namespace {

// Tests the same characters that RowsOfText splits at, so true means that the last row it gives is
// empty.
bool EndsWithLineBreak(const QString& text) {
    if (text.isEmpty()) return false;
    const QChar last = text.back();
    return last == u'\n' || last == u'\r' || last == QChar::ParagraphSeparator;
}

}  // namespace

// Gives one row more than there are line breaks, so the result is never empty: an empty text gives
// one empty row, and "a\r\nb\n" gives "a", "b" and an empty row.
QStringList RowsOfText(const QString& text) {
    QStringList rows;
    qsizetype begin = 0;
    const qsizetype length = text.size();
    for (qsizetype i = 0; i < length; ++i) {
        const QChar c = text[i];
        if (c != u'\n' && c != u'\r' && c != QChar::ParagraphSeparator) continue;
        rows.append(text.mid(begin, i - begin));
        // CR LF is one break: without this skip the LF would end a second, empty row.
        if (c == u'\r' && i + 1 < length && text[i + 1] == u'\n') ++i;
        begin = i + 1;
    }
    rows.append(text.mid(begin));
    return rows;
}

// Starts with one empty row, because ShowHeldBack subtracts one from the unsigned row count and
// needs a last row to work on.
LineListModel::LineListModel(QObject* parent) : QAbstractListModel(parent) {
    pieces_ = TypedRows({QString()});
    UpdateStarts();
}

int LineListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(RowsOf(pieces_));
}

QVariant LineListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    if (role == Qt::DisplayRole || role == Qt::EditRole) return RowText(index.row());
    return {};
}

// An unchanged text returns false before any edit is made, so committing an editor without a
// change adds no step to the history and keeps the redo steps.
bool LineListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !index.isValid() || index.row() >= rowCount()) return false;
    const QString text = value.toString();
    const QString before = RowText(index.row());
    if (text == before) return false;
    // What is typed into the empty last row, after the last line break,
    // becomes a line of its own, and a new empty row follows it.
    if (index.row() == LastRow() && before.isEmpty() && !RowsOfText(text).constLast().isEmpty()) {
        // Typing "x" gives the rows "x" and an empty one. The replaced row is the last of the
        // list, so ReplaceRows keeps the empty row that the added break makes.
        ReplaceRows(index.row(), 1, text + QLatin1Char('\n'));
    } else {
        ReplaceRows(index.row(), 1, text);
    }
    return true;
}

Qt::ItemFlags LineListModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable | Qt::ItemNeverHasChildren;
}

void LineListModel::Clear() {
    beginResetModel();
    // A new buffer, not an emptied one: the lines of a large run give their
    // memory back.
    runLines_ = LineTexts();
    shownRunLines_ = 0;
    pieces_ = TypedRows({QString()});
    UpdateStarts();
    // The pieces in the history refer to the run's lines by number, and those lines are gone now.
    undo_.clear();
    redo_.clear();
    endResetModel();
    emit UndoAvailable(false);
    emit RedoAvailable(false);
}

// Lines wait until there are 4096 of them or as many as the rows shown, whichever is more. After
// Clear the list has 1 row, so the first batch is 4096 lines; the list then has 4097 rows, and the
// next batch waits for 4097 lines.
void LineListModel::Append(std::string_view line) {
    runLines_.Append(line);
    if (runLines_.Size() - shownRunLines_ >= std::max(kFirstBatchLines, RowsOf(pieces_))) ShowHeldBack();
}

void LineListModel::Append(const LineTexts& lines) {
    runLines_.Append(lines);
    if (runLines_.Size() - shownRunLines_ >= std::max(kFirstBatchLines, RowsOf(pieces_))) ShowHeldBack();
}

bool LineListModel::Flush() {
    // ShowHeldBack needs at least one line: it computes a range of new rows from the count, and
    // may read the first line held back.
    if (runLines_.Size() == shownRunLines_) return false;
    ShowHeldBack();
    return true;
}

void LineListModel::ShowHeldBack() {
    const std::size_t first = shownRunLines_;
    const std::size_t count = runLines_.Size() - first;
    shownRunLines_ = runLines_.Size();
    const std::size_t last = RowsOf(pieces_) - 1;
    // Makes the last row a piece of its own, since both branches below take the last piece to be
    // just that row.
    SplitAt(last);
    const QString lastText = RowText(static_cast<int>(last));
    const auto rowAt = [](std::size_t row) { return static_cast<int>(row); };

    if (lastText.isEmpty()) {
        // The usual case: the lines go in before the empty last row, as a
        // continuation of the run's lines before them.
        beginInsertRows(QModelIndex(), rowAt(last), rowAt(last + count - 1));
        Piece* before = pieces_.size() >= 2 ? &pieces_[pieces_.size() - 2] : nullptr;
        // Lines that follow on from the piece before only lengthen it: {0, 4096} and a batch of
        // 4097 lines from 4096 on become {0, 8193}. This keeps the number of pieces small over a
        // long run.
        if (before != nullptr && !before->typed && before->first + before->count == first) {
            before->count += count;
        } else {
            pieces_.insert(pieces_.end() - 1, Piece{first, count, nullptr});
        }
        UpdateStarts();
        endInsertRows();
        return;
    }
    // The last row holds text: the first line continues it, as text typed
    // at the end of a text box does.
    beginInsertRows(QModelIndex(), rowAt(last + 1), rowAt(last + count));
    // With "ab" in the last row and the lines "c" and "d", the rows become "abc", "d" and an empty
    // one: two rows more, as announced above. The joined row is stored as typed, since no single
    // line of the run holds its text.
    pieces_.pop_back();
    pieces_.push_back(TypedRows({lastText + QString::fromUtf8(runLines_[first])}).front());
    if (count > 1) pieces_.push_back(Piece{first + 1, count - 1, nullptr});
    pieces_.push_back(TypedRows({QString()}).front());
    UpdateStarts();
    endInsertRows();
    // The joined row keeps its number, so the inserted rows alone would not tell the views that
    // its text has changed.
    emit dataChanged(index(rowAt(last)), index(rowAt(last)));
}

// Lines still held back are not part of this text; Flush must come first if they are wanted.
QString LineListModel::Text() const { return RowsText(0, LastRow()); }

QString LineListModel::RowText(int row) const {
    const auto [piece, offset] = Find(static_cast<std::size_t>(row));
    return PieceRowText(pieces_[piece], offset);
}

// The offset counts from the start of the piece, so piece.first has to be added to reach the place
// in the typed list or in the run's lines.
QString LineListModel::PieceRowText(const Piece& piece, std::size_t offset) const {
    if (piece.typed) return (*piece.typed)[static_cast<qsizetype>(piece.first) + static_cast<qsizetype>(offset)];
    const std::string_view line = runLines_[piece.first + offset];
    return QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size()));
}

QString LineListModel::RowsText(int first, int last) const {
    QString text;
    if (first > last) return text;
    const auto begin = static_cast<std::size_t>(first);
    const auto end = static_cast<std::size_t>(last) + 1;
    bool firstRow = true;
    const auto addRow = [&](QStringView row) {
        if (!firstRow) text += QLatin1Char('\n');
        firstRow = false;
        text += row;
    };
    // Only the first piece is entered at an offset; the ones after it are read from their start,
    // until one begins at or past the end of the range.
    for (auto [piece, offset] = Find(begin); piece < pieces_.size() && starts_[piece] + offset < end;
         ++piece, offset = 0) {
        const Piece& at = pieces_[piece];
        const std::size_t from = at.first + offset;
        const std::size_t to = at.first + std::min(at.count, end - starts_[piece]);
        if (at.typed) {
            for (std::size_t k = from; k < to; ++k) addRow((*at.typed)[static_cast<qsizetype>(k)]);
            continue;
        }
        // The run's lines stand one after the other in blocks: a block's
        // lines converted at once keep their places when every byte is one
        // character.
        for (std::size_t k = from; k < to;) {
            const std::size_t blockEnd = std::min(to, (k / LineTexts::kBlockLines + 1) * LineTexts::kBlockLines);
            const char* const bytes = runLines_[k].data();
            const std::string_view lastLine = runLines_[blockEnd - 1];
            const auto size = static_cast<qsizetype>(lastLine.data() + lastLine.size() - bytes);
            const QString converted = QString::fromUtf8(bytes, size);
            for (; k < blockEnd; ++k) {
                // A character of several bytes makes the converted text shorter than its bytes, so
                // byte offsets no longer give places in it. Each line of such a block is then
                // converted by itself.
                if (converted.size() != size) {
                    addRow(PieceRowText(at, k - at.first));
                    continue;
                }
                const std::string_view line = runLines_[k];
                addRow(QStringView(converted).mid(line.data() - bytes, static_cast<qsizetype>(line.size())));
            }
        }
    }
    return text;
}

// "a\nb\n" put over a row in the middle gives two rows, "a" and "b", because the empty row after
// the last break is dropped. Over the last row the same text gives three, the empty one included.
// With a count of 0 nothing is replaced and the rows go in before `first`.
void LineListModel::ReplaceRows(int first, int count, const QString& text) {
    const auto at = static_cast<std::size_t>(first);
    const auto replaced = static_cast<std::size_t>(count);
    QStringList rows = RowsOfText(text);
    // Rows followed by others keep them on rows of their own.
    if (at + replaced < RowsOf(pieces_) && rows.size() > 1 && EndsWithLineBreak(text)) rows.removeLast();
    RecordUserStep({Apply(at, replaced, TypedRows(std::move(rows)))});
}

LineListModel::Pieces LineListModel::RemovedRowsReplacement(std::size_t first, std::size_t count) const {
    // Rows removed up to the end leave the empty last row that a text
    // emptied from there on ends with.
    return first + count == RowsOf(pieces_) ? TypedRows({QString()}) : Pieces();
}

void LineListModel::RemoveRows(int first, int count) {
    const auto at = static_cast<std::size_t>(first);
    const auto removed = static_cast<std::size_t>(count);
    RecordUserStep({Apply(at, removed, RemovedRowsReplacement(at, removed))});
}

void LineListModel::RemoveRowBlocks(std::vector<std::pair<int, int>> blocks) {
    // From the bottom up, so that the rows of the blocks still to remove keep their numbers.
    std::sort(blocks.begin(), blocks.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    Step step;
    for (const auto& [first, last] : blocks) {
        const auto at = static_cast<std::size_t>(first);
        const auto removed = static_cast<std::size_t>(last) - static_cast<std::size_t>(first) + 1;
        // The edits that undo the step run in the reverse order. With the blocks [2, 3] and [6,
        // 7], rows 6 and 7 go first; undoing puts rows back at 2 first, after which 6 is again the
        // right place for the others. The blocks must not overlap.
        step.insert(step.begin(), Apply(at, removed, RemovedRowsReplacement(at, removed)));
    }
    if (!step.empty()) RecordUserStep(std::move(step));
}

void LineListModel::SetText(const QString& text) { ReplaceRows(0, rowCount(), text); }

void LineListModel::Undo() { Retrace(undo_, redo_); }

void LineListModel::Redo() { Retrace(redo_, undo_); }

// Undo and redo are the same move between two stacks. Unlike RecordUserStep this leaves the other
// steps of both stacks in place.
void LineListModel::Retrace(std::vector<Step>& from, std::vector<Step>& to) {
    if (from.empty()) return;
    Step step = std::move(from.back());
    from.pop_back();
    to.push_back(Perform(std::move(step)));
    emit UndoAvailable(CanUndo());
    emit RedoAvailable(CanRedo());
}

// The inverse covers the rows that now stand there: replacing 2 rows at 10 with 5 returns an edit
// that replaces 5 rows at 10 with the old 2. The new count is taken before `with` is moved away.
LineListModel::Edit LineListModel::Apply(std::size_t first, std::size_t count, Pieces with) {
    const std::size_t newRows = RowsOf(with);
    return Edit{first, newRows, Replace(first, count, std::move(with))};
}

LineListModel::Step LineListModel::Perform(Step step) {
    Step inverse;
    for (Edit& edit : step) inverse.insert(inverse.begin(), Apply(edit.first, edit.count, std::move(edit.replaced)));
    return inverse;
}

void LineListModel::RecordUserStep(Step step) {
    undo_.push_back(std::move(step));
    // A new edit changes the rows that the undone steps were recorded against, so they can no
    // longer be redone.
    redo_.clear();
    emit UndoAvailable(true);
    emit RedoAvailable(false);
}

LineListModel::Pieces LineListModel::TypedRows(QStringList rows) {
    if (rows.isEmpty()) return {};
    // Read before the move below empties the list. No rows give no piece, so that a piece never
    // has a count of zero.
    const auto count = static_cast<std::size_t>(rows.size());
    return {Piece{0, count, std::make_shared<const QStringList>(std::move(rows))}};
}

std::size_t LineListModel::RowsOf(const Pieces& pieces) {
    std::size_t rows = 0;
    for (const Piece& piece : pieces) rows += piece.count;
    return rows;
}

// Finds the first piece that starts after the row and steps back one. With starts 0, 4096 and
// 4100, row 4098 lies in piece 1 at offset 2. The row must exist.
std::pair<std::size_t, std::size_t> LineListModel::Find(std::size_t row) const {
    const auto after = std::upper_bound(starts_.begin(), starts_.end(), row);
    const auto piece = static_cast<std::size_t>(std::distance(starts_.begin(), after)) - 1;
    return {piece, row - starts_[piece]};
}

void LineListModel::SplitAt(std::size_t row) {
    if (row >= RowsOf(pieces_)) return;
    const auto [piece, offset] = Find(row);
    if (offset == 0) return;
    Piece& whole = pieces_[piece];
    // Copied before the count is cut and before the insertion, which can move the pieces and leave
    // `whole` dangling. A piece {100, 10} cut at offset 4 becomes {100, 4} and {104, 6}; typed
    // pieces go on sharing one list.
    const Piece tail{whole.first + offset, whole.count - offset, whole.typed};
    whole.count = offset;
    pieces_.insert(pieces_.begin() + static_cast<std::ptrdiff_t>(piece) + 1, tail);
    UpdateStarts();
}

void LineListModel::UpdateStarts() {
    starts_.resize(pieces_.size());
    std::size_t row = 0;
    for (std::size_t i = 0; i < pieces_.size(); ++i) {
        starts_[i] = row;
        row += pieces_[i].count;
    }
}

LineListModel::Pieces LineListModel::Replace(std::size_t first, std::size_t count, Pieces with) {
    SplitAt(first);
    SplitAt(first + count);
    const auto pieceAt = [this](std::size_t row) {
        return static_cast<std::ptrdiff_t>(std::lower_bound(starts_.begin(), starts_.end(), row) - starts_.begin());
    };
    // Looked up only after both cuts, since each cut can add a piece. Both rows now start a piece,
    // or are the end of the list, so the search finds exact borders.
    const std::ptrdiff_t begin = pieceAt(first);
    const std::ptrdiff_t end = pieceAt(first + count);
    // Copies ranges and shared pointers, not the texts, so the cost depends on the number of
    // pieces and not on the rows.
    Pieces replaced(pieces_.begin() + begin, pieces_.begin() + end);
    const std::size_t newRows = RowsOf(with);
    const auto rowAt = [](std::size_t row) { return static_cast<int>(row); };

    // The rows both sides have in common change in their places (the views
    // keep their places, selections and editors there); the rest are rows
    // that come or go after them.
    const std::size_t common = std::min(count, newRows);
    // Must run between the begin and end calls of the model, as views may read the rows as soon as
    // the end call is made.
    const auto exchange = [&] {
        pieces_.erase(pieces_.begin() + begin, pieces_.begin() + end);
        pieces_.insert(pieces_.begin() + begin, with.begin(), with.end());
        UpdateStarts();
    };
    if (newRows > count) {
        // Putting 5 rows in the place of 2 at row 10 announces rows 12 to 14 as new, and rows 10
        // and 11 as changed further down.
        beginInsertRows(QModelIndex(), rowAt(first + count), rowAt(first + newRows - 1));
        exchange();
        endInsertRows();
    } else if (newRows < count) {
        beginRemoveRows(QModelIndex(), rowAt(first + newRows), rowAt(first + count - 1));
        exchange();
        endRemoveRows();
    } else {
        exchange();
    }
    if (common > 0) emit dataChanged(index(rowAt(first)), index(rowAt(first + common - 1)));
    return replaced;
}

}  // namespace merivo::ui
