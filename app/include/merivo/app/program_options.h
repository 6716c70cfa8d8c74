#pragma once

#include <optional>
#include <string>

namespace merivo {

// What the command line asks of the window program. Qt's own options
// (-platform, -style, -reverse and the like) are not among them: the
// program's command line is its own, and Qt takes its settings from the
// environment (QT_QPA_PLATFORM, QT_SCALE_FACTOR, ...).
struct ProgramRequest {
    // Printed instead of opening the window: the version for --version, a
    // short usage for --help.
    std::optional<std::string> answer;
    // --check-start: open the window, draw it, close it and end, so that an
    // installation can be checked without a person at the screen.
    bool checkStart = false;
    // An argument the program does not know: a line saying so, for standard
    // error, and the program ends with status 2.
    std::optional<std::string> usageError;
};

ProgramRequest ReadProgramRequest(int argc, const char* const* argv);

}  // namespace merivo
