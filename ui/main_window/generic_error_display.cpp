/*
 * Turns the exception now being handled into one error box. It rethrows that exception to sort it
 * by type, so it must be called while a catch block is active; otherwise the bare throw ends the
 * program.
 */
#include "merivo/ui/main_window/generic_error_display.h"

#include <exception>

#include <QString>

#include "application_title.h"
#include "merivo/task_error.h"
#include "merivo/ui/main_window/window_dialogs.h"
#include "merivo/ui/translations/window_language.h"

namespace merivo::ui {

void ShowCurrentFailure(WindowDialogs& dialogs, QWidget* parent) {
    QString message;
    try {
        throw;
    } catch (const ExplainedFailure& error) {
        message = ErrorDisplayText(WindowTextOfEngine(error.what())) + QLatin1Char('\n') + error.Explanation();
    } catch (const TaskError& error) {
        // A message with a pattern is put together from the pattern and its values; one without is
        // taken as it stands.
        message = error.Pattern().empty() ? WindowTextOfEngine(error.what())
                                          : WindowTextOfEngine(error.Pattern(), error.Values());
    } catch (const std::exception& error) {
        message = WindowTextOfEngine(error.what());
    } catch (...) {
        // A failure without a text of its own shows an empty message.
    }
    dialogs.ShowError(parent, ApplicationTitle(), ErrorDisplayText(message));
}

}  // namespace merivo::ui
