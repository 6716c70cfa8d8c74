#pragma once

// The control chart window's caption, place and size.

#include <QCoreApplication>
#include <QPoint>
#include <QSize>
#include <QString>

namespace merivo::ui {

// The window's caption, which is also the chart's title; shown in the
// window's language (TForm2::tr).
inline constexpr const char* kControlChartCaption =
    QT_TRANSLATE_NOOP("merivo::ui::TForm2", "Контрольная карта индивидуальных значений");

inline QString ControlChartCaption() { return QCoreApplication::translate("merivo::ui::TForm2", kControlChartCaption); }

// Where the window wants to stand: its frame's top-left corner in screen
// pixels, and the size of its client area (the chart fills all of it).
inline constexpr QPoint kControlChartPosition{-60, 27};
inline constexpr QSize kControlChartClientSize{897, 561};

}  // namespace merivo::ui
