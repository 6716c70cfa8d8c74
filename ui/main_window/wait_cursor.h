#pragma once

#include <QGuiApplication>

namespace merivo::ui {

// The busy cursor for as long as it lives: for work on the window's thread
// that takes a moment (a large file, or one on a slow network drive).
class WaitCursor {
public:
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

}  // namespace merivo::ui
