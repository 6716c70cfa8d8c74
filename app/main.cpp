// The window program: the application object, the main window Form1, the
// hidden chart window Form2 and the message loop.

#include <exception>
#include <iostream>
#include <optional>

#include <QApplication>

#include "application_setup.h"
#include "merivo/app/display_check.h"
#include "merivo/app/platform_start_guard.h"
#include "merivo/app/program_options.h"
#include "merivo/ui/chart_window/control_chart_window.h"
#include "merivo/ui/main_window/generic_error_display.h"
#include "merivo/ui/main_window/main_window.h"
#include "merivo/ui/main_window/window_dialogs.h"

namespace {

using merivo::ui::ShowingFailures;
using merivo::ui::TheSystemDialogs;

// The main window's handlers show their own failures. Whatever else an event
// handler throws stops here, is shown by the generic error display, and the
// program goes on; an exception must not unwind through Qt's event loop.
class Application final : public QApplication {
public:
    using QApplication::QApplication;

    bool notify(QObject* receiver, QEvent* event) override {
        bool handled = false;
        ShowingFailures(TheSystemDialogs(), nullptr, [&] { handled = QApplication::notify(receiver, event); });
        return handled;
    }
};

}  // namespace

int main(int argc, char* argv[]) {
    const merivo::ProgramRequest request = merivo::ReadProgramRequest(argc, argv);
    if (request.answer) {
        std::cout << *request.answer << std::flush;
        return 0;
    }
    if (request.usageError) {
        std::cerr << *request.usageError << std::flush;
        return 2;
    }
    if (!merivo::DisplayAvailable()) {
        std::cout << merivo::NoDisplayNotice(merivo::CliPathFor("/proc/self/exe")) << std::flush;
        // A start that was to be checked did not happen.
        return request.checkStart ? 1 : 0;
    }
    int status = 0;
    // Qt reads options of its own from the arguments it is given; the
    // program's command line is the program's, so Qt is given its name only.
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    try {
        std::optional<merivo::PlatformStartGuard> guard(
            std::in_place, merivo::UnreachableDisplayNotice(merivo::CliPathFor("/proc/self/exe")));
        Application application(qtArgc, qtArgv);
        guard.reset();
        merivo::PrepareApplication();
        ShowingFailures(TheSystemDialogs(), nullptr, [&] {
            merivo::ui::TForm1 form1(TheSystemDialogs());
            // Created at start as the original program does; it stays hidden and
            // nothing uses it. Each run opens a chart window of its own.
            merivo::ui::TForm2 form2;
            form2.hide();
            form1.show();
            if (request.checkStart) {
                status = merivo::CheckStart(form1) ? 0 : 1;
                return;
            }
            QApplication::exec();
        });
    } catch (const std::exception& error) {
        // Without an application object there is no message box to show it in.
        std::cerr << "merivo: " << error.what() << '\n';
    } catch (...) {
        std::cerr << "merivo: unknown error\n";
    }
    return status;
}
