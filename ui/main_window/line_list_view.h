#pragma once

// A value list of the results tab: the studied or the settled list, one
// value a line, in the window's font, with a vertical scroll bar, as a
// multi-line text box showed them. It shows only the rows in sight, so that a
// list of millions of lines costs what a screenful does.
//
// The user selects rows (a click, Shift and Ctrl with a click or the arrows,
// Ctrl+A for all), copies, cuts, pastes and deletes them, and edits a row in
// its place (a double click, F2, Enter, or typing over it); Insert puts an
// empty row above the current one; Ctrl+Z and Ctrl+Y (or Ctrl+Shift+Z) undo
// and redo. Copying all rows gives the list's whole text, as it is saved.

#include <utility>
#include <vector>

#include <QListView>
#include <QPointer>

namespace merivo::ui {

class LineListModel;
class LineListDelegate;
class RowEditor;

class LineListView final : public QListView {
    Q_OBJECT

public:
    explicit LineListView(QWidget* parent = nullptr);

    LineListModel* Lines() const { return lines_; }
    // The whole text, the rows joined by line breaks ("\n").
    QString PlainText() const;

    // The commands of the keys and of the context menu.
    void CopySelection();
    void CutSelection();
    void PasteClipboard();
    void DeleteSelection();
    void InsertEmptyRow();

    // The selected rows as blocks [first, last], in their order.
    std::vector<std::pair<int, int>> SelectedBlocks() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void commitData(QWidget* editor) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    void ConnectEditor(RowEditor* editor);
    void MoveEditing(RowEditor* editor, int step, int cursor);
    void EditRow(int row, int cursor);
    void GoToRow(int row);
    QString SelectedText() const;

    LineListModel* lines_;
    LineListDelegate* delegate_;
    // Cleared by Qt when the editor goes, also while the view itself is being
    // destroyed and its children with it, when no slot of the view may run.
    QPointer<RowEditor> newestEditor_;
    // The row typed into the empty last row by the last commit, which gave
    // the list a new empty last row; -1 when there is none.
    int newLastRowAfter_ = -1;
};

}  // namespace merivo::ui
