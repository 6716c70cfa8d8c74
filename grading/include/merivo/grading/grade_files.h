#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "merivo/batch/answer_key.h"
#include "merivo/grading/class_grades.h"

namespace merivo::grading {

inline constexpr char kMoodleGradesFile[] = "grades.csv";
inline constexpr char kCanvasGradesFile[] = "grades-canvas.csv";
inline constexpr char kGradesJsonFile[] = "grades.json";

// The header of the grade column and of the feedback column.
inline constexpr char kGradeColumn[] = "Оценка";
inline constexpr char kFeedbackColumn[] = "Отзыв";
// The assignment's column in Canvas's grade book.
inline constexpr char kCanvasAssignmentColumn[] = "Merivo";

// The graded students that a grade book file for Moodle cannot hold: their
// cell of the key's identifier column is empty (Moodle would take a row
// without an identifier for the previous row's student), or the key has no
// such column.
std::vector<const StudentGrade*> NotExportable(const ClassGrades& grades);

// The grades for Moodle's grade import: UTF-8, a header row, then a row for
// every graded student with an identifier: the identifier column first with
// the roster's header, the grade (the points, with `decimalSeparator`), the
// feedback, and the roster's other identifier columns. Separated by ';' when
// the decimal separator is a comma, by ',' otherwise (Moodle takes either), a
// cell with the separator, a quote or a line break quoted; lines end in LF.
// Nothing when the key has no identifier column.
std::optional<std::string> MoodleGradesCsv(const ClassGrades& grades, const batch::AnswerKey& key,
                                           std::string_view decimalSeparator);

// The grades for Canvas's grade book import, when the roster carries
// Canvas's columns (Student, and ID, SIS User ID or SIS Login ID): Student,
// ID, SIS User ID, SIS Login ID, Section (empty where the roster lacks one)
// and the assignment's points, with a decimal point, separated by commas; a
// row for every graded student with one of the IDs. Nothing otherwise.
std::optional<std::string> CanvasGradesCsv(const ClassGrades& grades, const batch::AnswerKey& key);

// Everything for other programs: the rule, the points, what the rows were
// matched by, every student of the key with its status, answers, grade and
// feedback, and the rows of the answers that matched nobody.
std::string GradesJson(const ClassGrades& grades, const batch::AnswerKey& key, std::string_view decimalSeparator);

// The files written into the folder, each whole or not at all, and those of
// an earlier grading removed because this one does not write them (a grade
// book file that no longer describes the key's students).
struct WrittenGradeFiles {
    std::vector<std::string> written;
    std::vector<std::string> removed;
};

// Writes grades.json, grades.csv and grades-canvas.csv (those that the key
// allows) into the folder, creating it. Throws output::OutputError.
WrittenGradeFiles WriteGradeFiles(const std::filesystem::path& folder, const ClassGrades& grades,
                                  const batch::AnswerKey& key, std::string_view decimalSeparator);

}  // namespace merivo::grading
