#pragma once

#include <QLocale>

namespace merivo::ui {

// The locale in which both windows show numbers: the user's, with its decimal
// separator when that is one character (otherwise the C locale's full stop),
// and no grouping of the digits, which no number of a run carries.
QLocale NumberLocale();

}  // namespace merivo::ui
