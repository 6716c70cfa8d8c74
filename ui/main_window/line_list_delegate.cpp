#include "line_list_delegate.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QStyle>

namespace merivo::ui {

RowEditor::RowEditor(const QModelIndex& row, QWidget* parent) : QLineEdit(parent), row_(row) {
    // Without a frame a line edit's text stands two pixels from its left
    // edge, where the row draws it (LineListDelegate::kTextIndent).
    setFrame(false);
}

void RowEditor::keyPressEvent(QKeyEvent* event) {
    if ((event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) {
            emit MoveRequested(event->key() == Qt::Key_Up ? -1 : 1, cursorPosition());
            return;
        }
    }
    QLineEdit::keyPressEvent(event);
}

void LineListDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const QWidget* view = option.widget;
    const QPalette::ColorGroup group = !(option.state & QStyle::State_Enabled) ? QPalette::Disabled
                                       : (option.state & QStyle::State_Active) ? QPalette::Active
                                                                               : QPalette::Inactive;
    const bool selected = (option.state & QStyle::State_Selected) != 0;
    if (selected) painter->fillRect(option.rect, option.palette.brush(group, QPalette::Highlight));

    const QRect textRect = option.rect.adjusted(kTextIndent, 0, 0, 0);
    // A line longer than the list is wide ends in an ellipsis; it is saved whole.
    const QString text =
        option.fontMetrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, textRect.width());
    painter->setPen(option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
    painter->setFont(option.font);
    painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);

    if ((option.state & QStyle::State_HasFocus) != 0) {
        QStyleOptionFocusRect focus;
        focus.QStyleOption::operator=(option);
        focus.backgroundColor = option.palette.color(group, selected ? QPalette::Highlight : QPalette::Base);
        QStyle* style = view != nullptr ? view->style() : QApplication::style();
        style->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, view);
    }
}

QSize LineListDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    // One line of the list's font, as a text box's lines stand one below the other.
    return {option.rect.width(), option.fontMetrics.lineSpacing()};
}

QWidget* LineListDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const {
    auto* editor = new RowEditor(index, parent);
    emit EditorCreated(editor);
    return editor;
}

void LineListDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                            const QModelIndex&) const {
    editor->setGeometry(option.rect);
}

}  // namespace merivo::ui
