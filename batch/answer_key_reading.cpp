#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>

#include <nlohmann/json.hpp>

#include "merivo/batch/answer_key.h"
#include "merivo/utf8_path.h"

namespace merivo::batch {
namespace {

using Json = nlohmann::json;

// Reads one student's object; `place` (from 1) names it in a message.
class StudentReader {
public:
    StudentReader(const Json& student, std::size_t place) : student_(student), place_(place) {
        if (!student_.is_object()) Fail("не объект JSON");
    }

    std::string Text(const char* key) const {
        const Json& value = At(key);
        if (!value.is_string()) Fail("поле «" + std::string(key) + "» не текст");
        return value.get<std::string>();
    }

    std::optional<std::string> TextOrNull(const char* key) const {
        if (IsNull(key)) return std::nullopt;
        return Text(key);
    }

    int Row() const {
        const Json& value = At("row");
        if (!value.is_number_integer()) Fail("поле «row» не целое число");
        return value.get<int>();
    }

    std::optional<std::uint32_t> Seed() const {
        if (IsNull("seed")) return std::nullopt;
        const Json& value = At("seed");
        if (!value.is_number_unsigned() || value.get<std::uint64_t>() > UINT32_MAX) {
            Fail("поле «seed» не 32-битное число без знака");
        }
        return value.get<std::uint32_t>();
    }

    bool Flag(const char* key) const {
        const Json& value = At(key);
        if (!value.is_boolean()) Fail("поле «" + std::string(key) + "» не true и не false");
        return value.get<bool>();
    }

    std::vector<std::string> Texts(const char* key, std::size_t count) const {
        if (!student_.contains(key)) return std::vector<std::string>(count);
        const Json& value = student_.at(key);
        if (!value.is_array() || value.size() != count ||
            !std::all_of(value.begin(), value.end(), [](const Json& cell) { return cell.is_string(); })) {
            Fail("поле «" + std::string(key) + "» не список из " + std::to_string(count) + " текстов");
        }
        return value.get<std::vector<std::string>>();
    }

private:
    bool IsNull(const char* key) const { return At(key).is_null(); }

    const Json& At(const char* key) const {
        if (!student_.contains(key)) Fail("нет поля «" + std::string(key) + "»");
        return student_.at(key);
    }

    [[noreturn]] void Fail(const std::string& what) const {
        throw AnswerKeyError("Ключ ответов не читается: у студента " + std::to_string(place_) + " " + what);
    }

    const Json& student_;
    std::size_t place_;
};

StudentAnswer AnswerOf(const StudentReader& reader, std::size_t otherColumns) {
    StudentAnswer answer;
    answer.rowNumber = reader.Row();
    answer.folder = reader.TextOrNull("folder").value_or("");
    answer.seed = reader.Seed();
    for (const TaskInputDefinition& input : kTaskInputs) {
        const std::string key(input.answerKey);
        if (input.reading == InputReading::LimitsKnown) answer.limitsKnown = reader.Flag(key.c_str());
        else if (input.onlyWithKnownLimits) answer.Input(input.input) = reader.TextOrNull(key.c_str()).value_or("");
        else answer.Input(input.input) = reader.Text(key.c_str());
    }
    answer.upperLimit = reader.TextOrNull("upper_limit");
    answer.lowerLimit = reader.TextOrNull("lower_limit");
    answer.defectCount = reader.TextOrNull("defect_count");
    answer.mean = reader.TextOrNull("mean");
    answer.variance = reader.TextOrNull("variance");
    answer.status = reader.Text("status");
    answer.otherCells = reader.Texts("roster_cells", otherColumns);
    return answer;
}

std::vector<std::string> OtherColumns(const Json& document) {
    if (!document.contains("roster_columns")) return {};
    const Json& columns = document.at("roster_columns");
    if (!columns.is_array() ||
        !std::all_of(columns.begin(), columns.end(), [](const Json& column) { return column.is_string(); })) {
        throw AnswerKeyError("Ключ ответов не читается: «roster_columns» не список текстов");
    }
    return columns.get<std::vector<std::string>>();
}

}  // namespace

AnswerKey ParseAnswersJson(std::string_view json) {
    const Json document = Json::parse(json, nullptr, false);
    if (document.is_discarded()) throw AnswerKeyError("Ключ ответов не читается: это не документ JSON");
    if (!document.is_object() || !document.contains("students") || !document.at("students").is_array()) {
        throw AnswerKeyError("Ключ ответов не читается: в нём нет списка студентов «students»");
    }
    AnswerKey key;
    key.otherColumns = OtherColumns(document);
    key.decimalSeparator.clear();
    if (document.contains("decimal_separator") && document.at("decimal_separator").is_string()) {
        key.decimalSeparator = document.at("decimal_separator").get<std::string>();
    }
    const Json& students = document.at("students");
    for (std::size_t k = 0; k < students.size(); ++k) {
        key.answers.push_back(AnswerOf(StudentReader(students[k], k + 1), key.otherColumns.size()));
    }
    return key;
}

AnswerKey ReadAnswerKey(const std::filesystem::path& folder) {
    const std::filesystem::path path = folder / kAnswersJsonFile;
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error)) {
        throw AnswerKeyError("Папка ключа ответов не найдена: " + Utf8Text(folder));
    }
    if (!std::filesystem::is_regular_file(path, error)) {
        throw AnswerKeyError("В папке " + Utf8Text(folder) + " нет ключа ответов " + kAnswersJsonFile +
                             ": укажите папку, в которую записаны задания группы");
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        throw AnswerKeyError("Не удаётся открыть ключ ответов " + Utf8Text(path) + ": " + std::strerror(errno));
    }
    std::string json((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (file.bad()) {
        throw AnswerKeyError("Не удаётся прочитать ключ ответов " + Utf8Text(path) + ": " + std::strerror(errno));
    }
    return ParseAnswersJson(json);
}

}  // namespace merivo::batch
