#include <unistd.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <clocale>

#include "merivo/cli/cli_run.h"
#include "merivo/usable_cpus.h"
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

void SetUpMemoryForThreads() {
#if defined(__GLIBC__)
    mallopt(M_ARENA_MAX, static_cast<int>(std::max(2u, UsableCpuCount())));
#endif
}

bool StandardErrorIsTerminal() { return isatty(STDERR_FILENO) == 1; }

bool StandardInputIsTerminal() { return isatty(STDIN_FILENO) == 1; }

}  // namespace merivo::cli
