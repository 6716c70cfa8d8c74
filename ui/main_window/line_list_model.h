#pragma once

// The rows of a value list of the results tab: the text of the list split at
// its line breaks, one row a line, the last row being what follows the last
// line break (empty after a run, as in a text box whose last line is empty).
// The list's text is its rows joined by line breaks.
//
// A run appends up to millions of lines. They are kept as the run made them,
// their UTF-8 texts in a few large blocks, and a row becomes a text of the
// window only when it is shown, copied or saved. The rows the user changes
// are kept beside them, so that an edit costs what it changes. Every edit can
// be undone and redone; emptying the list forgets that history.

#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

#include <QAbstractListModel>
#include <QString>
#include <QStringList>

#include "merivo/line_texts.h"

namespace merivo::ui {

class LineListModel final : public QAbstractListModel {
    Q_OBJECT

public:
    // The first lines appended after emptying wait for this many to come
    // before the view learns of them; after that, for as many as the list
    // shows already, so that a view, which lays out all its rows whenever
    // rows come, does so a few dozen times in a run, not once every batch.
    static constexpr std::size_t kFirstBatchLines = 4096;

    explicit LineListModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // A run's side: empty the list (one empty row), and append lines, each
    // the same as typing its text and a line break at the end of the list.
    // Appended lines are held back until a batch is full or Flush is called.
    void Clear();
    void Append(std::string_view line);
    void Append(const LineTexts& lines);
    // Shows the lines held back; whether there were any.
    bool Flush();

    // The rows' texts, joined by line breaks ("\n").
    QString Text() const;
    QString RowText(int row) const;
    // The texts of the rows in [first, last], joined by line breaks.
    QString RowsText(int first, int last) const;
    int LastRow() const { return rowCount() - 1; }

    // The user's edits, each one step of the history.
    // Puts `text` in the place of the rows [first, first + count): its
    // lines become rows. A line break that ends `text` ends its last row,
    // unless the rows replaced reach to the end of the list, where the text
    // goes in as it is (so that the list's text then ends as `text` does).
    // An empty `text` leaves one empty row.
    void ReplaceRows(int first, int count, const QString& text);
    // Removes the rows [first, first + count). Rows removed up to the end of
    // the list leave an empty last row, as a text box emptied from the start
    // of a line to its end does.
    void RemoveRows(int first, int count);
    // Removes several blocks of rows ([first, last] each, in any order) in
    // one step of the history.
    void RemoveRowBlocks(std::vector<std::pair<int, int>> blocks);
    // The whole text replaced, as a text box's setPlainText.
    void SetText(const QString& text);
    bool CanUndo() const { return !undo_.empty(); }
    bool CanRedo() const { return !redo_.empty(); }
    void Undo();
    void Redo();

signals:
    void UndoAvailable(bool available);
    void RedoAvailable(bool available);

private:
    // Rows [first, first + count) of the run's lines, or of `typed`.
    struct Piece {
        std::size_t first = 0;
        std::size_t count = 0;
        std::shared_ptr<const QStringList> typed;  // none: the run's lines
    };
    using Pieces = std::vector<Piece>;
    // An edit: `replaced` goes in the place of the rows [first, first +
    // count). A step of the history is one or more edits, made in their
    // order.
    struct Edit {
        std::size_t first = 0;
        std::size_t count = 0;
        Pieces replaced;
    };
    using Step = std::vector<Edit>;

    static Pieces TypedRows(QStringList rows);
    static std::size_t RowsOf(const Pieces& pieces);
    QString PieceRowText(const Piece& piece, std::size_t offset) const;
    // The piece that holds `row` and the row's place in it.
    std::pair<std::size_t, std::size_t> Find(std::size_t row) const;
    void SplitAt(std::size_t row);
    void UpdateStarts();
    // Puts `with` in the place of rows [first, first + count), telling the
    // views; returns the pieces that stood there.
    Pieces Replace(std::size_t first, std::size_t count, Pieces with);
    // Makes the edit, and returns the edit that takes it back.
    Edit Apply(std::size_t first, std::size_t count, Pieces with);
    // Makes the step's edits, and returns the step that takes them back.
    Step Perform(Step step);
    // Takes the last step of `from` back (undoing or redoing it) and keeps
    // what takes that back in `to`.
    void Retrace(std::vector<Step>& from, std::vector<Step>& to);
    void RecordUserStep(Step step);
    Pieces RemovedRowsReplacement(std::size_t first, std::size_t count) const;
    void ShowHeldBack();

    LineTexts runLines_;
    std::size_t shownRunLines_ = 0;  // of runLines_; the rest are held back
    Pieces pieces_;
    std::vector<std::size_t> starts_;  // the first row of each piece
    std::vector<Step> undo_;
    std::vector<Step> redo_;
};

// The rows of a text: split at its line breaks (CR LF, LF, CR and the
// paragraph separator, as a text box splits pasted text into lines).
QStringList RowsOfText(const QString& text);

}  // namespace merivo::ui
