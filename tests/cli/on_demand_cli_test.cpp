// The command line on its default path (samples on demand, fast passes)
// against the whole pool and the step-by-step passes; its report written
// as it goes against a JSON document's dump; and runs under a memory limit.

#ifndef _WIN32
#include <sys/wait.h>
#endif
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "cli/report.h"
#include "command_line_runner.h"
#include "merivo/cli/cli_run.h"
#include "support/address_space_limits.h"
#include "support/file_bytes.h"

namespace merivo::cli {
namespace {

using batch::RunRecord;

using merivo::testing_support::ReadBytes;
using testing_support::CliResult;
using testing_support::RunCommandLine;

// Splits at white space and knows no quoting, so a value or path inside the text must not contain
// a space; repeated spaces give no empty words.
std::vector<std::string> Words(const std::string& text) {
    std::istringstream in(text);
    return {std::istream_iterator<std::string>(in), std::istream_iterator<std::string>()};
}

// The pointers are to string literals, which live as long as the program. PrintTo makes GoogleTest
// show a failing case by its name instead of its raw bytes.
struct OutputCase {
    const char* name;
    const char* arguments;
    friend void PrintTo(const OutputCase& c, std::ostream* os) { *os << c.name; }
};

class SamePathOutputTest : public testing::TestWithParam<OutputCase> {};

TEST_P(SamePathOutputTest, OnDemandPrintsWhatTheWholePoolPrints) {
    const std::vector<std::string> arguments = Words(GetParam().arguments);
    const CliResult onDemand = RunCommandLine(arguments);
    // The first reference changes the pool and the passes together, the second names just the
    // pool, so a difference from one of them alone helps to tell where the paths part.
    for (const char* other : {"--pool whole-serial --step-by-step-passes", "--pool whole"}) {
        std::vector<std::string> withOther = arguments;
        for (const auto& word : Words(other)) withOther.push_back(word);
        const CliResult reference = RunCommandLine(withOther);
        // Success is not required, because some inputs are expected to fail; for those the same
        // exit code, the same report and the same message are the agreement that is checked.
        EXPECT_EQ(onDemand.exitCode, reference.exitCode) << other;
        EXPECT_EQ(onDemand.out, reference.out) << other;
        EXPECT_EQ(onDemand.err, reference.err) << other;
    }
}

// The inputs vary the operation, the output form, the alphabet of the names, the share of defects
// from 0 to 100 and the nominal: zero, negative, large, or written as "$10". The lambda at the end
// turns the case's name into the test's name, so a new case needs a unique name of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(
    Inputs, SamePathOutputTest,
    testing::Values(OutputCase{"Op1",
                               "--surname a --first-name b --patronymic c --nominal 5 --count 50 --default-limits "
                               "--defects 5 --json"},
                    OutputCase{"Op2Cyrillic",
                               "--surname Иванов --first-name Иван --patronymic Иванович --nominal 100 --count 1000 "
                               "--upper 10 --lower 5 --defects 5 --operation 2 --json"},
                    OutputCase{"Op3ZeroDefects",
                               "--surname Щербакова --first-name Ёлка --patronymic Юрьевна --nominal 7 --count 100 "
                               "--default-limits --defects 0 --operation 3 --json"},
                    OutputCase{"Op4AllDefects",
                               "--surname Щербакова --first-name Ёлка --patronymic Юрьевна --nominal 123456 "
                               "--count 55 --upper 1 --lower 3 --defects 100 --operation 4 --json"},
                    OutputCase{"Op2HalfDefectsText",
                               "--surname a --first-name b --patronymic c --nominal 5 --count 1000 "
                               "--default-limits --defects 50 --operation 2"},
                    OutputCase{"Op4DecimalComma",
                               "--surname Иванов --first-name Иван --patronymic Иванович --nominal 5 --count 73 "
                               "--default-limits --defects 7 --operation 4 --decimal-separator , --json"},
                    OutputCase{"ExhaustedNominalZero",
                               "--surname a --first-name b --patronymic c --nominal 0 --count 50 "
                               "--default-limits --defects 5 --operation 3 --json"},
                    OutputCase{"ExhaustedNegativeNominal",
                               "--surname Иванов --first-name Иван --patronymic Иванович --nominal -100 "
                               "--count 100 --default-limits --json"},
                    // Runs that no sample can meet end at once on demand and
                    // in the window's run, after the whole scan in the plain one.
                    OutputCase{"NothingAcceptedNegativeNominalText",
                               "--surname Щербакова --first-name Ёлка --patronymic Юрьевна --nominal -5 --count 300 "
                               "--upper 10 --lower 5 --defects 5 --operation 2"},
                    OutputCase{"NothingAcceptedNominalZeroAllDefects",
                               "--surname a --first-name b --patronymic c --nominal 0 --count 200 "
                               "--default-limits --defects 100 --operation 4 --json"},
                    OutputCase{"ExhaustedWideLimits",
                               "--surname a --first-name b --patronymic c --nominal 5 --count 1000 "
                               "--upper 100 --lower 100 --defects 5 --operation 4 --json"},
                    OutputCase{"PoolBeyond32Bits",
                               "--surname a --first-name b --patronymic c --nominal 5 --count 2147484 "
                               "--default-limits --json"},
                    OutputCase{"HexadecimalNominal",
                               "--surname a --first-name b --patronymic c --nominal $10 --count 100 "
                               "--default-limits --json"},
                    OutputCase{"FailedCheck",
                               "--surname a --first-name b --patronymic c --nominal 5 --count 49 "
                               "--default-limits --json"}),
    [](const testing::TestParamInfo<OutputCase>& info) { return std::string(info.param.name); });

TEST(OnDemandCli, SavesTheSameListFiles) {
    // The process number keeps test programs that run at the same time out of one another's
    // folder.
    const auto base = std::filesystem::temp_directory_path() / ("merivo-on-demand-" + std::to_string(::getpid()));
    const std::string arguments =
        "--surname Иванов --first-name Иван --patronymic Иванович --nominal 100 --count 300 "
        "--default-limits --defects 5 --operation 2 --out ";
    // The two runs differ in the pool option and the subfolder alone. ASSERT stops the test here,
    // since without both runs there are no files to compare.
    ASSERT_EQ(RunCommandLine(Words(arguments + (base / "on-demand").string())).exitCode, 0);
    ASSERT_EQ(RunCommandLine(Words(arguments + (base / "whole").string() + " --pool whole-serial")).exitCode, 0);
    for (const char* file : {"studied.txt", "settled.txt"}) {
        const std::string onDemand = ReadBytes(base / "on-demand" / file);
        // Two empty texts would also be equal, so the list is first shown to hold something.
        EXPECT_FALSE(onDemand.empty());
        EXPECT_EQ(onDemand, ReadBytes(base / "whole" / file)) << file;
    }
    std::filesystem::remove_all(base);
}

// --- The report, written value by value, is the dump of the document. ---

std::string DocumentDump(const RunRecord& record, const std::optional<std::string>& error) {
    // ordered_json keeps the order of insertion; the plain json type would sort the keys and the
    // dump could not match the report byte for byte. The order of the statements below is
    // therefore the order of the report's fields.
    nlohmann::ordered_json report = nlohmann::ordered_json::object();
    report["generator"] = std::string("merivo-cli ") + MERIVO_PROJECT_VERSION;
    // A value that is not set leaves its key out, with no null in its place, while the two lists
    // are written even when they are empty.
    if (record.seed) report["seed"] = *record.seed;
    if (record.upperLimitText) report["upper_limit"] = *record.upperLimitText;
    if (record.lowerLimitText) report["lower_limit"] = *record.lowerLimitText;
    if (record.defectsText) report["defect_count"] = *record.defectsText;
    if (record.meanText) report["mean"] = *record.meanText;
    if (record.varianceText) report["variance"] = *record.varianceText;
    report["studied"] = record.studied;
    report["settled"] = record.settled;
    if (error) report["error"] = *error;
    // Indents by two spaces and keeps non-ASCII letters as they are. The replace handler puts
    // U+FFFD where bytes are not valid UTF-8; the default one would throw on the awkward record.
    // dump adds no final newline, so it is appended.
    return report.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

TEST(StreamedJsonReport, IsByteForByteTheDocumentsDump) {
    RunRecord full;
    // The largest 32-bit unsigned value: written through a signed 32-bit type it would come out as
    // -1.
    full.seed = 4294967295u;
    full.upperLimitText = "120";
    full.lowerLimitText = "80";
    full.defectsText = "5";
    full.meanText = "100,27172088623";
    full.varianceText = "1E-5";
    full.studied = {"80.6123199462891", "-0.5", "1,5"};
    full.settled = {"72.5"};

    RunRecord awkward;  // quotes, backslashes, control characters, bytes that are not UTF-8
    // A seed of 0 is a value that is set, so it has to appear in the report, unlike the missing
    // seed of the next record.
    awkward.seed = 0;
    awkward.studied = {"\"quoted\" \\ back", "tab\there\nnew line", std::string("\x01\x1f", 2), "bad \xff\xfe bytes",
                       "Иванов"};

    RunRecord failedEarly;  // only the lists, both empty

    RunRecord partial = full;
    // Takes fields out of the middle and empties just the first list, so the commas and brackets
    // around the gaps are checked.
    partial.meanText.reset();
    partial.varianceText.reset();
    partial.studied.Clear();

    // Lists of many pieces of the written report: plain texts, and texts with
    // a separator that is not ASCII.
    RunRecord large = full;
    large.studied.Clear();
    large.settled.Clear();
    // Appends texts such as "8.1" and "8ж2" for k = 8. The letter takes two bytes in UTF-8, so a
    // report written in pieces must not damage a character at the edge of a piece.
    for (int k = 0; k < 20000; ++k) {
        large.studied.Append(std::to_string(k) + "." + std::to_string(k % 7));
        large.settled.Append(std::to_string(k) + "ж" + std::to_string(k % 3));
    }

    // Five records, with and without an error, make ten comparisons. Pointers spare copying the
    // large lists into the initializer list, and the quotes in the error text have to be escaped.
    for (const RunRecord* record : {&full, &awkward, &failedEarly, &partial, &large}) {
        for (const std::optional<std::string>& error :
             {std::optional<std::string>(), std::optional<std::string>("Пул исходных значений исчерпан \"x\"")}) {
            std::ostringstream written;
            WriteJsonReport(written, *record, error);
            EXPECT_EQ(written.str(), DocumentDump(*record, error));
        }
    }
}

TEST(TextSummary, ListsEachLineAfterItsCaptionAndCount) {
    RunRecord record;
    record.seed = 7;
    record.meanText = "1,5";
    std::string expectedStudied = "Исследуемый ТП (30000):\n";
    for (int k = 0; k < 30000; ++k) {
        // The remainder mixes the values and their lengths: k = 1 gives "37,25" and k = 30 gives
        // 1110 % 1001 = 109, so "109,25".
        record.studied.Append(std::to_string(k * 37 % 1001) + ",25");
        expectedStudied += std::to_string(k * 37 % 1001) + ",25\n";
    }
    // An empty text still takes a line of its own and is counted: the caption says 2 and a blank
    // line stands before "-0".
    record.settled = {"", "-0"};
    std::ostringstream written;
    WriteTextSummary(written, record);
    EXPECT_EQ(written.str(), "Зерно: 7\nСреднее: 1,5\n" + expectedStudied + "Устоявшийся ТП (2):\n\n-0\n");
}

// --- Under a memory limit, in a child process. ---

#ifdef _WIN32
TEST(MemoryLimitedCli, LeftOutOnWindows) {
    GTEST_SKIP() << "these tests limit the program's memory with the shell's ulimit -v and read its wait status, "
                    "which Windows does not have";
}
#else
// exited is false when a signal ended the program or the shell could not be started, and exitCode
// then stays -1.
struct ChildResult {
    bool exited = false;
    int exitCode = -1;
    std::string out, err;
};

ChildResult RunCliUnderLimit(long kilobytes, const std::string& arguments) {
    const auto dir = std::filesystem::temp_directory_path() / ("merivo-limit-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // ulimit -v sets the limit in kilobytes on the shell, and the program inherits it. The &&
    // keeps the program from running without the limit if setting it fails. exec puts the program
    // in the shell's place, so a signal that ends it shows in the status instead of turning into
    // an ordinary exit code of the shell. The arguments are not quoted, because the shell has to
    // split them.
    const std::string command = "ulimit -v " + std::to_string(kilobytes) + " && exec '" + MERIVO_CLI_PATH + "' " +
                                arguments + " >'" + (dir / "out").string() + "' 2>'" + (dir / "err").string() + "'";
    const int status = std::system(command.c_str());  // through /bin/sh
    ChildResult result;
    // A status of -1 means that system itself failed and holds no wait status, so it is ruled out
    // before WIFEXITED looks at it.
    result.exited = status != -1 && WIFEXITED(status);
    result.exitCode = result.exited ? WEXITSTATUS(status) : -1;
    result.out = ReadBytes(dir / "out");
    result.err = ReadBytes(dir / "err");
    std::filesystem::remove_all(dir);
    return result;
}

// Leaves out --count, which the tests add to set how much memory the run needs.
const char* const kLargeRun = "--surname a --first-name b --patronymic c --nominal 100 --default-limits --defects 5";

TEST(MemoryLimitedCli, AWholePoolThatDoesNotFitIsReportedAndTheRunEnds) {
    if (!merivo::testing_support::kAddressSpaceLimitsWork)
        GTEST_SKIP() << merivo::testing_support::kNoAddressSpaceLimits;
    for (const char* pool : {"whole", "whole-serial"}) {
        // The limit is about 2 GB and the pool needs 2000000 × 4000 bytes = 8000 MB, so it cannot
        // fit whatever else the program uses.
        const ChildResult result =
            RunCliUnderLimit(2000000, std::string(kLargeRun) + " --count 2000000 --json --pool " + pool);
        ASSERT_TRUE(result.exited) << pool << ": " << result.err;
        EXPECT_EQ(result.exitCode, 1) << pool;
        const std::string message =
            "Недостаточно памяти для данных задания: 2000000 измерений требуют 8000 МБ для пула значений";
        EXPECT_EQ(result.err, "merivo-cli: " + message + "\n") << pool;
        // Standard output must still be a complete JSON document that carries the same message.
        // The defect count, 5 % of 2000000, is in it although the run went no further.
        const auto report = nlohmann::json::parse(result.out);
        EXPECT_EQ(report["error"], message);
        EXPECT_EQ(report["defect_count"], "100000");
        EXPECT_TRUE(report["settled"].empty());
    }
}

TEST(MemoryLimitedCli, OnDemandNeedsNoPoolAndFailsCleanlyWhenEvenTheListsDoNotFit) {
    if (!merivo::testing_support::kAddressSpaceLimitsWork)
        GTEST_SKIP() << merivo::testing_support::kNoAddressSpaceLimits;
    // 600000 measurements: 2.4 GB of pool, but tens of megabytes on demand.
    const ChildResult fits = RunCliUnderLimit(2000000, std::string(kLargeRun) + " --count 600000 --json");
    // With a pool this run could not fit under the same limit of about 2 GB, so finishing shows
    // that none was made.
    ASSERT_TRUE(fits.exited) << fits.err;
    EXPECT_EQ(fits.exitCode, 0) << fits.err;
    EXPECT_EQ(nlohmann::json::parse(fits.out)["settled"].size(), 600000u);

    // 60 MB: the lists of texts outgrow the limit while the run goes on.
    const ChildResult tight = RunCliUnderLimit(60000, std::string(kLargeRun) + " --count 1000000 --json");
    // An exception for lack of memory that nobody caught would abort the program with a signal; an
    // ordinary exit shows that the failure was handled even with memory nearly gone.
    ASSERT_TRUE(tight.exited) << "ended by a signal: " << tight.err;
    EXPECT_EQ(tight.exitCode, 1);
    // rfind with position 0 tests for a beginning; the rest of the message is left open.
    EXPECT_EQ(tight.err.rfind("merivo-cli: Недостаточно памяти", 0), 0u) << tight.err;
}

#endif  // _WIN32

}  // namespace
}  // namespace merivo::cli
