#include "merivo/batch/answer_key.h"

#include <nlohmann/json.hpp>

#include "merivo/batch/csv_line.h"
#include "merivo/roster.h"
#include "merivo/window_text.h"

namespace merivo::batch {

std::optional<std::size_t> AnswerKey::IdentifierColumn() const { return merivo::IdentifierColumn(otherColumns); }

std::string AnswerKey::IdentifierOf(const StudentAnswer& answer) const {
    const auto column = IdentifierColumn();
    return column && *column < answer.otherCells.size() ? answer.otherCells[*column] : std::string();
}

std::vector<std::string> AnswerKeyCells(const StudentAnswer& answer) {
    const auto text = [](const std::optional<std::string>& value) { return value.value_or(""); };
    std::vector<std::string> cells = {
        std::to_string(answer.rowNumber),
        answer.surname,
        answer.firstName,
        answer.patronymic,
        answer.folder,
        answer.seed ? std::to_string(*answer.seed) : "",
        answer.nominal,
        answer.limitsKnown ? MERIVO_WINDOW_TEXT("да") : MERIVO_WINDOW_TEXT("нет"),
        answer.limitsKnown ? answer.upperPercent : "",
        answer.limitsKnown ? answer.lowerPercent : "",
        answer.defectPercent,
        answer.count,
        answer.operation,
        text(answer.upperLimit),
        text(answer.lowerLimit),
        text(answer.defectCount),
        text(answer.mean),
        text(answer.variance),
        answer.status,
    };
    cells.insert(cells.end(), answer.otherCells.begin(), answer.otherCells.end());
    return cells;
}

std::vector<std::string> AnswerKeyColumns(const std::vector<std::string>& otherColumns) {
    static const std::vector<std::string> taskColumns = {
        MERIVO_WINDOW_TEXT("Строка"),
        MERIVO_WINDOW_TEXT("Фамилия"),
        MERIVO_WINDOW_TEXT("Имя"),
        MERIVO_WINDOW_TEXT("Отчество"),
        MERIVO_WINDOW_TEXT("Папка"),
        MERIVO_WINDOW_TEXT("Зерно"),
        MERIVO_WINDOW_TEXT("Номинал"),
        MERIVO_WINDOW_TEXT("Границы известны"),
        MERIVO_WINDOW_TEXT("Верхний допуск"),
        MERIVO_WINDOW_TEXT("Нижний допуск"),
        MERIVO_WINDOW_TEXT("Брак"),
        MERIVO_WINDOW_TEXT("Количество"),
        MERIVO_WINDOW_TEXT("Операция"),
        MERIVO_WINDOW_TEXT("Верхняя граница"),
        MERIVO_WINDOW_TEXT("Нижняя граница"),
        MERIVO_WINDOW_TEXT("Бракованные"),
        MERIVO_WINDOW_TEXT("Среднее"),
        MERIVO_WINDOW_TEXT("Дисперсия"),
        MERIVO_WINDOW_TEXT("Статус"),
    };
    std::vector<std::string> columns = taskColumns;
    columns.insert(columns.end(), otherColumns.begin(), otherColumns.end());
    return columns;
}

namespace {

nlohmann::ordered_json TextOrNull(const std::optional<std::string>& value) {
    return value ? nlohmann::ordered_json(*value) : nlohmann::ordered_json(nullptr);
}

nlohmann::ordered_json JsonOf(const StudentAnswer& answer, const AnswerKey& key) {
    nlohmann::ordered_json student;
    student["row"] = answer.rowNumber;
    student["surname"] = answer.surname;
    student["first_name"] = answer.firstName;
    student["patronymic"] = answer.patronymic;
    student["folder"] = answer.folder.empty() ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(answer.folder);
    student["seed"] = answer.seed ? nlohmann::ordered_json(*answer.seed) : nlohmann::ordered_json(nullptr);
    student["nominal"] = answer.nominal;
    student["limits_known"] = answer.limitsKnown;
    student["upper_percent"] = answer.limitsKnown ? nlohmann::ordered_json(answer.upperPercent) : nullptr;
    student["lower_percent"] = answer.limitsKnown ? nlohmann::ordered_json(answer.lowerPercent) : nullptr;
    student["defect_percent"] = answer.defectPercent;
    student["count"] = answer.count;
    student["operation"] = answer.operation;
    student["upper_limit"] = TextOrNull(answer.upperLimit);
    student["lower_limit"] = TextOrNull(answer.lowerLimit);
    student["defect_count"] = TextOrNull(answer.defectCount);
    student["mean"] = TextOrNull(answer.mean);
    student["variance"] = TextOrNull(answer.variance);
    student["status"] = answer.status;
    student["roster_cells"] = answer.otherCells;
    student["identifier"] =
        key.IdentifierColumn() ? nlohmann::ordered_json(key.IdentifierOf(answer)) : nlohmann::ordered_json(nullptr);
    return student;
}

}  // namespace

std::string AnswersCsv(const AnswerKey& key) {
    const char separator = key.decimalSeparator == "," ? ';' : ',';
    std::string csv = "\xEF\xBB\xBF";
    csv += CsvLine(AnswerKeyColumns(key.otherColumns), separator, "\r\n");
    for (const StudentAnswer& answer : key.answers) csv += CsvLine(AnswerKeyCells(answer), separator, "\r\n");
    return csv;
}

std::string AnswersJson(const AnswerKey& key) {
    nlohmann::ordered_json students = nlohmann::ordered_json::array();
    for (const StudentAnswer& answer : key.answers) students.push_back(JsonOf(answer, key));
    nlohmann::ordered_json document;
    document["decimal_separator"] = key.decimalSeparator;
    document["roster_columns"] = key.otherColumns;
    const auto identifier = key.IdentifierColumn();
    document["identifier_column"] =
        identifier ? nlohmann::ordered_json(key.otherColumns[*identifier]) : nlohmann::ordered_json(nullptr);
    document["students"] = std::move(students);
    return document.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

}  // namespace merivo::batch
