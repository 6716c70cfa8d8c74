#pragma once

#include <istream>
#include <ostream>
#include <string>

namespace merivo::cli {

inline constexpr int kExitSuccess = 0;
inline constexpr int kExitRunFailed = 1;
inline constexpr int kExitBadInput = 2;  // a usage error or a failed input check

// The whole command line: parses the options, runs the task (or the class of
// --roster) and reports. `localeSeparator` is the decimal separator used when
// none is given; `errIsTerminal` lets a class's progress show on `err`;
// `terminal`, when standard input and error are a terminal, is where the user
// answers the question before a class's earlier tasks are replaced.
int RunCli(int argc, const char* const* argv, const std::string& localeSeparator, std::ostream& out, std::ostream& err,
           bool errIsTerminal = false, std::istream* terminal = nullptr);

// The first character of the C library's current numeric locale's decimal
// point, or a full stop.
std::string LocaleDecimalSeparator();

}  // namespace merivo::cli
