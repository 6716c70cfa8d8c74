// The command line's handling of its arguments, run as far as a task with a
// small count: the input is the arguments, separated by NUL bytes. Whatever
// the arguments, the program ends with one of its exit codes, says why on
// standard error when it fails, and a JSON report is a valid JSON document
// with both lists complete after a successful run.

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli/cli_options.h"
#include "fuzz_check.h"
#include "merivo/cli/cli_run.h"
#include "merivo/number_text.h"

namespace {

using merivo::fuzzing::Require;

// Larger counts only take longer: the reading of the arguments is the same.
constexpr std::int32_t kMaxCount = 100;

std::vector<std::string> ArgumentsOf(std::string_view input) {
    std::vector<std::string> arguments{"merivo-cli"};
    while (!input.empty()) {
        const std::size_t end = input.find('\0');
        arguments.emplace_back(input.substr(0, end));
        if (end == std::string_view::npos) break;
        input.remove_prefix(end + 1);
    }
    return arguments;
}

// Runs that this target leaves out: too large a count, writing files into
// folders named by the input (the grades go into the key's folder unless
// --out names another), and the check of the x87 unit, which compares every
// pool index's cosine below the list's limit and so takes seconds whatever
// the arguments.
bool IsLeftOut(const merivo::cli::CliOptions& options) {
    const auto count = merivo::TryReadWholeNumber(options.task.count);
    return (count && *count > kMaxCount) || options.outDirectory.has_value() || options.gradeKeyFolder.has_value() ||
           options.checkFpu;
}

void CheckJsonReport(const std::string& report, int exitCode, const merivo::cli::CliOptions& options,
                     std::string_view input) {
    if (report.empty()) return;  // the run stopped at an input check
    const auto document = nlohmann::json::parse(report, nullptr, false);
    Require(!document.is_discarded(), "the JSON report is a valid JSON document", input);
    if (exitCode != merivo::cli::kExitSuccess) return;
    const auto count = static_cast<std::size_t>(merivo::ReadWholeNumber(options.task.count));
    Require(document["studied"].size() == count && document["settled"].size() == count,
            "after a successful run both lists hold the count of values", input);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string> arguments = ArgumentsOf(input);
    std::vector<const char*> argv;
    argv.reserve(arguments.size());
    for (const auto& argument : arguments) argv.push_back(argument.c_str());
    const int argc = static_cast<int>(argv.size());

    const auto parsed = merivo::cli::ParseCliOptions(argc, argv.data());
    const auto* options = std::get_if<merivo::cli::CliOptions>(&parsed);
    if (options && IsLeftOut(*options)) return 0;

    std::ostringstream out, err;
    const int exitCode = merivo::cli::RunCli(argc, argv.data(), ".", out, err);
    Require(exitCode == merivo::cli::kExitSuccess || exitCode == merivo::cli::kExitRunFailed ||
                exitCode == merivo::cli::kExitBadInput,
            "the exit code is one of the program's", input);
    Require(err.str().empty() == (exitCode == merivo::cli::kExitSuccess),
            "standard error says why exactly when the program fails", input);
    if (options && options->json) CheckJsonReport(out.str(), exitCode, *options, input);
    return 0;
}
