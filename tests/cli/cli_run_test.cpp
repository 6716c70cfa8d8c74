#include "merivo/cli/cli_run.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "command_line_runner.h"
#include "support/emulator.h"
#include "support/file_bytes.h"

namespace merivo::cli {
namespace {

using merivo::testing_support::ReadBytes;
using testing_support::CliResult;
using testing_support::RunCommandLine;

std::vector<std::string> Abc(std::vector<std::string> more) {
    std::vector<std::string> arguments = {"--surname", "a", "--first-name", "b",  "--patronymic", "c",
                                          "--nominal", "5", "--count",      "100"};
    arguments.insert(arguments.end(), more.begin(), more.end());
    return arguments;
}

TEST(CliJson, CompleteRunForNamesABC) {
    const CliResult result = RunCommandLine(Abc({"--default-limits", "--defects", "5", "--json"}));
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const auto report = nlohmann::json::parse(result.out);
    EXPECT_EQ(report["seed"], 2416005272u);
    EXPECT_EQ(report["upper_limit"], "6");
    EXPECT_EQ(report["lower_limit"], "4");
    EXPECT_EQ(report["defect_count"], "5");
    EXPECT_TRUE(report["mean"].is_string());
    EXPECT_TRUE(report["variance"].is_string());
    EXPECT_EQ(report["studied"].size(), 100u);
    EXPECT_EQ(report["settled"].size(), 100u);
    EXPECT_FALSE(report.contains("error"));
    EXPECT_EQ(RunCommandLine(Abc({"--default-limits", "--defects", "5", "--json"})).out, result.out);
}

TEST(CliJson, DefaultNamesSeed) {
    const CliResult result =
        RunCommandLine({"--surname", "Заданов", "--first-name", "Варлам", "--patronymic", "Ипатович", "--nominal", "5",
                        "--count", "100", "--default-limits", "--json"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(nlohmann::json::parse(result.out)["seed"], 1730372799u);
}

TEST(CliJson, KnownLimitsAndSeparator) {
    const CliResult result =
        RunCommandLine(Abc({"--upper", "10", "--lower", "5", "--defects", "3", "--decimal-separator", ",", "--json"}));
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const auto report = nlohmann::json::parse(result.out);
    EXPECT_EQ(report["upper_limit"], "5,5");
    EXPECT_EQ(report["lower_limit"], "4,75");
    EXPECT_EQ(report["defect_count"], "3");
    for (const auto& text : report["settled"]) EXPECT_EQ(text.get<std::string>().find('.'), std::string::npos);
}

TEST(CliJson, LocaleSeparatorIsTheDefault) {
    const CliResult result = RunCommandLine(Abc({"--default-limits", "--json"}), ",");
    const auto report = nlohmann::json::parse(result.out);
    EXPECT_NE(report["mean"].get<std::string>().find(','), std::string::npos);
}

TEST(CliJson, OperationsChangeTheStudiedOrderNotTheStatistics) {
    const auto base = nlohmann::json::parse(RunCommandLine(Abc({"--default-limits", "--defects", "5", "--json"})).out);
    const auto rising = nlohmann::json::parse(
        RunCommandLine(Abc({"--default-limits", "--defects", "0", "--operation", "2", "--json"})).out);
    std::vector<double> values;
    for (const auto& text : rising["studied"]) values.push_back(std::stod(text.get<std::string>()));
    EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));
    EXPECT_NE(rising["seed"], nullptr);
    EXPECT_NE(base["settled"], rising["settled"]);
}

TEST(CliJson, FailureAfterTheChecksHoldsWhatTheRunProduced) {
    const CliResult result = RunCommandLine({"--surname", "a", "--first-name", "b", "--patronymic", "c", "--nominal",
                                             "0", "--count", "100", "--default-limits", "--defects", "5", "--json"});
    EXPECT_EQ(result.exitCode, 1);
    const auto report = nlohmann::json::parse(result.out);
    EXPECT_EQ(report["seed"], 2416005272u);
    EXPECT_EQ(report["defect_count"], "5");
    EXPECT_EQ(report["settled"].size(), 95u);
    EXPECT_TRUE(report["studied"].empty());
    EXPECT_FALSE(report.contains("mean"));
    EXPECT_TRUE(report["error"].is_string());
    EXPECT_NE(result.err.find(report["error"].get<std::string>()), std::string::npos);
}

TEST(CliJson, HexadecimalNominalFailsWithTheRealReadingMessage) {
    const CliResult result = RunCommandLine({"--surname", "a", "--first-name", "b", "--patronymic", "c", "--nominal",
                                             "$1F", "--count", "100", "--default-limits", "--json"});
    EXPECT_EQ(result.exitCode, 1);
    const auto report = nlohmann::json::parse(result.out);
    EXPECT_EQ(report["error"], "'$1F' is not a valid floating point value");
    EXPECT_FALSE(report.contains("upper_limit"));
}

struct ExitCase {
    const char* name;
    std::vector<std::string> arguments;
    int exitCode;
    const char* errorText;
    friend void PrintTo(const ExitCase& c, std::ostream* os) { *os << c.name; }
};

class CliExitTest : public testing::TestWithParam<ExitCase> {};

TEST_P(CliExitTest, ExitCodeAndMessage) {
    const auto& c = GetParam();
    const CliResult result = RunCommandLine(c.arguments);
    EXPECT_EQ(result.exitCode, c.exitCode) << result.err;
    EXPECT_NE(result.err.find(c.errorText), std::string::npos) << result.err;
}

INSTANTIATE_TEST_SUITE_P(
    Failures, CliExitTest,
    testing::Values(
        ExitCase{"UpperLimitZero", Abc({}), 2, "Верхняя граница по ТЗ нулевая. Введите границу отличную от нуля\n"},
        ExitCase{"BadNominal",
                 {"--surname", "", "--first-name", "b", "--patronymic", "c", "--nominal", "5,5", "--count", "100",
                  "--default-limits"},
                 2,
                 "Не корректно введено номинальное значение."},
        ExitCase{"EmptySurname",
                 {"--surname", "", "--first-name", "b", "--patronymic", "c", "--nominal", "5", "--count", "100",
                  "--default-limits"},
                 2,
                 "Поле <Фамилия> пустое"},
        ExitCase{"SmallCount",
                 {"--surname", "a", "--first-name", "b", "--patronymic", "c", "--nominal", "5", "--count", "49",
                  "--default-limits"},
                 2,
                 "(менее 50)."},
        ExitCase{"MissingOption", {"--surname", "a"}, 2, "usage: merivo-cli"},
        ExitCase{"PercentAbove100", Abc({"--upper", "101", "--lower", "5"}), 2, "usage: merivo-cli"},
        ExitCase{"PercentNotWhole", Abc({"--default-limits", "--defects", "5.5"}), 2, "usage: merivo-cli"},
        ExitCase{"PercentNegative", Abc({"--default-limits", "--defects", "-1"}), 2, "usage: merivo-cli"},
        ExitCase{"UpperWithoutLower", Abc({"--upper", "10"}), 2, "usage: merivo-cli"},
        ExitCase{"LimitsAndDefaultLimits", Abc({"--upper", "10", "--lower", "5", "--default-limits"}), 2,
                 "usage: merivo-cli"},
        ExitCase{"OperationOutOfRange", Abc({"--default-limits", "--operation", "5"}), 2, "usage: merivo-cli"},
        ExitCase{"SeparatorOfTwoCharacters", Abc({"--default-limits", "--decimal-separator", ",,"}), 2,
                 "usage: merivo-cli"},
        ExitCase{"UnknownOption", Abc({"--default-limits", "--colour"}), 2, "usage: merivo-cli"},
        ExitCase{"PoolRunsOut",
                 {"--surname", "a", "--first-name", "b", "--patronymic", "c", "--nominal", "-5", "--count", "50",
                  "--default-limits"},
                 1,
                 "merivo-cli: Пул исходных значений исчерпан"}),
    [](const auto& info) { return info.param.name; });

TEST(CliText, SummaryShowsSeedLimitsResultsAndBothLists) {
    const CliResult result = RunCommandLine(Abc({"--default-limits", "--defects", "5"}));
    ASSERT_EQ(result.exitCode, 0);
    for (const char* text : {"Зерно: 2416005272", "Верхняя граница: 6", "Нижняя граница: 4", "Бракованные: 5",
                             "Среднее: ", "Дисперсия: ", "Исследуемый ТП (100):", "Устоявшийся ТП (100):"}) {
        EXPECT_NE(result.out.find(text), std::string::npos) << text;
    }
}

TEST(CliOut, WritesBothListsWithCrLfAfterEveryLine) {
    const auto directory = std::filesystem::temp_directory_path() / "merivo-cli-out-test";
    std::filesystem::remove_all(directory);
    const CliResult result =
        RunCommandLine(Abc({"--default-limits", "--defects", "5", "--json", "--out", directory.string()}));
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const auto report = nlohmann::json::parse(result.out);
    for (const char* list : {"studied", "settled"}) {
        std::string expected;
        for (const auto& text : report[std::string(list)]) expected += text.get<std::string>() + "\r\n";
        EXPECT_EQ(ReadBytes(directory / (std::string(list) + ".txt")), expected) << list;
    }
    std::filesystem::remove_all(directory);
}

TEST(CliOut, UnwritableFolderIsARunFailure) {
    const auto blocker = std::filesystem::temp_directory_path() / "merivo-cli-out-blocker";
    std::filesystem::remove_all(blocker);
    std::ofstream(blocker) << "a file, not a folder";
    const CliResult result = RunCommandLine(Abc({"--default-limits", "--out", blocker.string()}));
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err,
              "merivo-cli: Cannot create folder " + blocker.string() + ": " + std::strerror(ENOTDIR) + "\n");
    std::filesystem::remove_all(blocker);
}

#ifdef _WIN32
TEST(CliBinary, LeftOutOnWindows) {
    GTEST_SKIP() << "these tests start the program through a POSIX shell; the Windows program is run and compared "
                    "with the Linux one by tests/windows/compare_with_linux.sh";
}
#else
TEST(CliBinary, ExitCodesOfTheProgram) {
    const std::string program = merivo::testing_support::ProgramCommand(MERIVO_CLI_PATH);
    EXPECT_EQ(std::system((program + " --surname a >/dev/null 2>&1").c_str()), 2 << 8);
    EXPECT_EQ(std::system((program + " --surname a --first-name b --patronymic c --nominal 5 --count 50"
                                     " --default-limits >/dev/null 2>&1")
                              .c_str()),
              0);
    EXPECT_EQ(std::system((program + " --surname a --first-name b --patronymic c --nominal 5 --count 50"
                                     " >/dev/null 2>&1")
                              .c_str()),
              2 << 8);
    EXPECT_EQ(std::system((program + " --surname a --first-name b --patronymic c --nominal 0 --count 50"
                                     " --default-limits --defects 5 >/dev/null 2>&1")
                              .c_str()),
              1 << 8);
}

TEST(CliBinary, DefaultSeparatorComesFromTheNumericLocale) {
    const std::string program = merivo::testing_support::ProgramCommand(MERIVO_CLI_PATH);
    const std::string command = "LC_ALL=C LC_NUMERIC=C " + program +
                                " --surname a --first-name b --patronymic c --nominal 5 --count 50"
                                " --default-limits --json";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buffer[4096];
    while (const std::size_t read = fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, read);
    EXPECT_EQ(pclose(pipe), 0);
    EXPECT_NE(nlohmann::json::parse(output)["mean"].get<std::string>().find('.'), std::string::npos);
}

#endif  // _WIN32

}  // namespace
}  // namespace merivo::cli
