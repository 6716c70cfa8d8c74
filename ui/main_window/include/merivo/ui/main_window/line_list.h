#pragma once

#include <QString>

class QPlainTextEdit;

namespace merivo::ui {

// Appends lines to a multi-line text box in batches. A run appends up to
// hundreds of thousands of lines; inserting them one by one would lay out
// and repaint the box for each. Lines wait in a buffer and go into the box
// as one insertion when the buffer is full or when Flush is called.
// The box's text is the lines, each followed by a line break.
class LineList {
public:
    static constexpr int kBatchLines = 4096;

    explicit LineList(QPlainTextEdit* box = nullptr) : box_(box) {}

    // Empties the box and the buffer.
    void Clear();
    // Returns whether the buffer went into the box.
    bool Append(const QString& line);
    // Moves the buffered lines into the box. Returns whether there were any.
    bool Flush();

private:
    QPlainTextEdit* box_;
    QString pending_;
    int pendingLines_ = 0;
};

}  // namespace merivo::ui
