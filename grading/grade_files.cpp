/*
 * Turns the grades of a class into a JSON report, a CSV for Moodle and a CSV for Canvas. Each text
 * is built whole in memory, and a CSV builder returns nothing when the key lacks the columns its
 * format needs. WriteGradeFiles then takes the folder's lock, writes the texts there are as one
 * group and deletes the files that have none, so that a CSV of an earlier run does not stay beside
 * new grades. The Moodle rows and the report's in_grades_csv flag both rest on InMoodleFile and so
 * agree.
 */
#include "merivo/grading/grade_files.h"

#include <array>
#include <system_error>

#include <nlohmann/json.hpp>

#include "merivo/batch/csv_line.h"
#include "merivo/delimited_table.h"
#include "merivo/output/atomic_files.h"
#include "merivo/output/folder_lock.h"
#include "merivo/roster.h"

namespace merivo::grading {
namespace {

using Json = nlohmann::ordered_json;

// Canvas's own columns, in the order of its grade book export.
constexpr std::array<std::string_view, 5> kCanvasColumns = {"student", "id", "sis user id", "sis login id", "section"};
// Goes with kCanvasColumns index by index: CanvasPlaces finds a column by the name there, and
// CanvasGradesCsv writes it under the header here. The two arrays have to change together.
constexpr std::array<std::string_view, 5> kCanvasHeaders = {"Student", "ID", "SIS User ID", "SIS Login ID", "Section"};
constexpr std::size_t kCanvasStudent = 0;
// Indexes 1 to 3 are the three id columns; a row for Canvas needs a cell in at least one of them.
constexpr std::size_t kCanvasFirstId = 1;
constexpr std::size_t kCanvasLastId = 3;

// With a decimal comma the fields are parted by semicolons, since a grade such as 2,5 would
// contain the field separator.
char CsvSeparator(std::string_view decimalSeparator) { return decimalSeparator == "," ? ';' : ','; }

// A graded student with a cell in the key's identifier column has a row in
// the file for Moodle.
bool InMoodleFile(const StudentGrade& grade, const batch::AnswerKey& key) {
    // An identifier of blanks alone counts as none, the same test by which NotExportable lists the
    // graded students left out here.
    return key.IdentifierColumn() && grade.Graded() && !TrimBlanks(grade.identifier).empty();
}

std::string Cell(const batch::StudentAnswer& answer, std::size_t column) {
    // A row shorter than the header gives an empty cell instead of a read past its end.
    return column < answer.otherCells.size() ? answer.otherCells[column] : std::string();
}

// The roster's columns that Canvas knows, by its columns' order.
std::array<std::optional<std::size_t>, 5> CanvasPlaces(const batch::AnswerKey& key) {
    std::array<std::optional<std::size_t>, 5> places;
    for (std::size_t column = 0; column < key.otherColumns.size(); ++column) {
        const std::string name = NormalizedColumnName(key.otherColumns[column]);
        for (std::size_t k = 0; k < kCanvasColumns.size(); ++k) {
            // The first roster column of a name is kept; a later one of the same name is ignored.
            if (name == kCanvasColumns[k] && !places[k]) places[k] = column;
        }
    }
    return places;
}

std::string_view StatusName(GradeStatus status) {
    // There is no default case, so a compiler that warns of unhandled enumerators points here when
    // a status is added.
    switch (status) {
        case GradeStatus::Graded: return "graded";
        case GradeStatus::NoSubmission: return "no_submission";
        case GradeStatus::SeveralSubmissions: return "several_submissions";
        case GradeStatus::NoKeyFigures: return "no_key_figures";
    }
    return "?";
}

std::string_view ReasonName(UnmatchedSubmission::Reason reason) {
    // Any reason but UnknownStudent comes out as several_students, so a third enumerator would
    // need a name of its own here.
    return reason == UnmatchedSubmission::Reason::UnknownStudent ? "unknown_student" : "several_students";
}

std::string_view ToleranceKindName(Tolerance::Kind kind) {
    switch (kind) {
        case Tolerance::Kind::Relative: return "relative";
        case Tolerance::Kind::Absolute: return "absolute";
        case Tolerance::Kind::SignificantDigits: return "significant_digits";
    }
    return "?";
}

// Hundredths of a point as a JSON number: 2.5 for 250.
Json PointsNumber(long long hundredths) {
    // Whole points go out as an integer, 3 rather than 3.0 for 300.
    if (hundredths % 100 == 0) return Json(hundredths / 100);
    return Json(static_cast<double>(hundredths) / 100.0);
}

Json RuleJson(const GradingRule& rule, std::string_view decimalSeparator) {
    Json json;
    json["defects"] = "exact";
    json["tolerance"] = rule.tolerance.option;
    json["tolerance_kind"] = ToleranceKindName(rule.tolerance.kind);
    // One of the two fields is written, by the kind: ParseTolerance leaves the amount at zero for
    // significant digits. The amount is a text with a point, whatever separator the class uses, so
    // that its decimal digits survive exactly.
    if (rule.tolerance.kind == Tolerance::Kind::SignificantDigits) json["significant_digits"] = rule.tolerance.digits;
    else json["tolerance_amount"] = rule.tolerance.amount.Text(".");
    json["points"] = {{"defects", PointsNumber(rule.points.Of(Answer::Defects))},
                      {"mean", PointsNumber(rule.points.Of(Answer::Mean))},
                      {"variance", PointsNumber(rule.points.Of(Answer::Variance))},
                      {"total", PointsNumber(rule.points.Total())}};
    json["text"] = RuleText(rule, decimalSeparator);
    return json;
}

Json StudentJson(const StudentGrade& grade, bool inMoodleFile) {
    Json json;
    json["row"] = grade.rowNumber;
    json["surname"] = grade.surname;
    json["first_name"] = grade.firstName;
    json["patronymic"] = grade.patronymic;
    json["identifier"] = grade.identifier;
    json["status"] = StatusName(grade.status);
    json["submission_rows"] = grade.submissionRows;
    if (grade.Graded()) {
        Json answers;
        // In the order of `grade.answers`, which is paired with these names by index alone.
        constexpr std::array<const char*, 3> kNames = {"defects", "mean", "variance"};
        for (std::size_t k = 0; k < kNames.size(); ++k) {
            answers[kNames[k]] = {{"submitted", grade.answers[k].submitted},
                                  {"expected", grade.answers[k].expected},
                                  {"correct", grade.answers[k].correct}};
        }
        json["answers"] = std::move(answers);
        json["points"] = PointsNumber(grade.pointsHundredths);
    } else {
        // The fields stay, as null, so that every student has the same keys and a missing grade is
        // not read as 0 points.
        json["answers"] = nullptr;
        json["points"] = nullptr;
    }
    json["feedback"] = grade.feedback;
    json["in_grades_csv"] = inMoodleFile;
    return json;
}

}  // namespace

// The pointers lead into `grades.students`, so they hold only while that vector lives and is not
// changed.
std::vector<const StudentGrade*> NotExportable(const ClassGrades& grades) {
    std::vector<const StudentGrade*> students;
    for (const StudentGrade& grade : grades.students) {
        if (grade.Graded() && TrimBlanks(grade.identifier).empty()) students.push_back(&grade);
    }
    return students;
}

std::optional<std::string> MoodleGradesCsv(const ClassGrades& grades, const batch::AnswerKey& key,
                                           std::string_view decimalSeparator) {
    const auto identifier = key.IdentifierColumn();
    if (!identifier) return std::nullopt;
    std::vector<std::size_t> otherIdentifiers;
    for (std::size_t column = 0; column < key.otherColumns.size(); ++column) {
        if (column != *identifier && IdentifierNamed(key.otherColumns[column])) otherIdentifiers.push_back(column);
    }
    const char separator = CsvSeparator(decimalSeparator);
    // The rows below add their cells in this same order: identifier, grade, feedback, then the
    // key's other identifier columns.
    std::vector<std::string> header = {key.otherColumns[*identifier], kGradeColumn, kFeedbackColumn};
    for (const std::size_t column : otherIdentifiers) header.push_back(key.otherColumns[column]);
    std::string csv = batch::CsvLine(header, separator, "\n");
    for (const StudentGrade& grade : grades.students) {
        if (!InMoodleFile(grade, key)) continue;
        // `keyIndex` is the only link from a grade to its cells, so `key` has to be the one the
        // grades were made from; another would put a different student's cells in the row.
        const batch::StudentAnswer& answer = key.answers.at(grade.keyIndex);
        std::vector<std::string> cells = {std::string(TrimBlanks(grade.identifier)),
                                          PointsText(grade.pointsHundredths, decimalSeparator), grade.feedback};
        for (const std::size_t column : otherIdentifiers) cells.push_back(Cell(answer, column));
        csv += batch::CsvLine(cells, separator, "\n");
    }
    return csv;
}

std::optional<std::string> CanvasGradesCsv(const ClassGrades& grades, const batch::AnswerKey& key) {
    const auto places = CanvasPlaces(key);
    const bool anyId = std::any_of(places.begin() + kCanvasFirstId, places.begin() + kCanvasLastId + 1,
                                   [](const auto& place) { return place.has_value(); });
    // Needs the Student column and at least one id column; Section alone is not enough.
    if (!places[kCanvasStudent] || !anyId) return std::nullopt;
    std::vector<std::string> header(kCanvasHeaders.begin(), kCanvasHeaders.end());
    header.emplace_back(kCanvasAssignmentColumn);
    // Comma between fields and, below, a point in the grades, whatever decimal separator the class
    // uses; that is why this function takes none.
    std::string csv = batch::CsvLine(header, ',', "\n");
    for (const StudentGrade& grade : grades.students) {
        if (!grade.Graded()) continue;
        const batch::StudentAnswer& answer = key.answers.at(grade.keyIndex);
        std::vector<std::string> cells;
        bool identified = false;
        for (std::size_t k = 0; k < places.size(); ++k) {
            // A column the roster lacks gets an empty cell, so that each row keeps the header's
            // places.
            cells.push_back(places[k] ? Cell(answer, *places[k]) : std::string());
            if (k >= kCanvasFirstId && k <= kCanvasLastId && !cells.back().empty()) identified = true;
        }
        // Tested for each row, as the id columns may exist while this student's cells in them are
        // empty.
        if (!identified) continue;
        cells.push_back(PointsText(grade.pointsHundredths, "."));
        csv += batch::CsvLine(cells, ',', "\n");
    }
    return csv;
}

std::string GradesJson(const ClassGrades& grades, const batch::AnswerKey& key, std::string_view decimalSeparator) {
    // An ordered_json keeps its keys as they are added, so the order of these statements is the
    // order in the file.
    Json document;
    document["rule"] = RuleJson(grades.rule, decimalSeparator);
    document["decimal_separator"] = decimalSeparator;
    const auto identifier = key.IdentifierColumn();
    document["identifier_column"] = identifier ? Json(key.otherColumns[*identifier]) : Json(nullptr);
    document["matched_by"] = grades.matchedBy ? Json(*grades.matchedBy) : Json("names");
    Json students = Json::array();
    for (const StudentGrade& grade : grades.students) {
        students.push_back(StudentJson(grade, InMoodleFile(grade, key)));
    }
    document["students"] = std::move(students);
    Json unmatched = Json::array();
    for (const UnmatchedSubmission& row : grades.unmatched) {
        unmatched.push_back({{"row", row.rowNumber},
                             {"surname", row.surname},
                             {"first_name", row.firstName},
                             {"patronymic", row.patronymic},
                             {"identifier", row.identifier},
                             {"reason", ReasonName(row.reason)}});
    }
    document["unmatched_rows"] = std::move(unmatched);
    return document.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

WrittenGradeFiles WriteGradeFiles(const std::filesystem::path& folder, const ClassGrades& grades,
                                  const batch::AnswerKey& key, std::string_view decimalSeparator) {
    // Built before the folder is opened, so an exception in a builder leaves the folder untouched.
    // An empty optional marks a file this class does not get; the JSON always has a text.
    const std::array<std::pair<const char*, std::optional<std::string>>, 3> files = {{
        {kGradesJsonFile, GradesJson(grades, key, decimalSeparator)},
        {kMoodleGradesFile, MoodleGradesCsv(grades, key, decimalSeparator)},
        {kCanvasGradesFile, CanvasGradesCsv(grades, key)},
    }};
    // The folder is this writer's alone while the files go in (a class's
    // batch writing there refuses it, and it them).
    const output::Folder out = output::Folder::OpenOrCreate(folder);
    // Held until the function returns, so it covers the removals too. Locals are destroyed in
    // reverse order, so `group` goes before the lock and the lock before `out`; the declarations
    // should keep this order.
    const output::FolderLock lock(out);
    WrittenGradeFiles result;
    output::AtomicFileGroup group;
    for (const auto& [name, bytes] : files) {
        if (!bytes) continue;
        // Comes after the lock is taken: before that, a temporary file could belong to a writer
        // still at work.
        output::RemoveLeftoverTemporaryFiles(out, name);
        group.Add(out, name).Write(*bytes);
        result.written.emplace_back(name);
    }
    // Reached only when each file has been written; an exception in the loop skips it.
    group.Commit();
    for (const auto& [name, bytes] : files) {
        std::error_code error;
        // Old files go only after the new ones are committed, so a failure before that deletes
        // nothing. This form of remove reports errors through `error` and returns true only when
        // it deleted something, so `removed` does not list a file that was not there.
        if (!bytes && std::filesystem::remove(folder / name, error)) result.removed.emplace_back(name);
    }
    return result;
}

}  // namespace merivo::grading
