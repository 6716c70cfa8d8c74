#pragma once

// What the program takes from the system when it starts: its arguments as
// UTF-8 texts and the decimal separator of the user's regional settings. One
// file per system implements it.

#include <string>
#include <vector>

namespace merivo::cli {

// The arguments, the program's name first, each as UTF-8. On Linux they are
// argv as it is; on Windows they are read from the UTF-16 command line, since
// argv holds them in the ANSI code page, where a Cyrillic name may not fit.
std::vector<std::string> ProgramArguments(int argc, char** argv);

// The decimal separator to use when none is given, as UTF-8: on Linux the
// numeric locale's (LC_NUMERIC, LC_ALL, LANG), on Windows the one chosen in
// the regional settings. Afterwards the C library's numeric conventions are
// C's, whatever the user's.
std::string SystemDecimalSeparator();

// The memory allocator set for a program of many threads: with glibc, one
// arena per CPU of the affinity mask instead of eight per CPU of the machine. A class's
// batch runs some thirty threads, and each arena keeps the memory of the lists
// its thread last held (a batch of 100 students with 100,000 measurements
// peaked at 164 MB so, 27 MB with two arenas on two CPUs). Elsewhere nothing.
void SetUpMemoryForThreads();

// Whether standard error is a terminal (on Windows, a console), where a
// progress line may be rewritten in place.
bool StandardErrorIsTerminal();

// Whether standard input is a terminal (a console), where the user can answer
// a question.
bool StandardInputIsTerminal();

}  // namespace merivo::cli
