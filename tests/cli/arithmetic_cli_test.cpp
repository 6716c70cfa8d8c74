// The command line's choice of arithmetic: both give the same output, a
// portable run past its list of corrections ends with its message and writes
// nothing, and the check of this machine's unit.

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "command_line_runner.h"
#include "merivo/arithmetic_backend.h"

namespace merivo::cli {
namespace {

using testing_support::CliResult;
using testing_support::RunCommandLine;

using Words = std::vector<std::string>;

Words RunWords(const std::string& operation, const std::string& count, Words more) {
    Words words = {"--surname", "Иванов", "--first-name", "Иван", "--patronymic", "Иванович", "--nominal",       "100",
                   "--count",   count,    "--defects",    "5",    "--operation",  operation,  "--default-limits"};
    words.insert(words.end(), more.begin(), more.end());
    return words;
}

std::vector<ArithmeticBackend> BackendsOfThisBuild() {
    std::vector<ArithmeticBackend> backends;
    for (const ArithmeticBackend backend : {ArithmeticBackend::X87, ArithmeticBackend::Portable}) {
        if (HasArithmeticBackend(backend)) backends.push_back(backend);
    }
    return backends;
}

TEST(CliArithmetic, EveryBackendGivesTheOutputOfTheDefaultOne) {
    for (const std::string operation : {"1", "2", "3", "4"}) {
        for (const Words& more : {Words{"--json"}, Words{"--json", "--pool", "whole", "--analysis"}}) {
            const CliResult plain = RunCommandLine(RunWords(operation, "1000", more));
            ASSERT_EQ(plain.exitCode, 0) << plain.err;
            for (const ArithmeticBackend backend : BackendsOfThisBuild()) {
                Words chosen = more;
                chosen.push_back("--fpu=" + std::string(ArithmeticBackendName(backend)));
                const CliResult result = RunCommandLine(RunWords(operation, "1000", chosen));
                EXPECT_EQ(result.exitCode, 0) << result.err;
                EXPECT_EQ(result.out, plain.out) << ArithmeticBackendName(backend) << ", operation " << operation;
            }
        }
    }
}

TEST(CliArithmetic, APortableRunPastItsListOfCorrectionsEndsWithItsMessageAndWritesNothing) {
    const long long limit = PortableArithmeticIndexLimit();
    if (limit >= (1LL << 31)) GTEST_SKIP() << "the full list is built in";
    const std::filesystem::path folder = std::filesystem::path(::testing::TempDir()) / "merivo_past_the_list";
    std::filesystem::remove_all(folder);
    // A whole pool of 1,000 samples a measurement reaches the limit from this count on.
    const std::string count = std::to_string(limit / 1000 + 1);
    const CliResult result =
        RunCommandLine(RunWords("1", count, {"--fpu", "portable", "--pool", "whole", "--out", folder.string()}));
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("с индекса " + std::to_string(limit)), std::string::npos) << result.err;
    EXPECT_FALSE(std::filesystem::exists(folder / "studied.txt"));
    EXPECT_FALSE(std::filesystem::exists(folder / "settled.txt"));
    // On demand, a run that reads fewer samples than the limit is no such run.
    const CliResult onDemand = RunCommandLine(RunWords("1", count, {"--fpu", "portable", "--json"}));
    EXPECT_EQ(onDemand.exitCode, 0) << onDemand.err;
    std::filesystem::remove_all(folder);
}

TEST(CliArithmetic, UsageErrors) {
    struct Case {
        Words words;
        std::string message;
    };
    std::vector<Case> cases = {
        {RunWords("1", "50", {"--fpu", "sse"}), "option --fpu needs x87 or portable: 'sse'"},
        {{"--check-fpu", "--json"}, "option --check-fpu goes alone, not with --json"},
        {RunWords("1", "50", {"--check-fpu"}), "option --check-fpu goes alone, not with --surname"},
        {{"--check-fpu=yes"}, "option --check-fpu takes no value"},
    };
    if (!HasArithmeticBackend(ArithmeticBackend::X87)) {
        cases.push_back({RunWords("1", "50", {"--fpu", "x87"}),
                         "option --fpu x87 needs a build for an x86 processor: this build has only the portable "
                         "arithmetic"});
    }
    for (const Case& c : cases) {
        const CliResult result = RunCommandLine(c.words);
        EXPECT_EQ(result.exitCode, 2) << c.message;
        EXPECT_EQ(result.err.substr(0, result.err.find('\n')), "merivo-cli: " + c.message);
    }
}

// On a processor whose unit differs from the one that made the list this
// fails, with the differences in its output: that is what it is for.
TEST(CliArithmetic, CheckOfThisMachinesUnit) {
    const CliResult result = RunCommandLine({"--check-fpu"});
    EXPECT_EQ(result.exitCode, 0) << result.out;
    EXPECT_EQ(result.out.rfind("merivo-cli --check-fpu on ", 0), 0u) << result.out;
    if (HasArithmeticBackend(ArithmeticBackend::X87)) {
        EXPECT_NE(result.out.find("This machine's x87 unit and the portable arithmetic agree."), std::string::npos)
            << result.out;
    } else {
        EXPECT_NE(result.out.find("no x87 unit to compare"), std::string::npos) << result.out;
    }
}

}  // namespace
}  // namespace merivo::cli
