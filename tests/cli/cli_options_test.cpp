// How the command line reads its words: the usage errors, each naming its
// option and what the option needs, and the spellings that mean the same.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "command_line_runner.h"

namespace merivo::cli {
namespace {

using testing_support::CliResult;
using testing_support::RunCommandLine;

using Words = std::vector<std::string>;

Words Join(Words first, const Words& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

const Words kNames = {"--surname", "a", "--first-name", "b", "--patronymic", "c"};
const Words kNumbers = {"--nominal", "5", "--count", "50"};

// A complete invocation with the given words added at the end.
Words Valid(const Words& more) { return Join(Join(Join(kNames, kNumbers), {"--default-limits"}), more); }

struct UsageCase {
    const char* name;
    Words arguments;
    std::string message;
    friend void PrintTo(const UsageCase& c, std::ostream* os) { *os << c.name; }
};

class UsageErrorTest : public testing::TestWithParam<UsageCase> {};

TEST_P(UsageErrorTest, ExitsWithTwoNamingTheOptionAndWhatItNeeds) {
    const UsageCase& c = GetParam();
    const CliResult result = RunCommandLine(c.arguments);
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err.substr(0, result.err.find('\n') + 1), "merivo-cli: " + c.message + "\n") << result.err;
    EXPECT_NE(result.err.find("\nusage: merivo-cli {--surname S"), std::string::npos) << result.err;
}

const std::string kPercentRule = " needs a whole number from 0 to 100 in decimal digits: ";
const std::string kOperationRule = "option --operation needs one digit from 1 to 4: ";
const std::string kOneCharacter = "option --decimal-separator needs exactly one character";
const std::string kCodePage = "option --decimal-separator needs a character that Windows-1251 can hold";
const std::string kNotInNumbers =
    "option --decimal-separator needs a character other than a digit, +, -, E, e, a blank or a control character";

UsageCase Separator(const char* name, std::string separator, std::string message) {
    return {name, Valid({"--decimal-separator", std::move(separator)}), std::move(message)};
}

UsageCase Operation(const char* name, const std::string& operation) {
    return {name, Valid({"--operation", operation}), kOperationRule + "'" + operation + "'"};
}

UsageCase Defects(const char* name, const std::string& percent) {
    return {name, Valid({"--defects", percent}), "option --defects" + kPercentRule + "'" + percent + "'"};
}

INSTANTIATE_TEST_SUITE_P(
    Words, UsageErrorTest,
    testing::Values(
        // A value never begins with "--": a forgotten value takes no option.
        UsageCase{"OptionAfterSurname",
                  Join({"--surname", "--json", "--first-name", "b", "--patronymic", "c"}, kNumbers),
                  "option --surname needs a value, and the word after it, '--json', is an option, not a value"},
        UsageCase{"VersionAfterAnOptionWithoutItsValue", Valid({"--out", "--version"}),
                  "option --out needs a value, and the word after it, '--version', is an option, not a value"},
        UsageCase{"ValueMissingAtTheEnd", Valid({"--defects"}), "option --defects needs a value"},
        UsageCase{"ValueAfterEqualsSignIsAnOption", Valid({"--out=--json"}),
                  "option --out has the value '--json', which begins with '--': no value does"},
        UsageCase{"CountTakesNoNegativeLookingOption", Join(kNames, {"--nominal", "5", "--count", "--50"}),
                  "option --count needs a value, and the word after it, '--50', is an option, not a value"},
        // Flags and unknown words.
        UsageCase{"FlagWithAValue", Valid({"--json=true"}), "option --json takes no value"},
        UsageCase{"FlagWithFalse", Valid({"--step-by-step-passes=false"}),
                  "option --step-by-step-passes takes no value"},
        UsageCase{"DefaultLimitsWithAValue", Join(Join(kNames, kNumbers), {"--default-limits=false"}),
                  "option --default-limits takes no value"},
        UsageCase{"UnknownOption", Valid({"--colour"}), "unknown option --colour"},
        UsageCase{"UnknownWithAValue", Valid({"--colour=red"}), "unknown option --colour"},
        UsageCase{"OptionsAreCaseSensitive", Valid({"--JSON"}), "unknown option --JSON"},
        UsageCase{"NoAbbreviations", Valid({"--def", "5"}), "unknown option --def"},
        UsageCase{"SingleDash", Valid({"-json"}), "unknown option -json"},
        UsageCase{"DoubleDashAlone", Valid({"--"}), "unknown option --"},
        UsageCase{"StrayWord", Valid({"extra"}), "unexpected argument 'extra'"},
        UsageCase{"GivenTwice", Valid({"--surname", "d"}), "option --surname is given more than once"},
        UsageCase{"GivenTwiceInBothSpellings", Valid({"--pool", "whole", "--pool=whole"}),
                  "option --pool is given more than once"},
        UsageCase{"FlagGivenTwice", Valid({"--json", "--json"}), "option --json is given more than once"},
        UsageCase{"WindowDefaultsGivenTwice",
                  {"--window-defaults", "--json", "--window-defaults"},
                  "option --window-defaults is given more than once"},
        // The texts are UTF-8.
        UsageCase{"NameNotUtf8",
                  Join({"--surname", "\xC8\xE2\xE0\xED\xEE\xE2", "--first-name", "b", "--patronymic", "c"}, kNumbers),
                  "option --surname has a value that is not UTF-8 text (byte 0xC8)"},
        UsageCase{"ValueAfterEqualsSignNotUtf8", Valid({"--out=a\xFF"}),
                  "option --out has a value that is not UTF-8 text (byte 0xFF)"},
        UsageCase{"OptionNotUtf8", Valid({"--\xFF"}), "an argument that is not UTF-8 text (byte 0xFF)"},
        UsageCase{"StrayWordNotUtf8", Valid({"\xED\xA0\x80"}), "an argument that is not UTF-8 text (byte 0xED)"},
        // Which options go together.
        UsageCase{"CountMissing", Join(kNames, {"--nominal", "5"}), "option --count is required"},
        UsageCase{"SurnameMissing", Join({"--first-name", "b", "--patronymic", "c"}, kNumbers),
                  "option --surname is required"},
        UsageCase{"UpperWithoutLower", Join(Join(kNames, kNumbers), {"--upper", "10"}),
                  "option --upper needs --lower as well"},
        UsageCase{"LowerWithoutUpper", Join(Join(kNames, kNumbers), {"--lower", "10"}),
                  "option --lower needs --upper as well"},
        UsageCase{"LimitsAndDefaultLimits", Valid({"--upper", "10", "--lower", "5"}),
                  "option --default-limits excludes --upper and --lower"},
        // The folder.
        UsageCase{"EmptyOut", Valid({"--out", ""}), "option --out needs a folder name"},
        UsageCase{"EmptyOutAfterEqualsSign", Valid({"--out="}), "option --out needs a folder name"},
        // The control operation: exactly one digit from 1 to 4.
        Operation("OperationHexadecimal", "0x3"), Operation("OperationLeadingZero", "04"),
        Operation("OperationLeadingBlank", " 3"), Operation("OperationTrailingBlank", "3 "),
        Operation("OperationOctalLooking", "010"), Operation("OperationZero", "0"), Operation("OperationFive", "5"),
        Operation("OperationPlus", "+3"), Operation("OperationEmpty", ""),
        // Percentages: decimal digits only, 0 to 100.
        Defects("PercentHexadecimal", "0x5"), Defects("PercentPlus", "+5"), Defects("PercentNegative", "-1"),
        Defects("PercentLeadingBlank", " 5"), Defects("PercentTrailingBlank", "5 "), Defects("PercentFraction", "5.5"),
        Defects("PercentExponent", "1e1"), Defects("PercentAbove100", "101"),
        Defects("PercentAbove100WithZeros", "000101"), Defects("PercentEmpty", ""),
        Defects("PercentArabicIndicDigit", "\u0665"),
        UsageCase{"UpperNotANumber", Join(Join(kNames, kNumbers), {"--upper", "abc", "--lower", "5"}),
                  "option --upper" + kPercentRule + "'abc'"},
        UsageCase{"LowerAbove100", Join(Join(kNames, kNumbers), {"--upper", "5", "--lower", "1000"}),
                  "option --lower" + kPercentRule + "'1000'"},
        UsageCase{"UnknownPool", Valid({"--pool", "fast"}),
                  "option --pool needs on-demand, whole or whole-serial: 'fast'"},
        // The decimal separator.
        Separator("SeparatorDigit", "5", kNotInNumbers), Separator("SeparatorZero", "0", kNotInNumbers),
        Separator("SeparatorLineBreak", "\n", kNotInNumbers), Separator("SeparatorTab", "\t", kNotInNumbers),
        Separator("SeparatorBlank", " ", kNotInNumbers), Separator("SeparatorNoBreakSpace", "\u00A0", kNotInNumbers),
        Separator("SeparatorPlus", "+", kNotInNumbers), Separator("SeparatorMinus", "-", kNotInNumbers),
        Separator("SeparatorCapitalE", "E", kNotInNumbers), Separator("SeparatorSmallE", "e", kNotInNumbers),
        Separator("SeparatorDelete", "\x7F", kNotInNumbers), Separator("SeparatorTwo", ",,", kOneCharacter),
        Separator("SeparatorEmpty", "", kOneCharacter),
        Separator("SeparatorNotUtf8", "\xFF",
                  "option --decimal-separator has a value that is not UTF-8 text (byte 0xFF)"),
        Separator("SeparatorCutSequence", "\xD0",
                  "option --decimal-separator has a value that is not UTF-8 text (byte 0xD0)"),
        Separator("SeparatorOutsideCodePage", "\u00B8", kCodePage), Separator("SeparatorChinese", "中", kCodePage)),
    [](const auto& info) { return std::string(info.param.name); });

// The analysis and the chart; what --chart needs depends on whether the
// program was built with the windows.
const std::vector<UsageCase> kChartCases = {
    UsageCase{"AnalysisWithAValue", Valid({"--analysis=yes"}), "option --analysis takes no value"},
    UsageCase{"ChartWithoutAFile", Valid({"--chart"}), "option --chart needs a value"},
#if MERIVO_CLI_DRAWS_CHARTS
    UsageCase{"ChartNotAPicture", Valid({"--chart", "chart.txt"}),
              "option --chart needs a file name ending in .png, .svg or .pdf: 'chart.txt'"},
    UsageCase{"ChartOnlyAnExtension", Valid({"--chart", ".svg"}),
              "option --chart needs a file name ending in .png, .svg or .pdf: '.svg'"},
    UsageCase{"UnknownOverlay", Valid({"--chart", "c.png", "--chart-overlays", "control-limits,limits"}),
              "option --chart-overlays needs control-limits, rule-violations, moving-range-chart, histogram or "
              "all, separated by commas: 'control-limits,limits'"},
#else
    UsageCase{"ChartInABuildWithoutTheWindows", Valid({"--chart", "chart.svg"}),
              "option --chart needs the chart drawing, which this build of merivo-cli is without (it was built "
              "without the windows)"},
#endif
    UsageCase{"OverlaysWithoutChart", Valid({"--chart-overlays", "all"}),
              "option --chart-overlays needs --chart as well"},
    UsageCase{"RulesWithoutAnalysisOrChart", Valid({"--rules", "nelson"}),
              "option --rules needs --analysis or --chart"},
    UsageCase{"UnknownRules", Valid({"--analysis", "--rules", "all"}),
              "option --rules needs nelson or western-electric: 'all'"}};

INSTANTIATE_TEST_SUITE_P(AnalysisAndChart, UsageErrorTest, testing::ValuesIn(kChartCases),
                         [](const auto& info) { return std::string(info.param.name); });

// --- Spellings that mean the same give the same output. ---

struct SameMeaningCase {
    const char* name;
    Words reference;
    std::vector<Words> spellings;
    friend void PrintTo(const SameMeaningCase& c, std::ostream* os) { *os << c.name; }
};

class SameMeaningTest : public testing::TestWithParam<SameMeaningCase> {};

TEST_P(SameMeaningTest, GivesTheSameOutputAsTheReference) {
    const SameMeaningCase& c = GetParam();
    const CliResult reference = RunCommandLine(c.reference);
    for (const Words& spelling : c.spellings) {
        const CliResult result = RunCommandLine(spelling);
        EXPECT_EQ(result.exitCode, reference.exitCode) << testing::PrintToString(spelling);
        EXPECT_EQ(result.out, reference.out) << testing::PrintToString(spelling);
        EXPECT_EQ(result.err, reference.err) << testing::PrintToString(spelling);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Spellings, SameMeaningTest,
    testing::Values(
        SameMeaningCase{"ValueAfterEqualsSign",
                        Valid({"--defects", "5", "--operation", "3", "--json"}),
                        {Join({"--surname=a", "--first-name=b", "--patronymic=c", "--nominal=5", "--count=50"},
                              {"--default-limits", "--defects=5", "--operation=3", "--json"})}},
        SameMeaningCase{
            "LeadingZerosOfPercentages",
            Join(Join(kNames, kNumbers), {"--upper", "10", "--lower", "5", "--defects", "5", "--json"}),
            {Join(Join(kNames, kNumbers), {"--upper", "010", "--lower", "05", "--defects", "005", "--json"}),
             Join(Join(kNames, kNumbers), {"--upper=0010", "--lower=0005", "--defects=0000000005", "--json"})}},
        SameMeaningCase{"ZeroPercentages",
                        Valid({"--json"}),
                        {Valid({"--defects", "0", "--json"}), Valid({"--defects", "0000", "--json"})}},
        SameMeaningCase{"SeparatorAfterEqualsSign",
                        Valid({"--decimal-separator", ",", "--json"}),
                        {Valid({"--decimal-separator=,", "--json"})}},
        SameMeaningCase{"OptionsInAnyOrder",
                        Valid({"--operation", "2", "--json"}),
                        {{"--json", "--operation", "2", "--default-limits", "--count", "50", "--nominal", "5",
                          "--patronymic", "c", "--first-name", "b", "--surname", "a"}}},
        // An empty surname is a value; the input checks report it.
        SameMeaningCase{"EmptySurnameAfterEqualsSign",
                        Join({"--surname", "", "--first-name", "b", "--patronymic", "c"}, Join(kNumbers, {"--json"})),
                        {Join({"--surname=", "--first-name", "b", "--patronymic", "c"}, Join(kNumbers, {"--json"}))}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CliWords, ValuesThatBeginWithOneDashAreValues) {
    const CliResult negative = RunCommandLine(Join(kNames, {"--nominal", "-5", "--count", "50", "--default-limits"}));
    EXPECT_EQ(negative.exitCode, 1) << negative.err;
    EXPECT_NE(negative.err.find("Пул исходных значений исчерпан"), std::string::npos) << negative.err;

    const CliResult dashName = RunCommandLine(Join({"--surname", "-a", "--first-name", "-", "--patronymic", "c"},
                                                   Join(kNumbers, {"--default-limits", "--json"})));
    EXPECT_EQ(dashName.exitCode, 0) << dashName.err;
}

TEST(CliWords, EmptySurnameIsReportedByTheInputCheck) {
    const CliResult result = RunCommandLine(
        Join({"--surname=", "--first-name", "b", "--patronymic", "c"}, Join(kNumbers, {"--default-limits"})));
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.err, "Поле <Фамилия> пустое\n");
}

TEST(CliWords, AcceptedSeparatorsAppearInTheNumberTexts) {
    for (const char* separator : {",", "Ж", "/", "\u00B7", "\u2013"}) {
        const CliResult result = RunCommandLine(Valid({"--decimal-separator", separator}));
        EXPECT_EQ(result.exitCode, 0) << separator << ": " << result.err;
        const std::size_t mean = result.out.find("Среднее: ");
        ASSERT_NE(mean, std::string::npos);
        const std::string meanLine = result.out.substr(mean, result.out.find('\n', mean) - mean);
        EXPECT_NE(meanLine.find(separator), std::string::npos) << meanLine;
        EXPECT_EQ(meanLine.find('.'), std::string::npos) << meanLine;
    }
}

TEST(CliWords, HelpComesBeforeLaterWordsButNotBeforeAnEarlierError) {
    for (const Words& words : {Words{"--help"}, Words{"-h"}, Words{"--surname", "a", "--help", "--colour"}}) {
        const CliResult help = RunCommandLine(words);
        EXPECT_EQ(help.exitCode, 0) << testing::PrintToString(words);
        EXPECT_NE(help.out.find("usage: merivo-cli {--surname S"), std::string::npos);
        EXPECT_NE(help.out.find("--decimal-separator C"), std::string::npos);
        EXPECT_EQ(help.err, "");
    }
    const CliResult error = RunCommandLine({"--colour", "--help"});
    EXPECT_EQ(error.exitCode, 2);
    EXPECT_EQ(error.out, "");
}

}  // namespace
}  // namespace merivo::cli
