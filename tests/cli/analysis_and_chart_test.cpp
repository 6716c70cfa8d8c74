// The analysis of the charted series in the command line's reports, and the
// chart drawn into a file.

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "cli/analysis_report.h"
#include "command_line_runner.h"
#include "merivo/batch/headless_task_view.h"
#include "merivo/control_chart_analysis.h"
#include "merivo/task.h"
#include "merivo/task_fields.h"
#include "support/control_operations.h"
#include "support/file_bytes.h"
#include "support/test_folder.h"

namespace merivo::cli {
namespace {

using merivo::testing_support::OwnTestFolder;
using merivo::testing_support::ReadBytes;
using testing_support::CliResult;
using testing_support::RunCommandLine;
using Words = std::vector<std::string>;

// Gives the full set of task options with `more` placed after them, so a test names just what it
// adds. The values must stay equal to the fields in AnalysisOfTheRun, because the tests compare
// figures of the two runs exactly.
Words Ivanov(Words more) {
    Words arguments = {"--surname", "Иванов", "--first-name", "Иван", "--patronymic",     "Иванович",
                       "--nominal", "100",    "--count",      "100",  "--default-limits", "--defects",
                       "5"};
    arguments.insert(arguments.end(), more.begin(), more.end());
    return arguments;
}

// The same run through the engine, as the command line's view records it.
ControlChartAnalysis AnalysisOfTheRun(int operation, const RuleSelection& rules) {
    // These fields mirror the words of Ivanov: limitsKnown = false stands for --default-limits.
    // Tests that pass no --operation compare with operation 1 here, so they also hold the command
    // line to that default.
    batch::HeadlessTaskView view(TaskFields{.surname = "Иванов",
                                            .firstName = "Иван",
                                            .patronymic = "Иванович",
                                            .nominal = "100",
                                            .count = "100",
                                            .limitsKnown = false,
                                            .defectPercent = "5",
                                            .controlOperation = merivo::testing_support::OperationNumbered(operation)},
                                 ".");
    RunTask(view, RunOptions{.pool = PoolStrategy::OnDemand});
    const batch::RunRecord& record = view.Record();
    // The limits are taken from the run's own record together with the series, since capability
    // and the counted shares depend on them as much as on the points.
    return AnalyseControlChart(record.chartSeries, record.chartUpperLimit, record.chartLowerLimit, rules);
}

// Reads a figure that the JSON report holds as text. from_chars stops at the first character it
// can't use, so the check on the end pointer makes a text with anything after the number fail
// instead of passing on its first digits. It ignores the locale and takes only a point as the
// decimal separator.
double ReadBack(const nlohmann::json& text) {
    const std::string digits = text.get<std::string>();
    double value = 0;
    const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    EXPECT_EQ(result.ptr, digits.data() + digits.size()) << digits;
    return value;
}

// Runs the same task twice, once through the command line and once through the engine, and asks
// for the same doubles from both. This holds only while the written text has enough digits to give
// each double back unchanged.
TEST(CliAnalysis, JsonFiguresReadBackAsTheSameDoubles) {
    const CliResult result = RunCommandLine(Ivanov({"--operation", "2", "--analysis", "--json"}));
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const auto analysis = nlohmann::json::parse(result.out)["analysis"];
    const ControlChartAnalysis expected = AnalysisOfTheRun(2, AllNelsonRules());
    // The table below dereferences these optionals, so the test has to end here if one of them is
    // empty.
    ASSERT_TRUE(expected.limits && expected.capability.cp && expected.counted);

    // The count is a JSON number, unlike the figures below, which are strings.
    EXPECT_EQ(analysis["count"], 100);
    EXPECT_EQ(analysis["rules"], "nelson");
    const std::pair<const char*, double> figures[] = {
        {"centre_line", expected.limits->centre},
        {"upper_control_limit", expected.limits->upper},
        {"lower_control_limit", expected.limits->lower},
        {"mean_moving_range", expected.limits->meanMovingRange},
        {"sigma_from_moving_ranges", expected.limits->sigma},
        {"moving_range_upper_limit", expected.limits->movingRangeUpper},
        {"standard_deviation", *expected.standardDeviation},
        {"cp", *expected.capability.cp},
        {"cpk", *expected.capability.cpk},
        {"pp", *expected.capability.pp},
        {"ppk", *expected.capability.ppk},
        {"expected_share_below", *expected.capability.expectedBelow},
        {"expected_share_above", *expected.capability.expectedAbove},
        {"expected_share_outside", *expected.capability.expectedOutside},
        {"counted_share_below", expected.counted->below},
        {"counted_share_above", expected.counted->above},
        {"counted_share_outside", expected.counted->outside},
    };
    for (const auto& [key, value] : figures) {
        // The type is checked first because get<std::string>() in ReadBack throws on a JSON
        // number.
        ASSERT_TRUE(analysis[key].is_string()) << key;
        // Plain equality is meant here: a near match, as EXPECT_DOUBLE_EQ would accept, could hide
        // a lost last digit.
        EXPECT_EQ(ReadBack(analysis[key]), value) << key;
    }
    // Measurement numbers from 1, as on the chart and in the studied list.
    ASSERT_EQ(analysis["rule_breaks"].size(), 8u);
    // The keys "1" to "8" are also the values of NelsonRule, so the cast pairs each list with its
    // rule. Indices count from 0 and the report from 1: a break at index 0 is reported as 1.
    for (int rule = 1; rule <= 8; ++rule) {
        std::vector<std::size_t> numbers;
        for (const std::size_t i : expected.breaks.Of(static_cast<NelsonRule>(rule))) numbers.push_back(i + 1);
        EXPECT_EQ(analysis["rule_breaks"][std::to_string(rule)].get<std::vector<std::size_t>>(), numbers) << rule;
    }
    // The shares of this run: 5 defects in 100.
    EXPECT_EQ(ReadBack(analysis["counted_share_outside"]), 0.05);
}

TEST(CliAnalysis, WesternElectricRulesListOnlyTheirFour) {
    const CliResult result = RunCommandLine(Ivanov({"--analysis", "--rules", "western-electric", "--json"}));
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const auto analysis = nlohmann::json::parse(result.out)["analysis"];
    EXPECT_EQ(analysis["rules"], "western-electric");
    std::vector<std::string> rules;
    // items() walks the object's keys in sorted order, so the list can be compared as it is. A
    // rule outside the set must have no key at all; an empty list under "3" would fail the
    // comparison.
    for (const auto& [rule, points] : analysis["rule_breaks"].items()) rules.push_back(rule);
    EXPECT_EQ(rules, (std::vector<std::string>{"1", "2", "5", "6"}));
    const ControlChartAnalysis expected = AnalysisOfTheRun(1, WesternElectricRules());
    std::vector<std::size_t> runs;
    // RunOnOneSide is the rule under key "2", so this also checks that rules keep their Nelson
    // numbers within the smaller set.
    for (const std::size_t i : expected.breaks.Of(NelsonRule::RunOnOneSide)) runs.push_back(i + 1);
    EXPECT_EQ(analysis["rule_breaks"]["2"].get<std::vector<std::size_t>>(), runs);
}

TEST(CliAnalysis, PlainReportHoldsTheBlockBeforeTheLists) {
    const CliResult result = RunCommandLine(Ivanov({"--analysis"}));
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const ControlChartAnalysis expected = AnalysisOfTheRun(1, AllNelsonRules());
    const std::size_t block = result.out.find("Анализ контрольной карты (все восемь правил Нельсона):\n");
    ASSERT_NE(block, std::string::npos) << result.out;
    EXPECT_LT(block, result.out.find("Исследуемый ТП (100):"));
    // The line break at the end is part of the search: without it 50.8 would be found inside
    // 50.81.
    EXPECT_NE(result.out.find("Центральная линия: " + DecimalText(expected.limits->centre) + "\n"), std::string::npos);
    EXPECT_NE(result.out.find("Cpk: " + DecimalText(*expected.capability.cpk) + "\n"), std::string::npos);
    for (int rule = 1; rule <= 8; ++rule) {
        // Builds the line as the report should print it. Breaks at indices 2 and 6 of rule 1 give
        // "Правило 1: 3 7", and a rule without breaks gives "Правило 1: нет". With the line break
        // added to the search, a surplus point at the end fails too.
        std::string line = "Правило " + std::to_string(rule) + ":";
        const auto& points = expected.breaks.Of(static_cast<NelsonRule>(rule));
        if (points.empty()) line += " нет";
        for (const std::size_t i : points) line += " " + std::to_string(i + 1);
        EXPECT_NE(result.out.find(line + "\n"), std::string::npos) << line;
    }
}

// Both forms of the report are checked: the JSON must lack the key itself, not hold it as null,
// and the plain text must lack the block's heading word.
TEST(CliAnalysis, WithoutTheOptionTheReportIsUnchanged) {
    const CliResult plain = RunCommandLine(Ivanov({"--json"}));
    EXPECT_FALSE(nlohmann::json::parse(plain.out).contains("analysis"));
    EXPECT_EQ(RunCommandLine(Ivanov({})).out.find("Анализ"), std::string::npos);
}

TEST(CliAnalysis, FiguresWithoutValueAreNull) {
    // No spread at all: no σ, so no Cp, Cpk, Pp, Ppk and no expected shares.
    const ControlChartAnalysis flat = AnalyseControlChart(std::vector<float>(50, 5.5f), 6.0f, 5.0f);
    // The writer is called directly, as the series is made by hand and no run is needed. Its
    // output has to parse as a JSON value on its own.
    std::ostringstream out;
    WriteJsonAnalysis(out, flat, 0);
    const auto analysis = nlohmann::json::parse(out.str());
    for (const char* key : {"cp", "cpk", "pp", "ppk", "expected_share_below", "expected_share_outside"}) {
        EXPECT_TRUE(analysis[key].is_null()) << key;
    }
    EXPECT_EQ(analysis["centre_line"], "5.5");
    // Fifty equal values have moving ranges, all of them zero, so this figure is "0" and not null.
    // The counted shares need no spread either: 5.5 lies between 5 and 6, so none is outside.
    EXPECT_EQ(analysis["sigma_from_moving_ranges"], "0");
    EXPECT_EQ(analysis["counted_share_outside"], "0");
}

TEST(CliAnalysis, DecimalTextsAreShortAndExact) {
    const std::pair<double, const char*> cases[] = {{50.81, "50.81"}, {0.1, "0.1"}, {1e-30, "1e-30"}, {-2.5, "-2.5"}};
    for (const auto& [value, text] : cases) EXPECT_EQ(DecimalText(value), text);
    // A third has no finite decimal form, so it shows whether enough digits are written; the cases
    // above show that no needless ones are.
    const double third = 1.0 / 3.0;
    const std::string digits = DecimalText(third);
    double back = 0;
    std::from_chars(digits.data(), digits.data() + digits.size(), back);
    EXPECT_EQ(back, third);
}

#if MERIVO_CLI_DRAWS_CHARTS

// Counts the places where `what` starts. The search resumes one character further on, so
// overlapping matches count separately: "aa" is found twice in "aaa".
std::size_t Count(const std::string& text, const std::string& what) {
    std::size_t count = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
    return count;
}

// Gives each test a folder that exists before the run and is removed with all its charts
// afterwards, also when an assertion ended the test early.
class CliChart : public testing::Test {
protected:
    void SetUp() override {
        folder_ = OwnTestFolder("merivo-cli-chart");
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }
    std::filesystem::path folder_;
};

TEST_F(CliChart, SvgHoldsOneMarkerPerMeasurement) {
    const auto file = folder_ / "карта.svg";
    const CliResult result = RunCommandLine(Ivanov({"--chart", file.string()}));
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.err, "");
    const std::string svg = ReadBytes(file);
    // The count is exact, so a frame, line or letter drawn as a path would break it as surely as a
    // missing marker.
    EXPECT_EQ(Count(svg, "<path"), 100u);
    EXPECT_EQ(Count(svg, "<image"), 0u);
    EXPECT_NE(svg.find(">Контрольная карта индивидуальных значений</text>"), std::string::npos);
    // The report is the same as without the chart.
    EXPECT_EQ(result.out, RunCommandLine(Ivanov({})).out);
    // Under the chart, whose task it is: the name, the seed the report gives,
    // the operation and the count.
    const std::string seedLine = "Зерно: ";
    const std::size_t seedAt = result.out.find(seedLine);
    ASSERT_NE(seedAt, std::string::npos);
    // Cuts out the text between the label and the end of its line. The label takes 12 bytes in
    // UTF-8, so with the label at 40 and the line break at 57 the seed is 57 - 40 - 12 = 5
    // characters long.
    const std::string seed =
        result.out.substr(seedAt + seedLine.size(), result.out.find('\n', seedAt) - seedAt - seedLine.size());
    EXPECT_NE(
        svg.find("<desc>Иванов Иван Иванович · зерно " + seed + " · 1-я контрольная операция · измерений: 100</desc>"),
        std::string::npos);
    EXPECT_NE(svg.find(">Иванов Иван Иванович · зерно " + seed), std::string::npos);
}

TEST_F(CliChart, SvgOfALargeRunKeepsEveryPoint) {
    // More measurements than the window draws one by one: the line through
    // every point, the diamonds only where they stand apart.
    const auto file = folder_ / "chart.svg";
    Words words = Ivanov({"--chart", file.string()});
    // Replaces the word after --count in place, index 9 of the list, so that the option isn't
    // given twice.
    words[std::find(words.begin(), words.end(), "--count") - words.begin() + 1] = "20000";
    const CliResult result = RunCommandLine(words);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const std::string svg = ReadBytes(file);
    std::size_t longest = 0;
    for (std::size_t at = svg.find("<polyline"); at != std::string::npos; at = svg.find("<polyline", at + 1)) {
        // The 8 is the length of points=" so that begin stands on the first coordinate.
        const std::size_t begin = svg.find("points=\"", at) + 8;
        const std::string points = svg.substr(begin, svg.find('"', begin) - begin);
        // Each point is written as x,y with a single comma, so the commas give the number of
        // points. The longest polyline is taken because others may be drawn beside the series.
        longest = std::max(longest, Count(points, ","));
    }
    EXPECT_EQ(longest, 20000u);
    EXPECT_LT(Count(svg, "<path"), 2000u);
}

TEST_F(CliChart, PngAndPdfByTheirExtensions) {
    const CliResult png = RunCommandLine(Ivanov({"--chart", (folder_ / "chart.PNG").string()}));
    ASSERT_EQ(png.exitCode, 0) << png.err;
    const std::string image = ReadBytes(folder_ / "chart.PNG");
    // A PNG starts with 8 bytes of signature, then 4 of length and 4 of type, so the width is at
    // 16 and the height at 20. The bytes read below end at 23.
    ASSERT_GT(image.size(), 24u);
    EXPECT_EQ(image.substr(1, 3), "PNG");
    // The width of the window's chart, 897, in the header's big-endian words,
    // and its height, 561, with the caption line under it.
    const auto word = [&](std::size_t at) {
        // Without the casts a byte above 127 could be negative where char is signed. 897 is stored
        // as 0, 0, 3, 129, and 3 * 256 + 129 gives it back.
        return (static_cast<unsigned char>(image[at]) << 24) | (static_cast<unsigned char>(image[at + 1]) << 16) |
               (static_cast<unsigned char>(image[at + 2]) << 8) | static_cast<unsigned char>(image[at + 3]);
    };
    EXPECT_EQ(word(16), 897);
    // The height may be 572 to 600, which leaves room for the caption without fixing its font's
    // exact height.
    EXPECT_GT(word(20), 561 + 10);
    EXPECT_LT(word(20), 561 + 40);

    const CliResult pdf = RunCommandLine(
        Ivanov({"--chart", (folder_ / "chart.pdf").string(), "--chart-overlays", "moving-range-chart,histogram"}));
    ASSERT_EQ(pdf.exitCode, 0) << pdf.err;
    const std::string document = ReadBytes(folder_ / "chart.pdf");
    EXPECT_EQ(document.substr(0, 5), "%PDF-");
    // An image object here would mean that the chart or an overlay was put in as pixels.
    EXPECT_EQ(Count(document, "/Subtype /Image"), 0u);
}

TEST_F(CliChart, AChartThatCannotBeWrittenFailsTheRunAndSaysWhy) {
    // The folder "missing" is never created, so opening the file fails with ENOENT, the reason
    // expected below.
    const auto file = folder_ / "missing" / "chart.svg";
    const CliResult result = RunCommandLine(Ivanov({"--chart", file.string(), "--json"}));
    EXPECT_EQ(result.exitCode, 1);
    // Even a failed run must leave a whole JSON document on standard output, with the same message
    // that goes to standard error.
    const auto report = nlohmann::json::parse(result.out);
    ASSERT_TRUE(report.contains("error"));
    // The file and the system's reason, as for the lists.
    const std::string failure = "Cannot create file " + file.string() + ": " + std::strerror(ENOENT);
    EXPECT_EQ(report["error"], failure);
    EXPECT_EQ(result.err, "merivo-cli: " + failure + "\n");
    EXPECT_FALSE(std::filesystem::exists(file));
}

TEST_F(CliChart, NoChartAfterAFailedInputCheck) {
    const auto file = folder_ / "chart.svg";
    // A count of 10 is below the 50 measurements that the input check asks for. The chart's folder
    // does exist, so the missing file shows that drawing was not reached. Exit code 2 tells this
    // refusal from the 1 of a failed write.
    const CliResult result = RunCommandLine({"--surname", "a", "--first-name", "b", "--patronymic", "c", "--nominal",
                                             "5", "--count", "10", "--default-limits", "--chart", file.string()});
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_FALSE(std::filesystem::exists(file));
}

#endif

}  // namespace
}  // namespace merivo::cli
