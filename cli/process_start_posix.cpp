#include <unistd.h>

#include <clocale>

#include "merivo/cli/cli_run.h"
#include "process_start.h"

namespace merivo::cli {

std::vector<std::string> ProgramArguments(int argc, char** argv) { return {argv, argv + argc}; }

std::string SystemDecimalSeparator() {
    std::setlocale(LC_ALL, "");
    std::string separator = LocaleDecimalSeparator();
    // Everything else the program prints uses the C conventions.
    std::setlocale(LC_NUMERIC, "C");
    return separator;
}

bool StandardErrorIsTerminal() { return isatty(STDERR_FILENO) == 1; }

}  // namespace merivo::cli
