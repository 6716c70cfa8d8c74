#pragma once

class QAbstractItemModel;
class QLabel;
class QTableView;
class QWidget;

namespace merivo::ui {

// A read-only table of a class's rows (the answer key, the grades): rows
// selected whole, no row headers, one line a row, the columns as wide as
// their headings until it has rows, and a stop of the Tab key only then (an
// empty table would show no focus).
QTableView* MakeResultsTable(QAbstractItemModel* model, const char* objectName, QWidget* parent);

// The line above such a table that says what was done: wrapped, selectable.
QLabel* MakeStatusLabel(const char* objectName, QWidget* parent);

}  // namespace merivo::ui
