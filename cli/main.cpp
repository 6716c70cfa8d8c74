#include <iostream>
#include <string>
#include <vector>

#include "merivo/cli/cli_run.h"
#include "merivo/output/signal_stop.h"
#include "merivo/output/standard_output.h"
#include "process_start.h"

int main(int argc, char** argv) {
    merivo::cli::SetUpMemoryForThreads();
    const std::vector<std::string> arguments = merivo::cli::ProgramArguments(argc, argv);
    const std::string separator = merivo::cli::SystemDecimalSeparator();
    std::vector<const char*> pointers;
    pointers.reserve(arguments.size());
    for (const std::string& argument : arguments) pointers.push_back(argument.c_str());
    merivo::output::StandardOutput report;
    const bool errIsTerminal = merivo::cli::StandardErrorIsTerminal();
    std::istream* terminal = errIsTerminal && merivo::cli::StandardInputIsTerminal() ? &std::cin : nullptr;
    int exitCode = merivo::cli::RunCli(static_cast<int>(pointers.size()), pointers.data(), separator, report.Stream(),
                                       std::cerr, errIsTerminal, terminal);
    if (const std::error_code error = report.Close()) {
        std::cerr << "merivo-cli: cannot write the report: " << error.message() << "\n";
        if (exitCode == merivo::cli::kExitSuccess) exitCode = merivo::cli::kExitRunFailed;
    }
    // A signal that stopped a class's batch ends the program now that its report is out.
    merivo::output::EndIfStoppedBySignal();
    return exitCode;
}
