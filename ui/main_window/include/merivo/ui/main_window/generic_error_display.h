#pragma once

// The generic error display: every failure that no part of the program
// handles itself ends in one modal error message, captioned with the
// application's title, holding the failure's text with its closing full stop
// (ErrorDisplayText), or no text for a failure that is no std::exception.

#include <utility>

class QWidget;

namespace merivo::ui {

class WindowDialogs;

// Shows the failure being handled; call it only inside a catch block.
void ShowCurrentFailure(WindowDialogs& dialogs, QWidget* parent);

// Runs the handler; whatever it throws goes to the generic error display.
template <typename Handler>
void ShowingFailures(WindowDialogs& dialogs, QWidget* parent, Handler&& handler) {
    try {
        std::forward<Handler>(handler)();
    } catch (...) {
        ShowCurrentFailure(dialogs, parent);
    }
}

}  // namespace merivo::ui
