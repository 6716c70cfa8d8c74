#include "merivo/ui/main_window/line_list.h"

#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>

namespace merivo::ui {

void LineList::Clear() {
    pending_.clear();
    pendingLines_ = 0;
    box_->clear();
}

bool LineList::Append(const QString& line) {
    pending_ += line;
    pending_ += QLatin1Char('\n');
    return ++pendingLines_ >= kBatchLines && Flush();
}

bool LineList::Flush() {
    if (pendingLines_ == 0) return false;
    QTextDocument* document = box_->document();
    // The appended lines are not the user's edits: keep them out of the undo history.
    const bool undo = document->isUndoRedoEnabled();
    document->setUndoRedoEnabled(false);
    QTextCursor cursor(document);
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(pending_);
    document->setUndoRedoEnabled(undo);
    pending_.clear();
    pendingLines_ = 0;
    return true;
}

}  // namespace merivo::ui
