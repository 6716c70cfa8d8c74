#include <unistd.h>

#if defined(__GLIBC__)
#include <malloc.h>
#include <sched.h>
#endif

#include <algorithm>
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

void SetUpMemoryForThreads() {
#if defined(__GLIBC__)
    // The affinity mask alone, not the cgroups' quota, whose files take a
    // tenth of a millisecond to read: every start pays for this.
    cpu_set_t mask;
    CPU_ZERO(&mask);
    const int cpus = sched_getaffinity(0, sizeof mask, &mask) == 0 ? CPU_COUNT(&mask) : 0;
    mallopt(M_ARENA_MAX, std::max(2, cpus));
#endif
}

bool StandardErrorIsTerminal() { return isatty(STDERR_FILENO) == 1; }

bool StandardInputIsTerminal() { return isatty(STDIN_FILENO) == 1; }

}  // namespace merivo::cli
