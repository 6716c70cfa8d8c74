#include "one_line_edit.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QValidator>

namespace merivo::ui {

namespace {

bool IsLineBreak(QChar c) {
    switch (c.unicode()) {
        case 0x000A:  // LF
        case 0x000B:  // vertical tab
        case 0x000C:  // form feed
        case 0x000D:  // CR
        case 0x0085:  // NEL
        case 0x2028:  // line separator
        case 0x2029:  // paragraph separator
            return true;
        default: return false;
    }
}

bool HoldsForeignCharacters(const QString& text) {
    for (const QChar c : text) {
        if (IsLineBreak(c) || c.category() == QChar::Other_Control) return true;
    }
    return false;
}

// Holds every change of the text to the rule, whatever made it: the text
// before the cursor and the text after it are each cut to one line. An edit
// leaves the cursor just after what it inserted, so of an insertion with a
// line break only its first line stays, and the text that followed the
// insertion stays too.
class OneLineValidator final : public QValidator {
public:
    using QValidator::QValidator;

    State validate(QString& text, int& cursor) const override {
        if (!HoldsForeignCharacters(text)) return Acceptable;
        const QString before = OneLineText(text.left(cursor));
        text = before + OneLineText(text.mid(cursor));
        cursor = static_cast<int>(before.size());
        return Acceptable;
    }
};

}  // namespace

QString OneLineText(const QString& text) {
    QString line;
    line.reserve(text.size());
    for (const QChar c : text) {
        if (IsLineBreak(c)) break;
        if (c.category() != QChar::Other_Control) line += c;
    }
    // Letters pasted as a letter and its mark show as the one letter that
    // the run takes them for.
    return line.normalized(QString::NormalizationForm_C);
}

OneLineEdit::OneLineEdit(QWidget* parent) : QLineEdit(parent) { setValidator(new OneLineValidator(this)); }

// The entry points below clean the text before it goes in, so that the edit
// stays one step of the undo history; the validator alone would have to
// replace the whole text, which empties the history.

void OneLineEdit::PasteOneLine(QClipboard::Mode mode) {
    if (isReadOnly()) return;
    const QString line = OneLineText(QGuiApplication::clipboard()->text(mode));
    if (line.isEmpty() && !hasSelectedText()) return;
    insert(line);
}

void OneLineEdit::keyPressEvent(QKeyEvent* event) {
    // Alt and a letter is a menu's or a control's letter, never text; a
    // letter that none of them takes is left alone. (AltGr, which types
    // characters, is no Alt: Ctrl+Alt on Windows, a group switch on X11.)
    if ((event->modifiers() & Qt::AltModifier) && !(event->modifiers() & Qt::ControlModifier) &&
        !event->text().isEmpty()) {
        event->ignore();
        return;
    }
    if (event->matches(QKeySequence::Paste)) {
        // Ctrl+Shift+Insert pastes the selection on X11, as QLineEdit does.
        const bool selection = event->key() == Qt::Key_Insert &&
                               event->modifiers() == (Qt::ControlModifier | Qt::ShiftModifier) &&
                               QGuiApplication::clipboard()->supportsSelection();
        PasteOneLine(selection ? QClipboard::Selection : QClipboard::Clipboard);
        event->accept();
        return;
    }
    // A key whose text starts with a printable character is typed as a whole;
    // control characters after it are left out.
    const QString typed = event->text();
    if (!isReadOnly() && !typed.isEmpty() && typed.front().isPrint() && HoldsForeignCharacters(typed) &&
        !(event->modifiers() & Qt::ControlModifier)) {
        insert(OneLineText(typed));
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void OneLineEdit::inputMethodEvent(QInputMethodEvent* event) {
    if (event->commitString() == OneLineText(event->commitString())) {
        QLineEdit::inputMethodEvent(event);
        return;
    }
    QInputMethodEvent cleaned(event->preeditString(), event->attributes());
    cleaned.setCommitString(OneLineText(event->commitString()), event->replacementStart(), event->replacementLength());
    QLineEdit::inputMethodEvent(&cleaned);
    event->setAccepted(cleaned.isAccepted());
}

void OneLineEdit::mouseReleaseEvent(QMouseEvent* event) {
    // The middle button pastes the selection where the system has one.
    if (event->button() == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection() && !isReadOnly() &&
        rect().contains(event->position().toPoint())) {
        deselect();
        PasteOneLine(QClipboard::Selection);
        event->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

void OneLineEdit::dropEvent(QDropEvent* event) {
    const QMimeData* data = event->mimeData();
    if (data == nullptr || !data->hasText() ||
        (!HoldsForeignCharacters(data->text()) && data->text() == OneLineText(data->text()))) {
        QLineEdit::dropEvent(event);
        return;
    }
    QMimeData line;
    line.setText(OneLineText(data->text()));
    QDropEvent cleaned(event->position(), event->possibleActions(), &line, event->buttons(), event->modifiers(),
                       event->type());
    cleaned.setDropAction(event->dropAction());
    QLineEdit::dropEvent(&cleaned);
    event->setDropAction(cleaned.dropAction());
    event->setAccepted(cleaned.isAccepted());
}

void OneLineEdit::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* menu = createStandardContextMenu();
    if (menu == nullptr) return;
    // The menu's paste command pastes one line, as Ctrl+V does. It is the
    // action that the standard menu connects to QLineEdit::paste (by name in
    // Qt 6.4, perhaps directly in later versions).
    for (QAction* action : menu->actions()) {
        const bool direct = QObject::disconnect(action, &QAction::triggered, this, &QLineEdit::paste);
        const bool byName = QObject::disconnect(action, SIGNAL(triggered()), this, SLOT(paste()));
        if (direct || byName) connect(action, &QAction::triggered, this, [this] { PasteOneLine(); });
    }
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

}  // namespace merivo::ui
