#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "merivo/task_inputs.h"
#include "merivo/window_text.h"

namespace merivo::batch {

inline constexpr char kStatusOk[] = "ok";
// The translation context of the texts below marked MERIVO_WINDOW_TEXT.
inline constexpr char kTextContext[] = "merivo::batch";
// The status of the rows a cancelled batch did not run.
inline constexpr char kCancelledStatus[] = MERIVO_WINDOW_TEXT("Не выполнено: создание заданий отменено");

// One row of the answer key: what a student's run read and what it found, as
// the window shows it. A run that stopped early has only the figures it came
// to; a row refused before its run has none.
struct StudentAnswer {
    int rowNumber = 0;
    std::string surname;
    std::string firstName;
    std::string patronymic;
    std::string folder;  // empty when no files were written
    std::optional<std::uint32_t> seed;
    std::string nominal;
    bool limitsKnown = true;
    std::string upperPercent;  // read only when the limits are known
    std::string lowerPercent;
    std::string defectPercent;
    std::string count;
    std::string operation;
    std::optional<std::string> upperLimit;
    std::optional<std::string> lowerLimit;
    std::optional<std::string> defectCount;
    std::optional<std::string> mean;
    std::optional<std::string> variance;
    std::string status;  // kStatusOk or the row's message
    // The row's cells under the roster's other columns (AnswerKey::otherColumns).
    std::vector<std::string> otherCells;

    bool Ok() const { return status == kStatusOk; }
    bool Cancelled() const { return status == kCancelledStatus; }

    // The text of an input, as the row gave it or as its run read it; the
    // check box's input is limitsKnown.
    std::string& Input(TaskInput input);
    const std::string& Input(TaskInput input) const;
};

// A class's answer key: what every row of its roster got, and the columns the
// roster holds besides the task's (e-mail addresses, ID numbers, ...), kept in
// its order so that the key and the grade book know the students by them.
struct AnswerKey {
    std::vector<std::string> otherColumns;
    std::vector<StudentAnswer> answers;  // in roster order
    std::string decimalSeparator = ".";  // of the figures' texts

    // Which of the other columns identifies the students in a grade book
    // (merivo::IdentifierColumn), and a student's cell in it.
    std::optional<std::size_t> IdentifierColumn() const;
    std::string IdentifierOf(const StudentAnswer& answer) const;
};

// What the cells of an answer key's column are.
enum class AnswerKeyCellKind {
    Known,       // the row or a name: known before the row's run
    Text,        // a setting or a figure as the run wrote it
    Word,        // "да", "нет" or a status, which the window shows in its language
    Limit,       // a tolerance limit: a single-precision value written as a number text
    RosterCell,  // a cell of the roster's other columns, as the roster has it
};

struct AnswerKeyColumn {
    // Its header: the task's columns a fixed text (MERIVO_WINDOW_TEXT), the
    // roster's other columns as the roster names them.
    std::string name;
    std::string_view key;  // in the JSON; empty for the roster's other columns
    AnswerKeyCellKind kind;
};

// The answer key's columns, in its order: the row, the names, the folder and
// the seed, the other inputs, the figures, the status, and the roster's other
// columns last; and an answer's cells under them as the CSV holds them. The
// window shows the task's column names and the words in its language
// (kTextContext for the batch's own words, the engine's context for its texts
// and messages), the roster's columns and cells as they are.
std::vector<AnswerKeyColumn> AnswerKeyColumns(const std::vector<std::string>& otherColumns = {});
std::vector<std::string> AnswerKeyCells(const StudentAnswer& answer);

// The answer key for spreadsheet programs: UTF-8 with a byte-order mark, a
// header row, one row per answer, CR LF after each row. The cells are
// separated by ';' when the decimal separator is a comma (as spreadsheet
// programs expect where it is), by ',' otherwise; a cell with the separator,
// a quote or a line break is quoted.
std::string AnswersCsv(const AnswerKey& key);

// The same as one JSON document for other programs: the decimal separator,
// the roster's other columns and which of them is the identifier, and
// "students": one object per answer, the figures as the texts the window
// shows, the seed and the row as numbers, what a run did not come to as null,
// the roster's cells as an array under its columns and the identifier's cell.
std::string AnswersJson(const AnswerKey& key);

// A key that the answers JSON cannot be read back into; the text says why.
class AnswerKeyError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads an answer key back from the JSON that AnswersJson writes. A key
// written before the roster's other columns were kept has none, and its
// decimal separator is empty: not known. Throws AnswerKeyError.
AnswerKey ParseAnswersJson(std::string_view json);

// The name of the answer key's JSON in a batch's folder, which a key is read back from.
inline constexpr char kAnswersJsonFile[] = "answers.json";

// One file of the answer key, beside the students' folders: its name and
// what it holds for the key.
struct AnswerKeyFile {
    std::string_view name;
    std::string (*contents)(const AnswerKey& key);
};

// The answer key's files, in the order the batch writes them and its reports name them.
inline constexpr std::array<AnswerKeyFile, 2> kAnswerKeyFiles = {{
    {"answers.csv", &AnswersCsv},
    {kAnswersJsonFile, &AnswersJson},
}};
// Their names, which no student's folder may take.
std::vector<std::string> AnswerKeyFileNames();

// Reads the answer key that a batch wrote into the folder (its answers.json).
// Throws AnswerKeyError when the folder has none or it cannot be read.
AnswerKey ReadAnswerKey(const std::filesystem::path& folder);

}  // namespace merivo::batch
