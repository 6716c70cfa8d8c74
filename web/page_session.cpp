#include "page_session.h"

#include <array>
#include <exception>
#include <optional>
#include <utility>
#include <variant>

#include "merivo/control_chart_analysis.h"
#include "merivo/control_operation.h"
#include "merivo/histogram.h"
#include "merivo/roster.h"
#include "merivo/start_defaults.h"
#include "merivo/task.h"
#include "merivo/task_error.h"
#include "merivo/task_fields.h"

namespace merivo::web {
namespace {

using nlohmann::json;

constexpr std::array kInputFields = {InputField::Surname,       InputField::FirstName,       InputField::Patronymic,
                                     InputField::NominalValue,  InputField::UpperPercent,    InputField::LowerPercent,
                                     InputField::DefectPercent, InputField::MeasurementCount};

int FieldNumber(InputField field) { return static_cast<int>(field); }

TaskFields FieldsOf(const json& entries) {
    TaskFields fields;
    fields.surname = entries.at("surname").get<std::string>();
    fields.firstName = entries.at("firstName").get<std::string>();
    fields.patronymic = entries.at("patronymic").get<std::string>();
    fields.nominal = entries.at("nominal").get<std::string>();
    fields.count = entries.at("count").get<std::string>();
    fields.limitsKnown = entries.at("limitsKnown").get<bool>();
    fields.upperPercent = entries.at("upper").get<std::string>();
    fields.lowerPercent = entries.at("lower").get<std::string>();
    fields.defectPercent = entries.at("defects").get<std::string>();
    return fields;
}

struct RefusedEntry {
    std::string message;
    InputField field;
};

// A percentage that no spin button of the window could hold, refused by the
// class roster's rule for its cell (a whole number from 0 to 100) with the
// roster's message; the limits only where they are known, as only then does
// the form show them.
std::optional<RefusedEntry> RefusedPercentage(const TaskFields& fields) {
    using Cell = std::optional<std::string> RosterRow::*;
    struct Entry {
        InputField field;
        const std::string& text;
        Cell cell;
        Cell otherLimit;  // a roster row gives its limits as a pair or not at all
    };
    const std::array<Entry, 3> entries = {{
        {InputField::UpperPercent, fields.upperPercent, &RosterRow::upperPercent, &RosterRow::lowerPercent},
        {InputField::LowerPercent, fields.lowerPercent, &RosterRow::lowerPercent, &RosterRow::upperPercent},
        {InputField::DefectPercent, fields.defectPercent, &RosterRow::defectPercent, nullptr},
    }};
    for (const Entry& entry : entries) {
        if (!fields.limitsKnown && entry.field != InputField::DefectPercent) continue;
        // A row of plain names and this one cell (with a sound partner for a
        // limit), so that nothing else can be refused.
        RosterRow row;
        row.surname = row.firstName = row.patronymic = "-";
        if (entry.otherLimit) row.*entry.otherLimit = std::to_string(kLeastPercent);
        row.*entry.cell = entry.text;
        const auto checked = StudentFields(row, fields);
        if (const auto* message = std::get_if<std::string>(&checked)) return RefusedEntry{*message, entry.field};
    }
    return std::nullopt;
}

json FailureOf(const std::exception& failure) {
    json text = {{"message", failure.what()}, {"pattern", ""}, {"values", json::array()}};
    if (const auto* taskError = dynamic_cast<const TaskError*>(&failure)) {
        text["pattern"] = taskError->Pattern();
        text["values"] = taskError->Values();
    }
    return text;
}

void PutIfAny(json& shown, const char* name, const std::optional<std::string>& text) {
    if (text) shown[name] = *text;
}

json Shown(const batch::RunRecord& record) {
    json shown = json::object();
    if (record.seed) shown["seed"] = *record.seed;
    PutIfAny(shown, "upperLimit", record.upperLimitText);
    PutIfAny(shown, "lowerLimit", record.lowerLimitText);
    PutIfAny(shown, "defects", record.defectsText);
    PutIfAny(shown, "mean", record.meanText);
    PutIfAny(shown, "variance", record.varianceText);
    shown["studiedCount"] = record.studied.Size();
    shown["settledCount"] = record.settled.Size();
    shown["chart"] = record.chartShown;
    return shown;
}

// The student's full name as a file name holds it, which the names the
// page's files are offered under begin with, as the window's do.
std::string FileNameStem(const TaskFields& fields) {
    RosterRow names;
    names.surname = fields.surname;
    names.firstName = fields.firstName;
    names.patronymic = fields.patronymic;
    return StudentFolderNames({names}).front();
}

json InputErrorOf(const std::string& message, InputField field) {
    return {{"message", message}, {"field", FieldNumber(field)}};
}

}  // namespace

json PageSession::StartForm() {
    json fields = json::object();
    for (const InputField field : kInputFields) {
        fields[std::to_string(FieldNumber(field))] = std::string(StartFieldText(field));
    }
    json operations = json::array();
    for (const ControlOperationDefinition& operation : kControlOperations) {
        operations.push_back({{"number", operation.number}, {"caption", operation.caption}});
    }
    return {{"fields", fields},
            {"limitsKnown", kStartLimitsKnown},
            {"operation", kStartControlOperation.Number()},
            {"operations", operations}};
}

json PageSession::Run(const json& entries, batch::ProgressWatch progress) {
    record_ = batch::RunRecord{};
    TaskFields fields;
    try {
        fields = FieldsOf(entries);
        const auto operation = ControlOperationNumber::Of(entries.at("operation").get<int>());
        if (!operation) throw TaskError(kControlOperationCellMessage);
        fields.controlOperation = *operation;
    } catch (const json::exception& failure) {
        return {{"outcome", "failure"}, {"failure", FailureOf(failure)}};
    } catch (const TaskError& failure) {
        return {{"outcome", "failure"}, {"failure", FailureOf(failure)}};
    }
    const std::string fileNameStem = FileNameStem(fields);
    if (const auto refused = RefusedPercentage(fields)) {
        json shown = Shown(record_);
        shown["fileNameStem"] = fileNameStem;
        shown["outcome"] = "inputError";
        shown["inputError"] = InputErrorOf(refused->message, refused->field);
        return shown;
    }

    batch::HeadlessTaskView view(std::move(fields), entries.value("separator", std::string(",")));
    view.WatchProgress(std::move(progress));
    std::optional<json> failure;
    try {
        // The window's run: samples computed as the selection reads them.
        // WebAssembly here starts no threads.
        RunTask(view, RunOptions{.pool = PoolStrategy::OnDemand, .threads = 1});
    } catch (const std::exception& error) {
        failure = FailureOf(error);
    }
    record_ = view.TakeRecord();
    json shown = Shown(record_);
    shown["fileNameStem"] = fileNameStem;
    if (failure) {
        shown["outcome"] = "failure";
        shown["failure"] = *failure;
    } else if (record_.inputError) {
        shown["outcome"] = "inputError";
        shown["inputError"] = InputErrorOf(*record_.inputError, record_.inputErrorFocus.value_or(InputField::Surname));
    } else {
        shown["outcome"] = "complete";
    }
    return shown;
}

std::string PageSession::ListText(int list) const {
    const LineTexts& lines = list == 0 ? record_.studied : record_.settled;
    std::string text;
    for (const std::string_view line : lines) {
        text += line;
        text += '\n';
    }
    return text;
}

json PageSession::Analysis(int rules) const {
    const RuleSelection selection = rules == 1 ? WesternElectricRules() : AllNelsonRules();
    const std::vector<float>& series = record_.chartSeries;
    const ControlChartAnalysis analysis =
        AnalyseControlChart(series, record_.chartUpperLimit, record_.chartLowerLimit, selection);
    json result = {{"count", analysis.count},
                   {"upperLimit", record_.chartUpperLimit},
                   {"lowerLimit", record_.chartLowerLimit},
                   {"movingRanges", analysis.movingRanges},
                   {"limits", nullptr},
                   {"standardDeviation", nullptr}};
    if (analysis.limits) {
        const IndividualsLimits& limits = *analysis.limits;
        result["limits"] = {{"centre", limits.centre}, {"meanMovingRange", limits.meanMovingRange},
                            {"sigma", limits.sigma},   {"upper", limits.upper},
                            {"lower", limits.lower},   {"movingRangeUpper", limits.movingRangeUpper}};
    }
    if (analysis.standardDeviation) result["standardDeviation"] = *analysis.standardDeviation;
    json breaks = json::array();
    json rulesOn = json::array();
    for (int rule = 1; rule <= kNelsonRuleCount; ++rule) {
        breaks.push_back(analysis.breaks.Of(static_cast<NelsonRule>(rule)));
        rulesOn.push_back(selection.IsOn(static_cast<NelsonRule>(rule)));
    }
    result["breaks"] = breaks;
    result["rulesOn"] = rulesOn;
    result["runOnOneSideLength"] = selection.runOnOneSideLength;
    const Histogram histogram = MakeHistogram(series, SuggestedBinCount(series.size()));
    result["histogram"] = {{"low", histogram.low}, {"width", histogram.width}, {"counts", histogram.counts}};
    return result;
}

}  // namespace merivo::web
