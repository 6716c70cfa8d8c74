#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "merivo/batch/answer_key.h"
#include "merivo/grading/grading_rule.h"
#include "merivo/grading/submitted_answers.h"

namespace merivo::grading {

// What became of a student of the key.
enum class GradeStatus {
    Graded,
    NoSubmission,        // no row of the answers is this student's
    SeveralSubmissions,  // more than one is: none is taken
    NoKeyFigures,        // the key has no figures for this student (the row failed)
};

// One answer of a graded student against the key.
struct AnswerCheck {
    std::string submitted;  // the cell, "" when the student gave none
    bool correct = false;
    std::string expected;  // the key's text
};

struct StudentGrade {
    std::size_t keyIndex = 0;  // of the student's answer in the key
    int rowNumber = 0;         // the roster's
    std::string surname;
    std::string firstName;
    std::string patronymic;
    std::string identifier;  // the key's identifier cell, "" without one
    GradeStatus status = GradeStatus::NoSubmission;
    std::vector<int> submissionRows;     // the rows of the answers file that are this student's
    std::array<AnswerCheck, 3> answers;  // of a graded student, in the order of kAnswers
    long long pointsHundredths = 0;
    // Which answers were right and, for the wrong ones, the expected value to
    // the precision the rule needs; for a student not graded, why.
    std::string feedback;

    bool Graded() const { return status == GradeStatus::Graded; }
};

// A row of the answers that is no student's of the key.
struct UnmatchedSubmission {
    enum class Reason {
        UnknownStudent,   // nobody in the key has its identifier, or its names
        SeveralStudents,  // several in the key have them
    };
    int rowNumber = 0;
    std::string surname;
    std::string firstName;
    std::string patronymic;
    std::string identifier;  // the cell it was looked up by, "" when by names
    Reason reason = Reason::UnknownStudent;
};

struct ClassGrades {
    GradingRule rule;
    // The key's column the rows were matched by, when both the key and the
    // answers have a column of the same identifier; otherwise by names.
    std::optional<std::string> matchedBy;
    std::vector<StudentGrade> students;  // one per student of the key, in its order
    std::vector<UnmatchedSubmission> unmatched;

    std::size_t GradedCount() const;
};

// Matches each row of the answers to a student of the key, by the identifier
// when both have a column of the same kind (Email, then ID number, then
// Username) and the row's cell is not empty, else by the three names as
// typed (the blanks around them aside); identifiers are compared without
// letter case. Nothing is guessed: a row that fits nobody, or several, is
// listed as unmatched; a student with several rows gets no grade. A graded
// student's defect count must be the key's exactly, the mean and the
// variance within the rule's tolerance; numbers with a decimal point or comma
// (or the key's separator). Texts are written with `separator`. Throws
// SubmissionsError when the answers have no names and no identifier that the
// key has a column of.
ClassGrades GradeClass(const batch::AnswerKey& key, const SubmittedAnswers& submitted, const GradingRule& rule,
                       std::string_view separator);

}  // namespace merivo::grading
