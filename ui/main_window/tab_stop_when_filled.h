#pragma once

class QAbstractItemView;

namespace merivo::ui {

// The view is a stop of the Tab key only while its model has rows: an empty
// table would show no focus.
void TabStopOnlyWhenFilled(QAbstractItemView* view);

}  // namespace merivo::ui
