#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "merivo/cli/cli_run.h"

namespace merivo::cli::testing_support {

struct CliResult {
    int exitCode;
    std::string out;
    std::string err;
};

// Runs the command line in-process with the given arguments (without the
// program name) and the locale's decimal separator; `errIsTerminal` as when
// standard error is a terminal, `terminal` as the terminal's input when there
// is one to answer questions.
inline CliResult RunCommandLine(std::vector<std::string> arguments, const std::string& localeSeparator = ".",
                                bool errIsTerminal = false, std::istream* terminal = nullptr) {
    arguments.insert(arguments.begin(), "merivo-cli");
    std::vector<const char*> argv;
    argv.reserve(arguments.size());
    for (const auto& argument : arguments) argv.push_back(argument.c_str());
    std::ostringstream out, err;
    const int code =
        RunCli(static_cast<int>(argv.size()), argv.data(), localeSeparator, out, err, errIsTerminal, terminal);
    return {code, out.str(), err.str()};
}

}  // namespace merivo::cli::testing_support
