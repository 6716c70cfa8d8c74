#include "merivo/app/program_options.h"

#include <string_view>

#include "merivo/version.h"

namespace merivo {

ProgramRequest ReadProgramRequest(int argc, const char* const* argv) {
    ProgramRequest request;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--version") {
            request.answer = std::string("merivo ") + kVersion + "\n";
            break;
        }
        if (argument == "--help" || argument == "-h") {
            request.answer =
                "usage: merivo [--check-start]\n"
                "       merivo --help | --version\n"
                "Opens the window of the task generator. Without a display it prints the command-line call "
                "(merivo-cli) of the task the window starts with; when the display cannot be reached, it says "
                "so, prints that call and exits with status 1.\n"
                "  --check-start  open the window, draw it, close it again and exit (0 if it worked)\n"
                "Qt takes its settings from the environment (QT_QPA_PLATFORM, QT_SCALE_FACTOR, ...), not from "
                "the command line.\n";
            break;
        }
        if (argument == "--check-start") {
            request.checkStart = true;
        } else if (!request.usageError) {
            request.usageError =
                "merivo: unknown argument \"" + std::string(argument) + "\" (merivo --help lists the options)\n";
        }
    }
    if (request.answer) request.usageError.reset();
    return request;
}

}  // namespace merivo
