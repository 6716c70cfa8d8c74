#pragma once

// How a value list draws and edits its rows: one line of text a row, where a
// multi-line text box would put it, and a frameless one-line editor in the
// row's place, where Up and Down go on editing the row above or below.

#include <QLineEdit>
#include <QPersistentModelIndex>
#include <QStyledItemDelegate>

namespace merivo::ui {

// The editor of one row.
class RowEditor final : public QLineEdit {
    Q_OBJECT

public:
    RowEditor(const QModelIndex& row, QWidget* parent);

    // The row it edits.
    QModelIndex Row() const { return row_; }

signals:
    // Editing goes on in the row `step` rows away, at the same place in the text.
    void MoveRequested(int step, int cursor);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QPersistentModelIndex row_;
};

class LineListDelegate final : public QStyledItemDelegate {
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The room from the row's left edge to its text, as a text box's
    // document margin; the editor's text stands at the same place.
    static constexpr int kTextIndent = 2;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;

signals:
    // A new editor, for the view to connect.
    void EditorCreated(RowEditor* editor) const;
};

}  // namespace merivo::ui
