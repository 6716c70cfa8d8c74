#pragma once

#include <optional>
#include <string>
#include <variant>

#include "merivo/arithmetic_backend.h"
#include "merivo/grading/grading_rule.h"
#include "merivo/task.h"
#include "merivo/task_fields.h"

namespace merivo::cli {

// What a chart drawn by --chart shows beyond the studied line and the tolerance limits.
struct ChartOverlayOptions {
    bool controlLimits = false;
    bool ruleViolations = false;
    bool movingRangeChart = false;
    bool histogram = false;
};

struct CliOptions {
    // The task's inputs as the input tab would hold them after the entries the
    // options give (a percentage in plain digits, as its spin button shows it).
    TaskFields task;
    std::optional<std::string> decimalSeparator;  // the locale's when not given
    bool json = false;
    std::optional<std::string> outDirectory;
    // A class at once: the roster file, and how many students run at once
    // (0 for every usable CPU). The other task options are then the
    // class's settings for the cells a row leaves empty.
    std::optional<std::string> rosterFile;
    unsigned jobs = 0;
    // Grading: the folder of the answer key, the file of the students'
    // answers, and the rule (--out names where the grades go).
    std::optional<std::string> gradeKeyFolder;
    std::string answersFile;
    grading::GradingRule gradingRule;
    // Replace an earlier batch's tasks in the folder without asking.
    bool replace = false;
    // The command line shows no progress, so it computes only the samples the
    // selection reads; the other strategies give the same output.
    PoolStrategy pool = PoolStrategy::OnDemand;
    ShapingStrategy shaping = ShapingStrategy::Fast;
    // The arithmetic of the runs (the build's default unless given), and
    // the check of this machine's x87 unit against the portable one instead
    // of a run.
    std::optional<ArithmeticBackend> arithmetic;
    bool checkFpu = false;
    // The analysis of the charted series in the report, and the chart drawn into a file.
    bool analysis = false;
    bool westernElectricRules = false;  // otherwise all eight rules
    std::optional<std::string> chartFile;
    ChartOverlayOptions chartOverlays;
};

// What the command line asked for instead of a run: a help text (exit 0) or
// a usage error (exit 2).
struct CliExit {
    int exitCode;
    std::string text;
};

std::variant<CliOptions, CliExit> ParseCliOptions(int argc, const char* const* argv);

}  // namespace merivo::cli
