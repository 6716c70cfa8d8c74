#include "cli_options.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <map>
#include <set>
#include <string_view>
#include <variant>
#include <vector>

#include "chart_file_output.h"
#include "merivo/batch/answer_key.h"
#include "merivo/batch/saved_list.h"
#include "merivo/batch/window_defaults_call.h"
#include "merivo/number_text.h"
#include "merivo/task_inputs.h"
#include "merivo/unicode_text.h"
#include "version_text.h"

namespace merivo::cli {
namespace {

// The numbers of the control operations, the first and the last with `between` them.
std::string OperationNumbers(const std::string& between) {
    return std::to_string(ControlOperationNumber::First().Number()) + between +
           std::to_string(ControlOperationNumber::Last().Number());
}

std::string Usage() {
    const std::string operation = "[--operation " + OperationNumbers("..") + "]";
    return "usage: merivo-cli {--surname S --first-name F --patronymic P --nominal TEXT --count TEXT "
           "[--upper PCT --lower PCT | --default-limits] [--defects PCT] " +
           operation +
           " | --window-defaults} "
           "[--decimal-separator C] [--json] [--out DIR] [--pool on-demand|whole|whole-serial] "
           "[--step-by-step-passes] [--analysis] [--chart FILE [--chart-overlays LIST]] "
           "[--rules nelson|western-electric] [--fpu x87|portable]\n"
           "       merivo-cli --roster FILE --out DIR [--nominal TEXT] [--count TEXT] [--upper PCT --lower PCT | "
           "--default-limits] [--defects PCT] " +
           operation +
           " [--decimal-separator C] [--jobs N] [--replace] [--fpu x87|portable]\n"
           "       merivo-cli --grade KEY_FOLDER --answers FILE [--out DIR] [--tolerance rel:X|abs:X|digits:K] "
           "[--points D,M,V] [--decimal-separator C]\n"
           "       merivo-cli --check-fpu\n"
           "       merivo-cli --help | --version";
}

constexpr const char* kDescription =
    "Generates a student's task data set: seed, limits, defect count, mean, variance and both value lists;\n"
    "with --roster, every student's of a class roster into a folder of its own, and the answer key;\n"
    "with --grade, the students' answers graded against the answer key, and the grades for the grade book.";

constexpr const char* kOptionsHelpBeforeOperation =
    "Options (each value follows its option as the next word or after '='; a value never begins with '--'):\n"
    "  --surname TEXT            Surname (UTF-8), required\n"
    "  --first-name TEXT         First name (UTF-8), required\n"
    "  --patronymic TEXT         Patronymic (UTF-8), required\n"
    "  --nominal TEXT            Nominal value, read like the window's field, required\n"
    "  --count TEXT              Number of measurements, read like the window's field, required\n"
    "  --upper PCT, --lower PCT  Tolerance limits in percent, both or neither: decimal digits, 0 to 100\n"
    "  --default-limits          The limits are not known: 20 percent on both sides\n"
    "  --defects PCT             Percentage of defective measurements: decimal digits, 0 to 100 (default 0)\n";
// The help's width: an option's text starts in this column and its lines end
// before the other.
constexpr std::size_t kHelpIndent = 28;
constexpr std::size_t kHelpWidth = 105;

std::size_t CharactersIn(std::string_view text) {
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// An option's help: its name, then the text broken between words into lines
// that begin in the text's column.
std::string OptionHelp(std::string_view option, std::string_view text) {
    std::string help = "  " + std::string(option);
    std::size_t column = CharactersIn(help);
    const auto newLine = [&] {
        help += "\n" + std::string(kHelpIndent, ' ');
        column = kHelpIndent;
    };
    if (column + 1 > kHelpIndent) newLine();
    help.append(kHelpIndent - column, ' ');
    column = kHelpIndent;
    bool lineEmpty = true;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(' ', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view word = text.substr(start, end - start);
        if (!lineEmpty && column + 1 + CharactersIn(word) >= kHelpWidth) {
            newLine();
            lineEmpty = true;
        }
        if (!lineEmpty) {
            help += ' ';
            ++column;
        }
        help += word;
        column += CharactersIn(word);
        lineEmpty = false;
        start = end + 1;
    }
    return help + "\n";
}

// The roster's columns, from the table: "Фамилия/Surname, ... and optionally Номинал/Nominal, ...".
std::string RosterColumnsHelp() {
    std::string required, optional;
    for (const TaskInputDefinition& input : kTaskInputs) {
        if (!InRoster(input)) continue;
        std::string& list = RequiredInRoster(input) ? required : optional;
        if (!list.empty()) list += ", ";
        list += std::string(input.name) + "/" + std::string(input.englishName);
    }
    return required + " and optionally " + optional;
}

// "studied.txt and settled.txt", the folder before each name.
template <typename Names>
std::string FilesHelp(const Names& names, const std::string& folder) {
    std::string help;
    for (std::size_t k = 0; k < names.size(); ++k) {
        if (k > 0) help += k + 1 == names.size() ? " and " : ", ";
        help += folder + std::string(names[k]);
    }
    return help;
}

std::string OutHelp() {
    return OptionHelp("--out DIR",
                      "Write " + FilesHelp(batch::kSavedListNames, "") + " into this folder, each whole or not at all");
}

std::string RosterHelp() {
    return OptionHelp("--roster FILE",
                      "A class at once: each row of the roster (CSV or text as spreadsheet programs save it: UTF-8 or "
                      "Windows-1251, separated by ';', ',' or tabs, a header naming " +
                          RosterColumnsHelp() + ") into " + FilesHelp(batch::kSavedListNames, "DIR/<full name>/") +
                          ", then " + FilesHelp(batch::AnswerKeyFileNames(), "DIR/") +
                          "; needs --out; the task options are the class's settings for empty cells");
}

// Each operation with the order it gives the studied series.
std::string OperationHelp() {
    std::string help = "  --operation DIGIT         Control operation, one digit from " + OperationNumbers(" to ") +
                       " (default " + std::to_string(CliOptions().task.controlOperation.Number()) +
                       "): it sets the sample\n"
                       "                            formula's constants and the studied series' order:\n";
    for (const ControlOperationNumber operation : ControlOperationNumber::All()) {
        help += "                              " + std::to_string(operation.Number()) + "  " +
                std::string(ShapingPatternDescription(operation.Definition().pattern)) + "\n";
    }
    return help;
}

constexpr const char* kOptionsHelpAfterOperation =
    "  --decimal-separator C     One character that Windows-1251 holds, not a digit, +, -, E, e, a blank\n"
    "                            or a control character (default: the locale's)\n"
    "  --json                    Print one JSON object\n";
constexpr const char* kOptionsHelpAfterOut =
    "  --pool on-demand|whole|whole-serial\n"
    "                            How the samples are computed, all with the same output: on-demand (only\n"
    "                            those the selection reads, the default), whole (the whole pool first, on\n"
    "                            all threads) or whole-serial (the whole pool on one thread)\n"
    "  --step-by-step-passes     Reorder the studied series by the exchange passes carried out step by step\n"
    "                            (same output, n * n steps)\n"
    "  --analysis                Add the analysis of the charted series: centre line, control limits, moving\n"
    "                            ranges, sigma, Cp, Cpk, Pp, Ppk, the shares outside the tolerance limits\n"
    "                            (expected under a normal law and counted) and the measurements that break\n"
    "                            each run rule; every figure as a decimal text that reads back as the same\n"
    "                            double\n"
    "  --chart FILE              Draw the control chart the window shows into FILE: .png, .svg or .pdf\n"
    "  --chart-overlays LIST     What the chart shows besides, separated by commas: control-limits,\n"
    "                            rule-violations, moving-range-chart, histogram, or all\n"
    "  --rules nelson|western-electric\n"
    "                            The run rules of the analysis and of the chart's marks: all eight Nelson\n"
    "                            rules (the default) or the four Western Electric rules\n"
    "  --fpu x87|portable        The arithmetic the run computes with, both with the same output: the x87\n"
    "                            unit of an x86 processor, or the same arithmetic on integers, which every\n"
    "                            processor has (default: x87 where the build has it)\n"
    "  --check-fpu               Compare this machine's x87 unit with the portable arithmetic on every pool\n"
    "                            index's cosine and on a fixed sample of the formula's arguments and of\n"
    "                            samples; print how many agree, the first differences and the processor;\n"
    "                            exit 1 when they differ\n"
    "  --window-defaults         Instead of the input options: the task a new window starts with, the limits\n"
    "                            raised from 0 to 1 so that the input checks pass\n";
constexpr const char* kOptionsHelpAfterRoster =
    "  --jobs N                  With --roster: students computed at once (default: one per usable CPU,\n"
    "                            fewer when their measurements would not fit into the memory left)\n"
    "  --replace                 With --roster: replace the tasks of an earlier batch in DIR without asking\n"
    "                            (the folders of its students who are not in this roster are removed)\n"
    "  --grade KEY_FOLDER        Grade the students' answers (--answers) against the answer key that --roster\n"
    "                            wrote into KEY_FOLDER, and write grades.json, grades.csv (for Moodle's grade\n"
    "                            import, when the roster has an Email, ID number or Username column) and\n"
    "                            grades-canvas.csv (when it has Canvas's Student column and an ID, SIS User ID or\n"
    "                            SIS Login ID column) into --out DIR, by default KEY_FOLDER\n"
    "  --answers FILE            With --grade: the submitted answers, a CSV or text read as the roster is, its\n"
    "                            header naming Бракованные/Defects, Среднее/Mean, Дисперсия/Variance and the\n"
    "                            students: Фамилия, Имя, Отчество (Surname, First name, Patronymic) or an\n"
    "                            identifier column; numbers with a decimal point or comma\n"
    "  --tolerance RULE          With --grade: how far a mean or a variance may be from the key's, which the\n"
    "                            program computes in its own precision (a spreadsheet's figures differ in the\n"
    "                            6th or 7th digit): rel:X, X times the key's value (default rel:1e-5); abs:X\n"
    "                            (abs:0.005 for answers rounded to two decimals); digits:K, K significant\n"
    "                            digits. The defect count must be exact\n"
    "  --points D,M,V            With --grade: the points for the defect count, the mean and the variance,\n"
    "                            whole or with two decimals after a point (default 1,1,1)\n"
    "  -h, --help                Print this help and exit\n"
    "  --version                 Print the program's name and version and exit\n";

// The command line's own options; the task's inputs have theirs in kTaskInputs.
enum class Option {
    DecimalSeparator,
    Json,
    Out,
    Pool,
    StepByStepPasses,
    Analysis,
    Chart,
    ChartOverlays,
    Rules,
    Roster,
    Jobs,
    Grade,
    Answers,
    Tolerance,
    Points,
    Replace,
    Fpu,
    CheckFpu,
};

// An option of a task's input or one of the command line's own.
using OptionKey = std::variant<TaskInput, Option>;

struct OptionDefinition {
    OptionKey option;
    std::string_view name;
    bool takesValue;
};

constexpr std::array<OptionDefinition, 18> kOwnOptions = {{
    {Option::DecimalSeparator, "--decimal-separator", true},
    {Option::Json, "--json", false},
    {Option::Out, "--out", true},
    {Option::Pool, "--pool", true},
    {Option::StepByStepPasses, "--step-by-step-passes", false},
    {Option::Analysis, "--analysis", false},
    {Option::Chart, "--chart", true},
    {Option::ChartOverlays, "--chart-overlays", true},
    {Option::Rules, "--rules", true},
    {Option::Roster, "--roster", true},
    {Option::Jobs, "--jobs", true},
    {Option::Grade, "--grade", true},
    {Option::Answers, "--answers", true},
    {Option::Tolerance, "--tolerance", true},
    {Option::Points, "--points", true},
    {Option::Replace, "--replace", false},
    {Option::Fpu, "--fpu", true},
    {Option::CheckFpu, "--check-fpu", false},
}};

// Every option: the inputs' in the table's order, then the command line's own.
const std::vector<OptionDefinition>& Options() {
    static const std::vector<OptionDefinition> options = [] {
        std::vector<OptionDefinition> all;
        all.reserve(kTaskInputs.size() + kOwnOptions.size());
        for (const TaskInputDefinition& input : kTaskInputs) {
            all.push_back({input.input, input.option, !input.optionValue.empty()});
        }
        all.insert(all.end(), kOwnOptions.begin(), kOwnOptions.end());
        return all;
    }();
    return options;
}

// A single run needs the texts that the window's fields give and no spin
// button, check box or radio button holds a value of at start.
bool RequiredForARun(const TaskInputDefinition& input) {
    return input.reading == InputReading::Name || input.reading == InputReading::FieldText;
}

// A roster gives the names; the answer key is the report (no analysis, no
// chart); each student's run is the window's run, whatever the pool.
constexpr std::array<Option, 7> kOwnNotWithRoster = {Option::Json,     Option::Pool,  Option::StepByStepPasses,
                                                     Option::Analysis, Option::Chart, Option::ChartOverlays,
                                                     Option::Rules};
constexpr unsigned kMaxJobs = 4096;

// Grading reads a key and a file of answers and writes grade files: it takes
// no task option.
constexpr std::array<Option, 4> kWithGrade = {Option::Answers, Option::Out, Option::Tolerance, Option::Points};
constexpr std::array<Option, 3> kOnlyWithGrade = {Option::Answers, Option::Tolerance, Option::Points};

std::string NameOf(const OptionKey& option) {
    for (const OptionDefinition& definition : Options()) {
        if (definition.option == option) return std::string(definition.name);
    }
    return {};
}

const OptionDefinition* FindOption(std::string_view name) {
    const std::vector<OptionDefinition>& options = Options();
    const auto found = std::find_if(options.begin(), options.end(),
                                    [name](const OptionDefinition& definition) { return definition.name == name; });
    return found == options.end() ? nullptr : &*found;
}

CliExit UsageError(const std::string& what) { return {2, "merivo-cli: " + what + "\n" + Usage() + "\n"}; }

std::string Quoted(const std::string& text) { return "'" + text + "'"; }

// " (byte 0xFF)" for the first byte of the text that is not UTF-8; nothing
// for a text that is UTF-8 throughout.
std::optional<std::string> NotUtf8(std::string_view text) {
    const auto invalid = FirstInvalidUtf8(text);
    if (!invalid) return std::nullopt;
    char byte[8];
    std::snprintf(byte, sizeof byte, "0x%02X", static_cast<unsigned char>(text[*invalid]));
    return std::string(" (byte ") + byte + ")";
}

// What the words of the command line gave: each option's value as written,
// and the flags that were present.
struct GivenOptions {
    std::map<OptionKey, std::string> values;
    std::set<OptionKey> flags;
    bool help = false;
    bool version = false;

    bool Has(const OptionKey& option) const { return values.count(option) > 0 || flags.count(option) > 0; }
};

// Reads the words in order; the first word that breaks a rule ends the
// reading with its usage error, and a request for help ends it with help.
std::variant<GivenOptions, CliExit> ReadWords(const std::vector<std::string>& words) {
    GivenOptions given;
    const std::size_t count = words.size();
    for (std::size_t i = 1; i < count; ++i) {
        const std::string_view word = words[i];
        if (word == "-h" || word == "--help") {
            given.help = true;
            return given;
        }
        if (word == "--version") {
            given.version = true;
            return given;
        }
        // The texts of the command line are UTF-8; other bytes would become
        // other letters of a name, unnoticed.
        const std::size_t nameEnd = word.starts_with("--") ? word.find('=') : std::string_view::npos;
        if (const auto bad = NotUtf8(word.substr(0, nameEnd))) {
            return UsageError("an argument that is not UTF-8 text" + *bad);
        }
        if (!word.starts_with("--")) {
            if (word.starts_with("-") && word.size() > 1) return UsageError("unknown option " + std::string(word));
            return UsageError("unexpected argument " + Quoted(std::string(word)));
        }
        const std::size_t equals = word.find('=');
        const std::string_view name = word.substr(0, equals);
        const OptionDefinition* definition = FindOption(name);
        if (definition == nullptr) return UsageError("unknown option " + std::string(name));
        const std::string optionName(definition->name);
        if (given.Has(definition->option)) return UsageError("option " + optionName + " is given more than once");
        if (!definition->takesValue) {
            if (equals != std::string_view::npos) return UsageError("option " + optionName + " takes no value");
            given.flags.insert(definition->option);
            continue;
        }
        std::optional<std::string_view> value;
        if (equals != std::string_view::npos) value = word.substr(equals + 1);
        else if (i + 1 < count) value = words[++i];
        // A word that begins with "--" is an option, never a value, so that a
        // forgotten value cannot swallow the next option.
        if (!value) return UsageError("option " + optionName + " needs a value");
        if (const auto bad = NotUtf8(*value)) {
            return UsageError("option " + optionName + " has a value that is not UTF-8 text" + *bad);
        }
        if (value->starts_with("--")) {
            if (equals != std::string_view::npos) {
                return UsageError("option " + optionName + " has the value " + Quoted(std::string(*value)) +
                                  ", which begins with '--': no value does");
            }
            return UsageError("option " + optionName + " needs a value, and the word after it, " +
                              Quoted(std::string(*value)) + ", is an option, not a value");
        }
        given.values[definition->option] = std::string(*value);
    }
    return given;
}

// A percentage as the spin buttons give it: decimal digits only, with any
// number of leading zeros, from 0 to 100.
std::optional<int> ParsePercent(const std::string& text) {
    if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    const std::size_t firstNonZero = text.find_first_not_of('0');
    if (firstNonZero == std::string::npos) return 0;
    const std::string digits = text.substr(firstNonZero);
    if (digits.size() > 3) return std::nullopt;
    const int value = std::stoi(digits);
    if (value > 100) return std::nullopt;
    return value;
}

std::string SeparatorRule(SeparatorFault fault) {
    switch (fault) {
        case SeparatorFault::NotOneCharacter: return "needs exactly one character";
        case SeparatorFault::NotInWindows1251: return "needs a character that Windows-1251 can hold";
        case SeparatorFault::PartOfNumbersOrUnseen:
            return "needs a character other than a digit, +, -, E, e, a blank or a control character";
    }
    return {};
}

std::optional<PoolStrategy> ParsePool(const std::string& text) {
    if (text == "on-demand") return PoolStrategy::OnDemand;
    if (text == "whole") return PoolStrategy::ParallelWholePool;
    if (text == "whole-serial") return PoolStrategy::SerialWholePool;
    return std::nullopt;
}

bool EndsWithExtension(const std::string& fileName, std::string_view extension) {
    if (fileName.size() <= extension.size()) return false;
    const std::string_view end = std::string_view(fileName).substr(fileName.size() - extension.size());
    return std::equal(end.begin(), end.end(), extension.begin(), extension.end(),
                      [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
}

// "control-limits,histogram" and the like; nothing for a word that names no overlay.
std::optional<ChartOverlayOptions> ParseChartOverlays(const std::string& text) {
    ChartOverlayOptions overlays;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = text.find(',', start);
        const std::string word = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        if (word == "control-limits") overlays.controlLimits = true;
        else if (word == "rule-violations") overlays.ruleViolations = true;
        else if (word == "moving-range-chart") overlays.movingRangeChart = true;
        else if (word == "histogram") overlays.histogram = true;
        else if (word == "all") overlays = {true, true, true, true};
        else return std::nullopt;
        if (comma == std::string::npos) return overlays;
        start = comma + 1;
    }
}

// The chart, its overlays and the rules.
std::optional<CliExit> CheckChartOptions(const GivenOptions& given, CliOptions& options) {
    const auto& values = given.values;
    options.analysis = given.Has(Option::Analysis);
    if (const auto text = values.find(Option::Chart); text != values.end()) {
        const std::string& fileName = text->second;
        if (const auto missing = MissingChartDrawing()) return UsageError("option --chart needs " + *missing);
        if (!EndsWithExtension(fileName, ".png") && !EndsWithExtension(fileName, ".svg") &&
            !EndsWithExtension(fileName, ".pdf")) {
            return UsageError("option --chart needs a file name ending in .png, .svg or .pdf: " + Quoted(fileName));
        }
        options.chartFile = fileName;
    }
    if (const auto text = values.find(Option::ChartOverlays); text != values.end()) {
        if (!options.chartFile) return UsageError("option --chart-overlays needs --chart as well");
        const auto overlays = ParseChartOverlays(text->second);
        if (!overlays) {
            return UsageError(
                "option --chart-overlays needs control-limits, rule-violations, moving-range-chart, histogram or "
                "all, separated by commas: " +
                Quoted(text->second));
        }
        options.chartOverlays = *overlays;
    }
    if (const auto text = values.find(Option::Rules); text != values.end()) {
        if (!options.analysis && !options.chartFile) return UsageError("option --rules needs --analysis or --chart");
        if (text->second != "nelson" && text->second != "western-electric") {
            return UsageError("option --rules needs nelson or western-electric: " + Quoted(text->second));
        }
        options.westernElectricRules = text->second == "western-electric";
    }
    return std::nullopt;
}

std::optional<CliExit> CheckGradeOptions(const GivenOptions& given) {
    for (const OptionDefinition& definition : Options()) {
        const OptionKey& option = definition.option;
        if (option == OptionKey(Option::Grade) || option == OptionKey(Option::DecimalSeparator) || !given.Has(option)) {
            continue;
        }
        const auto* own = std::get_if<Option>(&option);
        if (own == nullptr || std::find(kWithGrade.begin(), kWithGrade.end(), *own) == kWithGrade.end()) {
            return UsageError("option " + NameOf(option) + " cannot go with --grade");
        }
    }
    if (given.values.at(Option::Grade).empty()) return UsageError("option --grade needs a folder name");
    if (!given.Has(Option::Answers)) return UsageError("option --grade needs --answers, the file of the answers");
    if (given.values.at(Option::Answers).empty()) return UsageError("option --answers needs a file name");
    return std::nullopt;
}

// The options that go with --grade or --roster, or those a single run needs.
std::optional<CliExit> CheckRosterOrSingleRun(const GivenOptions& given) {
    if (given.Has(Option::Grade)) return CheckGradeOptions(given);
    for (const Option option : kOnlyWithGrade) {
        if (given.Has(option)) return UsageError("option " + NameOf(option) + " goes only with --grade");
    }
    if (given.Has(Option::Roster)) {
        for (const TaskInputDefinition& input : kTaskInputs) {
            if (RequiredInRoster(input) && given.Has(input.input)) {
                return UsageError("option " + std::string(input.option) + " cannot go with --roster");
            }
        }
        for (const Option option : kOwnNotWithRoster) {
            if (given.Has(option)) return UsageError("option " + NameOf(option) + " cannot go with --roster");
        }
        if (!given.Has(Option::Out))
            return UsageError("option --roster needs --out, the folder for the students' files");
        if (given.values.at(Option::Roster).empty()) return UsageError("option --roster needs a file name");
        return std::nullopt;
    }
    for (const TaskInputDefinition& input : kTaskInputs) {
        if (RequiredForARun(input) && !given.Has(input.input)) {
            return UsageError("option " + std::string(input.option) + " is required");
        }
    }
    if (given.Has(Option::Jobs)) return UsageError("option --jobs goes only with --roster");
    if (given.Has(Option::Replace)) return UsageError("option --replace goes only with --roster");
    return std::nullopt;
}

// Decimal digits only, from 1 to kMaxJobs.
std::optional<unsigned> ParseJobs(const std::string& text) {
    if (text.empty() || text.size() > 6 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    const unsigned long value = std::stoul(text);
    if (value < 1 || value > kMaxJobs) return std::nullopt;
    return static_cast<unsigned>(value);
}

std::string ValueOf(const GivenOptions& given, const OptionKey& option) {
    const auto value = given.values.find(option);
    return value == given.values.end() ? std::string() : value->second;
}

// The value of the input's option, read as a roster's cell or the window reads it, into the task's fields.
std::optional<CliExit> ReadInput(const TaskInputDefinition& input, const std::string& text, TaskFields& task) {
    switch (input.reading) {
        case InputReading::Name:
        case InputReading::FieldText: task.Text(*input.field) = text; break;
        case InputReading::LimitsKnown: task.limitsKnown = false; break;
        case InputReading::Percent: {
            const auto percent = ParsePercent(text);
            if (!percent) {
                return UsageError("option " + std::string(input.option) + " needs a whole number from " +
                                  std::to_string(kLeastPercent) + " to " + std::to_string(kGreatestPercent) +
                                  " in decimal digits: " + Quoted(text));
            }
            task.Text(*input.field) = std::to_string(*percent);
            break;
        }
        case InputReading::Operation: {
            const auto operation = text.size() == 1 && text[0] >= '0' && text[0] <= '9'
                                       ? ControlOperationNumber::Of(text[0] - '0')
                                       : std::nullopt;
            if (!operation) {
                return UsageError("option " + std::string(input.option) + " needs one digit from " +
                                  OperationNumbers(" to ") + ": " + Quoted(text));
            }
            task.controlOperation = *operation;
            break;
        }
    }
    return std::nullopt;
}

// The check of the arithmetic takes nothing else.
std::optional<CliExit> CheckArithmeticCheck(const GivenOptions& given) {
    for (const OptionDefinition& definition : Options()) {
        if (definition.option != OptionKey(Option::CheckFpu) && given.Has(definition.option)) {
            return UsageError("option --check-fpu goes alone, not with " + std::string(definition.name));
        }
    }
    return std::nullopt;
}

std::variant<CliOptions, CliExit> CheckedOptions(const GivenOptions& given) {
    if (given.Has(Option::CheckFpu)) {
        if (auto exit = CheckArithmeticCheck(given)) return *exit;
        CliOptions options;
        options.checkFpu = true;
        return options;
    }
    if (auto exit = CheckRosterOrSingleRun(given)) return *exit;
    const bool upper = given.Has(TaskInput::UpperPercent);
    const bool lower = given.Has(TaskInput::LowerPercent);
    const bool defaultLimits = given.Has(TaskInput::LimitsKnown);
    if (defaultLimits && (upper || lower)) return UsageError("option --default-limits excludes --upper and --lower");
    if (upper && !lower) return UsageError("option --upper needs --lower as well");
    if (lower && !upper) return UsageError("option --lower needs --upper as well");

    CliOptions options;
    const auto& values = given.values;
    if (given.Has(Option::Roster)) options.rosterFile = ValueOf(given, Option::Roster);
    if (given.Has(Option::Grade)) {
        options.gradeKeyFolder = ValueOf(given, Option::Grade);
        options.answersFile = ValueOf(given, Option::Answers);
    }
    if (const auto text = values.find(Option::Tolerance); text != values.end()) {
        const auto tolerance = grading::ParseTolerance(text->second);
        if (!tolerance) {
            return UsageError(
                "option --tolerance needs rel:X with 0 < X < 1, abs:X with X >= 0 or digits:K with K "
                "from 1 to 30: " +
                Quoted(text->second));
        }
        options.gradingRule.tolerance = *tolerance;
    }
    if (const auto text = values.find(Option::Points); text != values.end()) {
        const auto points = grading::ParsePoints(text->second);
        if (!points) {
            return UsageError(
                "option --points needs three numbers of points from 0 to 1000, separated by commas, "
                "with at most two decimals after a point and not all 0: " +
                Quoted(text->second));
        }
        options.gradingRule.points = *points;
    }
    if (const auto text = values.find(Option::Jobs); text != values.end()) {
        const auto jobs = ParseJobs(text->second);
        if (!jobs) {
            return UsageError("option --jobs needs a whole number from 1 to " + std::to_string(kMaxJobs) +
                              " in decimal digits: " + Quoted(text->second));
        }
        options.jobs = *jobs;
    }
    options.json = given.Has(Option::Json);
    options.replace = given.Has(Option::Replace);
    if (given.Has(Option::StepByStepPasses)) options.shaping = ShapingStrategy::StepByStep;

    for (const TaskInputDefinition& input : kTaskInputs) {
        if (!given.Has(input.input)) continue;
        if (auto exit = ReadInput(input, ValueOf(given, input.input), options.task)) return *exit;
    }
    if (const auto text = values.find(Option::DecimalSeparator); text != values.end()) {
        if (const auto fault = FindDecimalSeparatorFault(text->second)) {
            return UsageError("option --decimal-separator " + SeparatorRule(*fault));
        }
        options.decimalSeparator = text->second;
    }
    if (const auto text = values.find(Option::Out); text != values.end()) {
        if (text->second.empty()) return UsageError("option --out needs a folder name");
        options.outDirectory = text->second;
    }
    if (const auto text = values.find(Option::Pool); text != values.end()) {
        const auto pool = ParsePool(text->second);
        if (!pool) return UsageError("option --pool needs on-demand, whole or whole-serial: " + Quoted(text->second));
        options.pool = *pool;
    }
    if (const auto text = values.find(Option::Fpu); text != values.end()) {
        const auto backend = ArithmeticBackendNamed(text->second);
        if (!backend) return UsageError("option --fpu needs x87 or portable: " + Quoted(text->second));
        if (!HasArithmeticBackend(*backend)) {
            return UsageError("option --fpu " + text->second +
                              " needs a build for an x86 processor: this build has only the portable arithmetic");
        }
        options.arithmetic = *backend;
    }
    if (const auto exit = CheckChartOptions(given, options)) return *exit;
    return options;
}

bool NamesOption(const std::string& argument, const std::string& option) {
    return argument == option || argument.rfind(option + "=", 0) == 0;
}

// --window-defaults stands for the input options of the window's start-up
// task; it is replaced by them before the options are read, so that they
// pass the same checks as when they are typed.
std::variant<std::vector<std::string>, CliExit> ExpandWindowDefaults(std::vector<std::string> arguments) {
    const auto flag = std::find(arguments.begin() + 1, arguments.end(), "--window-defaults");
    if (flag == arguments.end()) return arguments;
    if (std::count(arguments.begin() + 1, arguments.end(), "--window-defaults") > 1) {
        return UsageError("option --window-defaults is given more than once");
    }
    arguments.erase(flag);
    for (const std::string& argument : arguments) {
        if (NamesOption(argument, "--roster")) {
            return UsageError("option --window-defaults cannot go with --roster: the roster gives the names");
        }
        if (NamesOption(argument, "--grade")) return UsageError("option --window-defaults cannot go with --grade");
        for (const std::string& option : batch::WindowDefaultsInputOptions()) {
            if (NamesOption(argument, option)) {
                return UsageError("option --window-defaults sets the input options itself; " + option +
                                  " cannot go with it");
            }
        }
    }
    const batch::WindowDefaultsCall call = batch::RunnableWindowDefaultsCall();
    arguments.insert(arguments.begin() + 1, call.arguments.begin(), call.arguments.end());
    return arguments;
}

}  // namespace

std::variant<CliOptions, CliExit> ParseCliOptions(int argc, const char* const* argv) {
    auto expanded = ExpandWindowDefaults(std::vector<std::string>(argv, argv + argc));
    if (auto* exit = std::get_if<CliExit>(&expanded)) return *exit;
    auto words = ReadWords(std::get<std::vector<std::string>>(expanded));
    if (auto* exit = std::get_if<CliExit>(&words)) return *exit;
    const GivenOptions& given = std::get<GivenOptions>(words);
    if (given.help)
        return CliExit{0, std::string(kDescription) + "\n\n" + Usage() + "\n\n" + kOptionsHelpBeforeOperation +
                              OperationHelp() + kOptionsHelpAfterOperation + OutHelp() + kOptionsHelpAfterOut +
                              RosterHelp() + kOptionsHelpAfterRoster};
    if (given.version) return CliExit{0, VersionText() + "\n"};
    return CheckedOptions(given);
}

}  // namespace merivo::cli
