#include "merivo/batch/answer_key.h"

#include <functional>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "merivo/batch/csv_line.h"
#include "merivo/roster.h"
#include "merivo/window_text.h"

namespace merivo::batch {
namespace {

// First in the namespace, where lupdate takes the batch's context for them.
constexpr const char* kYes = MERIVO_WINDOW_TEXT("да");
constexpr const char* kNo = MERIVO_WINDOW_TEXT("нет");
constexpr const char* kRowColumn = MERIVO_WINDOW_TEXT("Строка");
constexpr const char* kFolderColumn = MERIVO_WINDOW_TEXT("Папка");
constexpr const char* kSeedColumn = MERIVO_WINDOW_TEXT("Зерно");
constexpr const char* kUpperLimitColumn = MERIVO_WINDOW_TEXT("Верхняя граница");
constexpr const char* kLowerLimitColumn = MERIVO_WINDOW_TEXT("Нижняя граница");
constexpr const char* kDefectCountColumn = MERIVO_WINDOW_TEXT("Бракованные");
constexpr const char* kMeanColumn = MERIVO_WINDOW_TEXT("Среднее");
constexpr const char* kVarianceColumn = MERIVO_WINDOW_TEXT("Дисперсия");
constexpr const char* kStatusColumn = MERIVO_WINDOW_TEXT("Статус");

using Json = nlohmann::ordered_json;

// A task's column, how an answer's cell under it reads in the CSV, and its value in the JSON.
struct ColumnWriting {
    const char* name;
    std::string_view key;
    AnswerKeyCellKind kind;
    std::function<std::string(const StudentAnswer&)> cell;
    std::function<Json(const StudentAnswer&)> json;
};

Json TextOrNull(const std::optional<std::string>& value) { return value ? Json(*value) : Json(nullptr); }

ColumnWriting FigureColumn(const char* name, std::string_view key, std::optional<std::string> StudentAnswer::*figure,
                           AnswerKeyCellKind kind = AnswerKeyCellKind::Text) {
    return {name, key, kind, [figure](const StudentAnswer& answer) { return (answer.*figure).value_or(""); },
            [figure](const StudentAnswer& answer) { return TextOrNull(answer.*figure); }};
}

ColumnWriting InputColumn(const TaskInputDefinition& input) {
    const AnswerKeyCellKind kind =
        input.reading == InputReading::Name ? AnswerKeyCellKind::Known : AnswerKeyCellKind::Text;
    if (input.reading == InputReading::LimitsKnown) {
        return {input.name, input.answerKey, AnswerKeyCellKind::Word,
                [](const StudentAnswer& answer) { return std::string(answer.limitsKnown ? kYes : kNo); },
                [](const StudentAnswer& answer) { return Json(answer.limitsKnown); }};
    }
    const TaskInput which = input.input;
    if (input.onlyWithKnownLimits) {
        return {input.name, input.answerKey, kind,
                [which](const StudentAnswer& answer) { return answer.limitsKnown ? answer.Input(which) : ""; },
                [which](const StudentAnswer& answer) {
                    return answer.limitsKnown ? Json(answer.Input(which)) : Json(nullptr);
                }};
    }
    return {input.name, input.answerKey, kind, [which](const StudentAnswer& answer) { return answer.Input(which); },
            [which](const StudentAnswer& answer) { return Json(answer.Input(which)); }};
}

std::vector<ColumnWriting> MakeTaskColumns() {
    std::vector<ColumnWriting> columns;
    columns.push_back({kRowColumn, "row", AnswerKeyCellKind::Known,
                       [](const StudentAnswer& answer) { return std::to_string(answer.rowNumber); },
                       [](const StudentAnswer& answer) { return Json(answer.rowNumber); }});
    for (const TaskInputDefinition& input : kTaskInputs) {
        if (input.reading == InputReading::Name) columns.push_back(InputColumn(input));
    }
    columns.push_back(
        {kFolderColumn, "folder", AnswerKeyCellKind::Text, [](const StudentAnswer& answer) { return answer.folder; },
         [](const StudentAnswer& answer) { return answer.folder.empty() ? Json(nullptr) : Json(answer.folder); }});
    columns.push_back({kSeedColumn, "seed", AnswerKeyCellKind::Text,
                       [](const StudentAnswer& answer) { return answer.seed ? std::to_string(*answer.seed) : ""; },
                       [](const StudentAnswer& answer) { return answer.seed ? Json(*answer.seed) : Json(nullptr); }});
    for (const TaskInputDefinition& input : kTaskInputs) {
        if (input.reading != InputReading::Name) columns.push_back(InputColumn(input));
    }
    columns.push_back(
        FigureColumn(kUpperLimitColumn, "upper_limit", &StudentAnswer::upperLimit, AnswerKeyCellKind::Limit));
    columns.push_back(
        FigureColumn(kLowerLimitColumn, "lower_limit", &StudentAnswer::lowerLimit, AnswerKeyCellKind::Limit));
    columns.push_back(FigureColumn(kDefectCountColumn, "defect_count", &StudentAnswer::defectCount));
    columns.push_back(FigureColumn(kMeanColumn, "mean", &StudentAnswer::mean));
    columns.push_back(FigureColumn(kVarianceColumn, "variance", &StudentAnswer::variance));
    columns.push_back({kStatusColumn, "status", AnswerKeyCellKind::Word,
                       [](const StudentAnswer& answer) { return answer.status; },
                       [](const StudentAnswer& answer) { return Json(answer.status); }});
    return columns;
}

const std::vector<ColumnWriting>& TaskColumns() {
    static const std::vector<ColumnWriting> columns = MakeTaskColumns();
    return columns;
}

Json JsonOf(const StudentAnswer& answer, const AnswerKey& key) {
    Json student;
    for (const ColumnWriting& column : TaskColumns()) student[std::string(column.key)] = column.json(answer);
    student["roster_cells"] = answer.otherCells;
    student["identifier"] = key.IdentifierColumn() ? Json(key.IdentifierOf(answer)) : Json(nullptr);
    return student;
}

[[noreturn]] void NoTextOf(TaskInput input) {
    throw std::invalid_argument("an answer keeps no text of input " + std::to_string(static_cast<int>(input)));
}

}  // namespace

std::string& StudentAnswer::Input(TaskInput input) {
    switch (input) {
        case TaskInput::Surname: return surname;
        case TaskInput::FirstName: return firstName;
        case TaskInput::Patronymic: return patronymic;
        case TaskInput::Nominal: return nominal;
        case TaskInput::UpperPercent: return upperPercent;
        case TaskInput::LowerPercent: return lowerPercent;
        case TaskInput::DefectPercent: return defectPercent;
        case TaskInput::Count: return count;
        case TaskInput::Operation: return operation;
        case TaskInput::LimitsKnown: break;
    }
    NoTextOf(input);
}

const std::string& StudentAnswer::Input(TaskInput input) const {
    return const_cast<StudentAnswer&>(*this).Input(input);
}

std::optional<std::size_t> AnswerKey::IdentifierColumn() const { return merivo::IdentifierColumn(otherColumns); }

std::string AnswerKey::IdentifierOf(const StudentAnswer& answer) const {
    const auto column = IdentifierColumn();
    return column && *column < answer.otherCells.size() ? answer.otherCells[*column] : std::string();
}

std::vector<std::string> AnswerKeyCells(const StudentAnswer& answer) {
    std::vector<std::string> cells;
    cells.reserve(TaskColumns().size() + answer.otherCells.size());
    for (const ColumnWriting& column : TaskColumns()) cells.push_back(column.cell(answer));
    cells.insert(cells.end(), answer.otherCells.begin(), answer.otherCells.end());
    return cells;
}

std::vector<AnswerKeyColumn> AnswerKeyColumns(const std::vector<std::string>& otherColumns) {
    std::vector<AnswerKeyColumn> columns;
    columns.reserve(TaskColumns().size() + otherColumns.size());
    for (const ColumnWriting& column : TaskColumns()) columns.push_back({column.name, column.key, column.kind});
    for (const std::string& name : otherColumns) columns.push_back({name, {}, AnswerKeyCellKind::RosterCell});
    return columns;
}

std::string AnswersCsv(const AnswerKey& key) {
    const char separator = key.decimalSeparator == "," ? ';' : ',';
    std::string csv = "\xEF\xBB\xBF";
    std::vector<std::string> header;
    for (const AnswerKeyColumn& column : AnswerKeyColumns(key.otherColumns)) header.push_back(column.name);
    csv += CsvLine(header, separator, "\r\n");
    for (const StudentAnswer& answer : key.answers) csv += CsvLine(AnswerKeyCells(answer), separator, "\r\n");
    return csv;
}

std::vector<std::string> AnswerKeyFileNames() {
    std::vector<std::string> names;
    names.reserve(kAnswerKeyFiles.size());
    for (const AnswerKeyFile& file : kAnswerKeyFiles) names.emplace_back(file.name);
    return names;
}

std::string AnswersJson(const AnswerKey& key) {
    Json students = Json::array();
    for (const StudentAnswer& answer : key.answers) students.push_back(JsonOf(answer, key));
    Json document;
    document["decimal_separator"] = key.decimalSeparator;
    document["roster_columns"] = key.otherColumns;
    const auto identifier = key.IdentifierColumn();
    document["identifier_column"] = identifier ? Json(key.otherColumns[*identifier]) : Json(nullptr);
    document["students"] = std::move(students);
    return document.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

}  // namespace merivo::batch
