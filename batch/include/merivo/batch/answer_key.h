#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

    bool Ok() const { return status == kStatusOk; }
    bool Cancelled() const { return status == kCancelledStatus; }
};

// The names of the answer key's columns, in its order, and an answer's cells
// under them as the CSV holds them. The window shows the names, the words
// "да" and "нет" and the statuses in its language (kTextContext for the
// batch's own words, the engine's context for its messages).
const std::vector<std::string>& AnswerKeyColumns();
// The columns whose cells are words rather than names or figures.
inline constexpr std::size_t kLimitsKnownColumn = 7;
inline constexpr std::size_t kStatusColumn = 18;
std::vector<std::string> AnswerKeyCells(const StudentAnswer& answer);

// The answer key for spreadsheet programs: UTF-8 with a byte-order mark, a
// header row, one row per answer, CR LF after each row. The cells are
// separated by ';' when the decimal separator is a comma (as spreadsheet
// programs expect where it is), by ',' otherwise; a cell with the separator,
// a quote or a line break is quoted.
std::string AnswersCsv(const std::vector<StudentAnswer>& answers, std::string_view decimalSeparator);

// The same as one JSON document for other programs: {"students": [...]}, the
// figures as the texts the window shows, the seed and the row as numbers,
// what a run did not come to as null.
std::string AnswersJson(const std::vector<StudentAnswer>& answers);

}  // namespace merivo::batch
