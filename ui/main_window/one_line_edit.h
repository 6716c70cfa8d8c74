#pragma once

#include <QClipboard>
#include <QLineEdit>
#include <QString>

namespace merivo::ui {

// The part of `text` that a one-line field takes: everything up to its first
// line break (CR, LF, CR LF, vertical tab, form feed, NEL, U+2028, U+2029),
// without the control characters (tab among them) in that part, in Unicode
// normalisation form C, as the run reads the names.
QString OneLineText(const QString& text);

// An edit field that holds exactly what it shows: one line, no control
// characters. Pasted or dropped text is cut at its first line break, as in
// one-line fields on every desktop, and control characters, typed or pasted,
// are left out; a paste can be undone like any other edit. Text that a
// program sets is held to the same rule. Alt and a key types nothing: it is a
// menu's letter or nothing.
class OneLineEdit final : public QLineEdit {
    Q_OBJECT

public:
    explicit OneLineEdit(QWidget* parent = nullptr);

    // Inserts the clipboard's text at the cursor, replacing the selection, as
    // the paste command does, cut to one line.
    void PasteOneLine(QClipboard::Mode mode = QClipboard::Clipboard);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
};

}  // namespace merivo::ui
