// The command line's --version, the generator field of its JSON report, and
// --window-defaults, the call that runs the task a new window starts with.

#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "command_line_runner.h"
#include "merivo/batch/window_defaults_call.h"
#include "merivo/start_defaults.h"

namespace merivo::cli {
namespace {

using testing_support::CliResult;
using testing_support::RunCommandLine;

// Both the --version output and the JSON generator field are compared with this one string, so the
// two must stay identical.
const std::string kExpectedVersion = std::string("merivo-cli ") + MERIVO_PROJECT_VERSION;

std::string Start(InputField field) { return std::string(StartFieldText(field)); }

// The window's start-up inputs as options, the limits as given.
std::vector<std::string> WindowInputsWithLimits(const std::string& upper, const std::string& lower) {
    // Both limits are plain strings side by side, so swapping them still compiles; upper comes
    // first. Everything else is read from the start-up defaults, so a changed default reaches
    // these tests without an edit here.
    return {"--surname",    Start(InputField::Surname),
            "--first-name", Start(InputField::FirstName),
            "--patronymic", Start(InputField::Patronymic),
            "--nominal",    Start(InputField::NominalValue),
            "--count",      Start(InputField::MeasurementCount),
            "--upper",      upper,
            "--lower",      lower,
            "--defects",    Start(InputField::DefectPercent),
            "--operation",  std::to_string(kStartControlOperation.Number())};
}

TEST(CliVersion, PrintsTheProjectVersionAndNothingElse) {
    // The second call lacks the other inputs, yet must still exit with 0 and an empty error
    // stream: --version wins over an incomplete input.
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"--version"}, std::vector<std::string>{"--surname", "a", "--version"}}) {
        const CliResult result = RunCommandLine(arguments);
        EXPECT_EQ(result.exitCode, 0);
        EXPECT_EQ(result.out, kExpectedVersion + "\n");
        EXPECT_EQ(result.err, "");
    }
}

TEST(CliJson, GeneratorNamesTheVersionFirstInCompleteAndFailedRuns) {
    const std::vector<std::string> complete = {"--surname", "a", "--first-name", "b",  "--patronymic",     "c",
                                               "--nominal", "5", "--count",      "50", "--default-limits", "--json"};
    // Index 7 is the value after --nominal, so reordering the list above would change another
    // argument. The defects are appended after --json, as options may follow it.
    std::vector<std::string> failed = complete;
    failed[7] = "0";  // nominal 0 with defects runs the pool out
    failed.insert(failed.end(), {"--defects", "5"});
    // A failed run exits with 1 but still has to print a parseable report on standard output.
    for (const auto& [arguments, exitCode] : {std::pair{complete, 0}, std::pair{failed, 1}}) {
        const CliResult result = RunCommandLine(arguments);
        ASSERT_EQ(result.exitCode, exitCode) << result.err;
        // ordered_json keeps the keys in document order. Plain json sorts them, and begin() would
        // then give the alphabetically first key instead of the first one written.
        const auto report = nlohmann::ordered_json::parse(result.out);
        ASSERT_FALSE(report.empty());
        EXPECT_EQ(report.begin().key(), "generator");
        EXPECT_EQ(report["generator"], kExpectedVersion);
    }
}

TEST(CliWindowDefaults, RunsTheWindowsStartUpTaskWithTheLeastPassingLimits) {
    const CliResult viaFlag = RunCommandLine({"--window-defaults", "--json"});
    ASSERT_EQ(viaFlag.exitCode, 0) << viaFlag.err;
    EXPECT_EQ(viaFlag.err, "");
    std::vector<std::string> explicitCall = WindowInputsWithLimits("1", "1");
    explicitCall.push_back("--json");
    // The outputs are compared as whole texts, so even a difference in key order or number format
    // fails.
    EXPECT_EQ(viaFlag.out, RunCommandLine(explicitCall).out);
    EXPECT_EQ(nlohmann::json::parse(viaFlag.out)["studied"].size(), 100u);
}

TEST(CliWindowDefaults, TheRaisedLimitsAreTheOnesTheChecksRefuseAtTheirWindowValue) {
    const batch::WindowDefaultsCall call = batch::RunnableWindowDefaultsCall();
    // Stops the test here on another size, since the indexing below would read past the end.
    ASSERT_EQ(call.raised.size(), 2u);
    EXPECT_EQ(call.raised[0].option, "--upper");
    EXPECT_EQ(call.raised[1].option, "--lower");
    struct Refused {
        const char* upper;
        const char* lower;
        const char* message;
    };
    // With 0 and 0 the upper limit is reported; raising it to 1 uncovers the refusal of the lower
    // one. Only 1 and 1 passes, so both limits need raising.
    for (const Refused& refused :
         {Refused{"0", "0", "Верхняя граница по ТЗ нулевая"}, Refused{"1", "0", "Нижняя граница по ТЗ нулевая"}}) {
        const CliResult result = RunCommandLine(WindowInputsWithLimits(refused.upper, refused.lower));
        EXPECT_EQ(result.exitCode, 2) << refused.upper << " " << refused.lower;
        EXPECT_NE(result.err.find(refused.message), std::string::npos) << result.err;
    }
    EXPECT_EQ(RunCommandLine(WindowInputsWithLimits("1", "1")).exitCode, 0);
}

TEST(CliWindowDefaults, TakesOutputOptionsButNoInputOption) {
    EXPECT_EQ(RunCommandLine({"--window-defaults", "--decimal-separator", ","}).exitCode, 0);
    for (const char* input : {"--surname=x", "--count", "--default-limits", "--operation"}) {
        std::vector<std::string> arguments = {"--window-defaults", input};
        // These two options take a value. Without one the call could be refused for the missing
        // value rather than for the combination.
        if (std::string(input) == "--count" || std::string(input) == "--operation") arguments.push_back("2");
        const CliResult result = RunCommandLine(arguments);
        EXPECT_EQ(result.exitCode, 2) << input;
        // Exit code 2 also stands for refused limits, so the message is needed to tell the reason.
        EXPECT_NE(result.err.find("cannot go with it"), std::string::npos) << result.err;
    }
}

}  // namespace
}  // namespace merivo::cli
