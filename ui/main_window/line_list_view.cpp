/*
 * Shows the line list and turns keys, menu commands and row editors into edits of its model.
 * Commands work on the selection merged into blocks of rows, or on the current row where no single
 * block is given, and then set the current row anew. Each editor the delegate reports is
 * remembered and connected, so that the cursor can be placed in it and its requests to move to
 * another row are carried out. Committing notes whether the last row has grown a new one after it,
 * and the closing that follows uses that note to go on typing there.
 */
#include "line_list_view.h"

#include <algorithm>

#include <QClipboard>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>

#include "line_list_delegate.h"
#include "line_list_model.h"

namespace merivo::ui {
namespace {

// The commands of the context menu carry the captions of Qt's own text
// boxes, in the window's language as Qt's translations give them: the
// menu reads as the text box's did.
constexpr const char* kTextBoxContext = "QWidgetTextControl";

// The caption is the untranslated source text, which serves as the key for looking up the
// translation when the menu is built.
struct TextBoxCommand {
    const char* caption;
    QKeySequence::StandardKey key;
};

constexpr TextBoxCommand kUndo{"&Undo", QKeySequence::Undo};
constexpr TextBoxCommand kRedo{"&Redo", QKeySequence::Redo};
constexpr TextBoxCommand kCut{"Cu&t", QKeySequence::Cut};
constexpr TextBoxCommand kCopy{"&Copy", QKeySequence::Copy};
constexpr TextBoxCommand kPaste{"&Paste", QKeySequence::Paste};
constexpr TextBoxCommand kDelete{"Delete", QKeySequence::Delete};
constexpr TextBoxCommand kSelectAll{"Select All", QKeySequence::SelectAll};

// The keypad modifier is ignored because Enter on the number pad carries it; with Shift, Ctrl or
// Alt the key is not plain.
bool IsPlainKey(const QKeyEvent* event, Qt::Key key) {
    return event->key() == key && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

}  // namespace

LineListView::LineListView(QWidget* parent)
    : QListView(parent), lines_(new LineListModel(this)), delegate_(new LineListDelegate(this)) {
    setModel(lines_);
    setItemDelegate(delegate_);
    // Every row is one line high: the view places a row without asking for
    // the size of the rows before it.
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    // With AnyKeyPressed the base class may open an editor on a key it is given, so keyPressEvent
    // has to pick out the command keys first.
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    // Tab moves the focus on to the next widget instead of going through the rows.
    setTabKeyNavigation(false);
    // The first row stands below a margin, as a text box's first line does;
    // the margin has the rows' ground.
    setViewportMargins(0, LineListDelegate::kTextIndent, 0, 0);
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
    // Editors opened by a double click or by typing come through here too, not only those that
    // EditRow opens.
    connect(delegate_, &LineListDelegate::EditorCreated, this, &LineListView::ConnectEditor);
}

QString LineListView::PlainText() const { return lines_->Text(); }

// The selection's ranges come in no set order and can touch each other. Blocks (5, 7), (0, 2) and
// (3, 4) are sorted and joined into the single block (0, 7). PasteClipboard relies on this to tell
// one block from several, and RemoveRowBlocks needs blocks that do not overlap.
std::vector<std::pair<int, int>> LineListView::SelectedBlocks() const {
    std::vector<std::pair<int, int>> blocks;
    for (const QItemSelectionRange& range : selectionModel()->selection()) {
        if (range.isValid()) blocks.emplace_back(range.top(), range.bottom());
    }
    std::sort(blocks.begin(), blocks.end());
    std::vector<std::pair<int, int>> merged;
    for (const auto& block : blocks) {
        if (!merged.empty() && block.first <= merged.back().second + 1) {
            merged.back().second = std::max(merged.back().second, block.second);
        } else {
            merged.push_back(block);
        }
    }
    return merged;
}

// Blocks apart from each other are joined by one line break, as if their rows were neighbours. No
// break follows the last row.
QString LineListView::SelectedText() const {
    QString text;
    bool first = true;
    for (const auto& [top, bottom] : SelectedBlocks()) {
        if (!first) text += QLatin1Char('\n');
        first = false;
        text += lines_->RowsText(top, bottom);
    }
    return text;
}

void LineListView::CopySelection() {
    // With nothing selected the clipboard keeps what it holds, instead of being given an empty
    // text.
    if (!selectionModel()->hasSelection()) return;
    QGuiApplication::clipboard()->setText(SelectedText());
}

void LineListView::CutSelection() {
    // The copy must come first, as the texts are read from the rows about to be removed.
    CopySelection();
    DeleteSelection();
}

void LineListView::PasteClipboard() {
    const QString text = QGuiApplication::clipboard()->text();
    if (text.isEmpty()) return;
    const std::vector<std::pair<int, int>> blocks = SelectedBlocks();
    // Several separate blocks are left as they are, like no selection at all: the text then goes
    // in before the current row.
    if (blocks.size() == 1) {
        // In the place of the selected rows.
        lines_->ReplaceRows(blocks.front().first, blocks.front().second - blocks.front().first + 1, text);
        GoToRow(blocks.front().first);
        return;
    }
    // Before the current row.
    const int row = currentIndex().isValid() ? currentIndex().row() : lines_->LastRow();
    // A count of 0 replaces nothing. Without a current row the text goes in before the last row,
    // which stays at the end.
    lines_->ReplaceRows(row, 0, text);
    GoToRow(row);
}

void LineListView::DeleteSelection() {
    const std::vector<std::pair<int, int>> blocks = SelectedBlocks();
    if (blocks.empty()) return;
    lines_->RemoveRowBlocks(blocks);
    // The blocks are sorted, so this is the topmost removed row, and the only one whose number the
    // removal of the others does not shift. The rows that followed it have moved up to it.
    GoToRow(std::min(blocks.front().first, lines_->LastRow()));
}

void LineListView::InsertEmptyRow() {
    const int row = currentIndex().isValid() ? currentIndex().row() : lines_->LastRow();
    // An empty text still makes one row, so this inserts an empty row and moves the current one
    // down by one.
    lines_->ReplaceRows(row, 0, QString());
    EditRow(row, 0);
}

// Takes rows outside the list, such as -1 from a step up out of the first row, and goes to the
// nearest one there is.
void LineListView::GoToRow(int row) { setCurrentIndex(lines_->index(std::clamp(row, 0, lines_->LastRow()))); }

void LineListView::EditRow(int row, int cursor) {
    GoToRow(row);
    // Cleared first, so that a pointer found after edit() can only be an editor that ConnectEditor
    // stored during this call.
    newestEditor_ = nullptr;
    edit(currentIndex());
    if (newestEditor_ == nullptr) return;
    // A view selects the whole text of a new editor; here the cursor goes
    // where the user's keys left it, as in a text box.
    newestEditor_->deselect();
    newestEditor_->setCursorPosition(cursor);
}

void LineListView::ConnectEditor(RowEditor* editor) {
    newestEditor_ = editor;
    connect(editor, &RowEditor::MoveRequested, this,
            [this, editor](int step, int cursor) { MoveEditing(editor, step, cursor); });
}

// The row is read before the editor is closed. Committing comes before the step because it can add
// the row to go to: with text typed into the empty last row 4, the commit creates row 5, and a
// step of 1 then edits it.
void LineListView::MoveEditing(RowEditor* editor, int step, int cursor) {
    const int row = editor->Row().row();
    commitData(editor);
    QListView::closeEditor(editor, QAbstractItemDelegate::NoHint);
    EditRow(row + step, cursor);
}

void LineListView::commitData(QWidget* editor) {
    auto* rowEditor = qobject_cast<RowEditor*>(editor);
    const int row = rowEditor != nullptr ? rowEditor->Row().row() : -1;
    const int rowsBefore = lines_->rowCount();
    QListView::commitData(editor);
    // With 5 rows, a commit from row 4 that leaves 6 rows stores 4. Another kind of editor gives
    // row -1, which never matches since the list has at least one row.
    newLastRowAfter_ = row == rowsBefore - 1 && lines_->rowCount() > rowsBefore ? row : -1;
}

void LineListView::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
    // Taken and cleared before anything else, so that the note serves one closing only and does
    // not carry over to the editor opened below.
    const int typedRow = newLastRowAfter_;
    newLastRowAfter_ = -1;
    QListView::closeEditor(editor, hint);
    // Enter on what was typed into the empty last row goes on to the new
    // empty row after it, so that values are typed one below the other.
    if (hint == QAbstractItemDelegate::SubmitModelCache && typedRow >= 0) EditRow(typedRow + 1, 0);
}

void LineListView::keyPressEvent(QKeyEvent* event) {
    // The editor's keys (and those it leaves, Enter among them) are the editor's.
    if (state() == QAbstractItemView::EditingState) {
        QListView::keyPressEvent(event);
        return;
    }
    // Has to be caught before the base class sees it, which would copy the text of the current row
    // alone.
    if (event->matches(QKeySequence::Copy)) {
        CopySelection();
    } else if (event->matches(QKeySequence::Cut)) {
        CutSelection();
    } else if (event->matches(QKeySequence::Paste)) {
        PasteClipboard();
    } else if (event->matches(QKeySequence::Delete) || IsPlainKey(event, Qt::Key_Backspace)) {
        DeleteSelection();
    } else if (event->matches(QKeySequence::Undo)) {
        lines_->Undo();
    } else if (event->matches(QKeySequence::Redo)) {
        lines_->Redo();
    } else if (IsPlainKey(event, Qt::Key_Insert)) {
        InsertEmptyRow();
    } else if ((IsPlainKey(event, Qt::Key_Return) || IsPlainKey(event, Qt::Key_Enter)) && currentIndex().isValid()) {
        // The cursor goes to the end of the row's text, given as its length.
        EditRow(currentIndex().row(), static_cast<int>(lines_->RowText(currentIndex().row()).size()));
    } else {
        QListView::keyPressEvent(event);
        return;
    }
    // Marks the key as used, so that it does not travel on to the parent widget. Keys passed to
    // the base class return earlier and keep its decision.
    event->accept();
}

void LineListView::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    const bool selected = selectionModel()->hasSelection();
    // The shortcuts set here only show the keys in the menu; with the menu closed, keyPressEvent
    // carries the commands out. The enabled state is fixed when the menu opens.
    const auto add = [&menu](const TextBoxCommand& command, bool enabled, auto&& run) {
        QAction* action = menu.addAction(QCoreApplication::translate(kTextBoxContext, command.caption));
        action->setShortcut(command.key);
        action->setShortcutVisibleInContextMenu(true);
        action->setEnabled(enabled);
        connect(action, &QAction::triggered, &menu, run);
    };
    add(kUndo, lines_->CanUndo(), [this] { lines_->Undo(); });
    add(kRedo, lines_->CanRedo(), [this] { lines_->Redo(); });
    menu.addSeparator();
    add(kCut, selected, [this] { CutSelection(); });
    add(kCopy, selected, [this] { CopySelection(); });
    add(kPaste, !QGuiApplication::clipboard()->text().isEmpty(), [this] { PasteClipboard(); });
    add(kDelete, selected, [this] { DeleteSelection(); });
    menu.addSeparator();
    add(kSelectAll, true, [this] { selectAll(); });
    QAction* insert = menu.addAction(tr("Вставить пусту&ю строку"));
    insert->setShortcut(Qt::Key_Insert);
    insert->setShortcutVisibleInContextMenu(true);
    connect(insert, &QAction::triggered, this, &LineListView::InsertEmptyRow);
    // Blocks until the menu is closed, which lets the menu and its actions live on the stack.
    menu.exec(event->globalPos());
}

}  // namespace merivo::ui
