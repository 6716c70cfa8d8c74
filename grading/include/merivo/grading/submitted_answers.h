#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "merivo/grading/grading_rule.h"
#include "merivo/roster.h"

namespace merivo::grading {

inline constexpr std::size_t kIdentifierKinds = 3;

// One row of the students' submitted answers: who it says it is and the
// three answers, each cell without the blanks around it ("" where the row
// has no cell).
struct Submission {
    int rowNumber = 0;  // as a spreadsheet program numbers the file's rows
    std::string surname;
    std::string firstName;
    std::string patronymic;
    // The row's cell under each kind of identifier (IdentifierKind's order)
    // that the file has a column for.
    std::array<std::optional<std::string>, kIdentifierKinds> identifiers;
    std::array<std::string, 3> answers;  // in the order of kAnswers

    const std::string& AnswerCell(Answer answer) const { return answers[static_cast<std::size_t>(answer)]; }
};

// A file of submitted answers, as a spreadsheet or a course platform saves
// it: read by the roster's rules (encoding, separator, quoted cells), a
// header naming the columns in Russian or English in any case and order.
struct SubmittedAnswers {
    RosterEncoding encoding = RosterEncoding::Utf8;
    char separator = ';';
    bool hasNames = false;  // all three of Фамилия, Имя, Отчество
    // The header of the file's column for each kind of identifier, if it has one.
    std::array<std::optional<std::string>, kIdentifierKinds> identifierColumns;
    std::vector<Submission> rows;  // at least one
};

// A file of answers that cannot be read as a whole; the text says why, in Russian.
class SubmissionsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The header must name the answers' columns, Бракованные/Defects,
// Среднее/Mean and Дисперсия/Variance, and who answered: Фамилия/Surname,
// Имя/First name and Отчество/Patronymic, or a column of an identifier
// (Email, ID number, Username, as merivo::IdentifierNamed knows them), or
// both. Other columns are left alone. Throws SubmissionsError.
SubmittedAnswers ParseSubmittedAnswers(std::string_view bytes);

// Reads the file; also throws SubmissionsError when it is missing, a folder,
// cannot be read or is too large.
SubmittedAnswers ReadSubmittedAnswersFile(const std::filesystem::path& path);

}  // namespace merivo::grading
