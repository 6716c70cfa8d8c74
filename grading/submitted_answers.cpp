/*
 * Turns the bytes of an answers table into Submission rows. ParseDelimitedTable splits them into
 * records, HeaderPlaces maps the first record's cells to column positions, RequireColumns rejects
 * a header without the answers or without a way to tell whose they are, and RowOf picks the cells
 * of the later records by those positions. Cells are trimmed but not interpreted, so an answer
 * that is no number still comes through as text. A RosterError from the shared table reader is
 * rethrown as SubmissionsError, with the same text.
 */
#include "merivo/grading/submitted_answers.h"

#include <algorithm>

#include "merivo/delimited_table.h"

namespace merivo::grading {
namespace {

constexpr TableFileWords kAnswersFileWords = {"файл ответов", "Файл ответов", "таблица ответов"};

struct AnswerColumnNames {
    std::string_view russian;  // as the header shows it
    std::string_view english;  // in lower case
};

// The order must stay that of kAnswers: a position here becomes the index into
// Submission::answers, which AnswerCell reads by the enum's value.
constexpr std::array<AnswerColumnNames, 3> kAnswerColumns = {{
    {"Бракованные", "defects"},
    {"Среднее", "mean"},
    {"Дисперсия", "variance"},
}};

// RowOf reads these places by fixed index (0 surname, 1 first name, 2 patronymic), so reordering
// this list would swap the names.
constexpr std::array<TaskInput, 3> kNameColumns = {TaskInput::Surname, TaskInput::FirstName, TaskInput::Patronymic};

constexpr const char* kWhatTheHeaderNeeds =
    "нужны столбцы «Бракованные», «Среднее» и «Дисперсия» (или Defects, Mean, Variance) и «Фамилия», «Имя», "
    "«Отчество» (Surname, First name, Patronymic) или столбец с идентификатором (Email, ID number, Username)";

using ColumnPlaces = std::array<std::optional<std::size_t>, 3>;

bool AnyPlace(const ColumnPlaces& places) {
    return std::any_of(places.begin(), places.end(), [](const auto& place) { return place.has_value(); });
}

bool EveryPlace(const ColumnPlaces& places) {
    return std::all_of(places.begin(), places.end(), [](const auto& place) { return place.has_value(); });
}

// Where each column stands in the records.
struct Places {
    ColumnPlaces answers;
    ColumnPlaces names;
    // AnyPlace accepts this array only because kIdentifierKinds equals the 3 of ColumnPlaces; with
    // another count the call below would not compile.
    std::array<std::optional<std::size_t>, kIdentifierKinds> identifiers;

    bool AnyColumn() const { return AnyPlace(answers) || AnyPlace(names) || AnyPlace(identifiers); }
};

// The header cell and the Russian name are both normalized before the comparison; the English name
// is compared as it stands, so it must be stored in normalized form. An empty cell matches
// nothing.
std::optional<std::size_t> AnswerColumnNamed(std::string_view cell) {
    const std::string name = NormalizedColumnName(cell);
    for (std::size_t k = 0; k < kAnswerColumns.size(); ++k) {
        if (!name.empty() &&
            (name == kAnswerColumns[k].english || name == NormalizedColumnName(kAnswerColumns[k].russian))) {
            return k;
        }
    }
    return std::nullopt;
}

std::optional<std::size_t> NameColumnNamed(std::string_view cell) {
    const auto column = RosterColumnNamed(cell);
    for (std::size_t k = 0; k < kNameColumns.size(); ++k) {
        if (column == kNameColumns[k]) return k;
    }
    return std::nullopt;
}

// A second column with the same meaning throws even when it is named in the other language: "Mean"
// after "Среднее" fails, and the message shows the later header.
void Take(std::optional<std::size_t>& place, std::size_t cell, const std::string& header) {
    if (place) throw SubmissionsError("Столбец «" + header + "» указан в заголовке файла ответов дважды");
    place = cell;
}

// The first kind that recognizes a header takes the column, so one column fills at most one place.
// For the cells Email, Mean, Defects, Variance the answers' places become 2, 1, 3.
Places HeaderPlaces(const std::vector<std::string>& header) {
    Places places;
    for (std::size_t cell = 0; cell < header.size(); ++cell) {
        const std::string written(TrimBlanks(header[cell]));
        if (const auto answer = AnswerColumnNamed(written)) Take(places.answers[*answer], cell, written);
        else if (const auto name = NameColumnNamed(written)) Take(places.names[*name], cell, written);
        else if (const auto identifier = IdentifierNamed(written)) {
            Take(places.identifiers[static_cast<std::size_t>(*identifier)], cell, written);
        }
    }
    return places;
}

void RequireColumns(const Places& places) {
    if (!places.AnyColumn()) {
        throw SubmissionsError(std::string("В первой строке файла ответов нет заголовка: ") + kWhatTheHeaderNeeds);
    }
    // Gathers all the absent answer columns first, so that one message names them together.
    std::string missing;
    for (std::size_t k = 0; k < kAnswerColumns.size(); ++k) {
        if (places.answers[k]) continue;
        if (!missing.empty()) missing += ", ";
        missing += "«" + std::string(kAnswerColumns[k].russian) + "»";
    }
    if (!missing.empty()) {
        throw SubmissionsError("В заголовке файла ответов нет столбцов с ответами: " + missing + "; " +
                               kWhatTheHeaderNeeds);
    }
    // One identifier column is enough, but names count only as a full set: Surname and First name
    // without Patronymic, and with no identifier, is refused.
    if (!AnyPlace(places.identifiers) && !EveryPlace(places.names)) {
        throw SubmissionsError("В заголовке файла ответов не сказано, чьи это ответы: " +
                               std::string(kWhatTheHeaderNeeds));
    }
}

// A row may be shorter than the header: with a place of 4 and only three cells the result is "",
// the same as for a column the file lacks.
std::string CellAt(const std::vector<std::string>& cells, const std::optional<std::size_t>& place) {
    return place && *place < cells.size() ? std::string(TrimBlanks(cells[*place])) : std::string();
}

Submission RowOf(const DelimitedRecord& record, const Places& places) {
    Submission row;
    row.rowNumber = record.rowNumber;
    row.surname = CellAt(record.cells, places.names[0]);
    row.firstName = CellAt(record.cells, places.names[1]);
    row.patronymic = CellAt(record.cells, places.names[2]);
    for (std::size_t k = 0; k < kIdentifierKinds; ++k) {
        // Filled only when the file has the column, which keeps "no such column" (nullopt) apart
        // from "the cell is empty" ("").
        if (places.identifiers[k]) row.identifiers[k] = CellAt(record.cells, places.identifiers[k]);
    }
    for (std::size_t k = 0; k < row.answers.size(); ++k) row.answers[k] = CellAt(record.cells, places.answers[k]);
    return row;
}

}  // namespace

SubmittedAnswers ParseSubmittedAnswers(std::string_view bytes) {
    DelimitedTable table;
    try {
        table = ParseDelimitedTable(bytes, kAnswersFileWords);
    } catch (const RosterError& error) {
        throw SubmissionsError(error.what());
    }
    // Must come before front(), which is undefined on an empty vector.
    if (table.records.empty()) throw SubmissionsError("Файл ответов пуст: в нём нет ни одной строки");
    const std::vector<std::string>& header = table.records.front().cells;
    const Places places = HeaderPlaces(header);
    RequireColumns(places);

    SubmittedAnswers answers;
    answers.encoding = table.encoding;
    answers.separator = table.separator;
    answers.hasNames = EveryPlace(places.names);
    for (std::size_t k = 0; k < kIdentifierKinds; ++k) {
        if (places.identifiers[k])
            answers.identifierColumns[k] = std::string(TrimBlanks(header[*places.identifiers[k]]));
    }
    // Starts at 1 because record 0 is the header.
    for (std::size_t k = 1; k < table.records.size(); ++k) answers.rows.push_back(RowOf(table.records[k], places));
    if (answers.rows.empty()) throw SubmissionsError("В файле ответов нет ни одного ответа: есть только заголовок");
    return answers;
}

SubmittedAnswers ReadSubmittedAnswersFile(const std::filesystem::path& path) {
    std::string bytes;
    try {
        bytes = ReadTableFileBytes(path, kAnswersFileWords);
    } catch (const RosterError& error) {
        throw SubmissionsError(error.what());
    }
    return ParseSubmittedAnswers(bytes);
}

}  // namespace merivo::grading
