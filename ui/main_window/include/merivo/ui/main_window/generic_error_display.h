#pragma once

// The generic error display: every failure that no part of the program
// handles itself ends in one modal error message, captioned with the
// application's title, holding the failure's text with its closing full stop
// (ErrorDisplayText), or no text for a failure that is no std::exception.

#include <stdexcept>
#include <string>
#include <utility>

#include <QString>

class QWidget;

namespace merivo::ui {

// A failure whose own text (what(), kept as it is) is followed on the next
// line by what happened and why, in the window's language.
class ExplainedFailure : public std::runtime_error {
public:
    ExplainedFailure(const std::string& text, QString explanation)
        : std::runtime_error(text), explanation_(std::move(explanation)) {}

    const QString& Explanation() const { return explanation_; }

private:
    QString explanation_;
};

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
