// The grade files: the file for Moodle read back as Moodle's grade import
// reads it (a reader of its own below, written to Moodle's rules), the file
// for Canvas, the JSON for scripts, and the files' writing.

#include "merivo/grading/grade_files.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "grading_fixture.h"
#include "merivo/output/atomic_files.h"
#include "support/file_bytes.h"
#include "support/test_folder.h"

namespace merivo::grading {
namespace {

namespace fs = std::filesystem;
using merivo::testing_support::OwnTestFolder;
using merivo::testing_support::ReadBytes;
using testing::HasSubstr;
using testing_support::KeyStudent;
using testing_support::Lines;

// Moodle's grade import from a CSV file, as far as these files need it: the
// teacher names the separator, maps one column to a user field and others to
// a grade item and its feedback. Rows are split as PHP's CSV reading does
// (quoted cells with doubled quotes; CR LF and CR made LF first). The mapped
// identifier must be a user of the site, or the whole import stops; a row
// with an empty identifier belongs to the previous row's user; a grade is
// read with the site's decimal separator and must then be a number.
struct MoodleUser {
    // The importer compares this field with the mapped cell when mapTo is "useremail", and the ID
    // number otherwise.
    std::string email;
    std::string idNumber;
};

// Either the error is set and both maps are empty, or the error is empty and the maps hold the
// rows read. Both maps are keyed by e-mail address even when the rows were mapped by ID number.
struct MoodleImport {
    std::map<std::string, double> grades;  // by the user's e-mail address
    std::map<std::string, std::string> feedback;
    std::optional<std::string> error;
};

// Works in two passes: line ends are made uniform, then one flag, quoted, decides whether a
// separator or line feed ends a cell or belongs to it. With ';' as separator, the text a;"x;""y"""
// gives the two cells a and x;"y".
std::vector<std::vector<std::string>> SplitCsv(std::string text, char separator) {
    std::string normalised;
    for (std::size_t k = 0; k < text.size(); ++k) {
        // This pass knows nothing of quotes, so a line break inside a quoted cell becomes a line
        // feed too.
        if (text[k] == '\r') {
            normalised += '\n';
            // Skips the line feed of a CR LF pair. Without this each such line end would count
            // twice and put a row with one empty cell between the real rows.
            if (k + 1 < text.size() && text[k + 1] == '\n') ++k;
        } else {
            normalised += text[k];
        }
    }
    // One row is open from the start, so rows.back() is valid before any character is read.
    std::vector<std::vector<std::string>> rows(1);
    std::string cell;
    bool quoted = false;
    for (std::size_t k = 0; k < normalised.size(); ++k) {
        const char c = normalised[k];
        if (quoted) {
            // The doubled quote must be tested before the single one. It adds one quote and steps
            // over the second, which would otherwise close the cell.
            if (c == '"' && k + 1 < normalised.size() && normalised[k + 1] == '"') cell += normalised[++k];
            else if (c == '"') quoted = false;
            else cell += c;
        } else if (c == '"') {
            // The opening quote is not part of the cell's text.
            quoted = true;
        } else if (c == separator) {
            rows.back().push_back(std::move(cell));
            // A moved-from string holds an unspecified value, so it is cleared before the next
            // cell is gathered.
            cell.clear();
        } else if (c == '\n') {
            rows.back().push_back(std::move(cell));
            cell.clear();
            // Opens the next row at once, so a text ending in a line feed leaves an empty row
            // behind, which the end of the function removes.
            rows.emplace_back();
        } else {
            cell += c;
        }
    }
    // A last line without a line feed still has its final cell pending, and it is added here.
    // Otherwise the open row is empty and is dropped, so an empty text gives no rows at all.
    if (!rows.back().empty() || !cell.empty()) rows.back().push_back(cell);
    else rows.pop_back();
    return rows;
}

// Reads the rows in order and stops at the first bad one. A failed import returns empty maps, so
// grades read from earlier rows are dropped with it.
MoodleImport ImportIntoMoodle(const std::string& csv, char separator, const std::string& mapFrom,
                              const std::string& mapTo, const std::string& gradeColumn,
                              const std::string& feedbackColumn, const std::vector<MoodleUser>& users,
                              char siteDecimalSeparator) {
    MoodleImport import;
    const auto rows = SplitCsv(csv, separator);
    if (rows.empty()) return {{}, {}, "empty file"};
    // Headers must match exactly, and the first matching column is taken.
    const auto columnOf = [&rows](const std::string& header) -> std::optional<std::size_t> {
        for (std::size_t k = 0; k < rows[0].size(); ++k) {
            if (rows[0][k] == header) return k;
        }
        return std::nullopt;
    };
    const auto from = columnOf(mapFrom), grade = columnOf(gradeColumn), feedback = columnOf(feedbackColumn);
    if (!from || !grade || !feedback) return {{}, {}, "column not found"};
    // Carries the last row's user forward, so rows have to be read in file order.
    const MoodleUser* previous = nullptr;
    for (std::size_t r = 1; r < rows.size(); ++r) {
        const auto& cells = rows[r];
        // A row too short to reach the identifier column counts as having an empty identifier.
        const std::string value = *from < cells.size() ? cells[*from] : "";
        const MoodleUser* user = previous;
        if (!value.empty()) {
            // The previous user is let go before the search. Otherwise an unknown identifier would
            // silently give its grade to the student of the row above.
            user = nullptr;
            for (const MoodleUser& candidate : users) {
                const std::string& field = mapTo == "useremail" ? candidate.email : candidate.idNumber;
                if (field == value) user = &candidate;
            }
            if (user == nullptr) return {{}, {}, "user mapping error: " + value};
        }
        // Reached when the first data row has an empty identifier, as there is no previous user
        // yet. The number counts the header as row 1, so index 1 is reported as row 2.
        if (user == nullptr) return {{}, {}, "no user for row " + std::to_string(r + 1)};
        std::string text = *grade < cells.size() ? cells[*grade] : "";
        // Only the site's own separator becomes a point. A comma on a site that uses the point
        // stays in the text and makes the number check below fail.
        for (char& c : text) {
            if (c == siteDecimalSeparator) c = '.';
        }
        char* end = nullptr;
        const double number = std::strtod(text.c_str(), &end);
        // strtod stops at the first character it cannot use, so "4,5" leaves end at the comma,
        // short of the text's end. The empty text needs its own test, because there end is both
        // the start and the end of the text.
        if (text.empty() || end != text.c_str() + text.size()) return {{}, {}, "bad grade: " + cells[*grade]};
        import.grades[user->email] = number;
        import.feedback[user->email] = *feedback < cells.size() ? cells[*feedback] : "";
        // Set only after the row's grade has been accepted, for a following row without an
        // identifier.
        previous = user;
    }
    return import;
}

// The points go to defects, mean and variance in that order. All right gives 2 + 1 + 1.5 = 4.5,
// and a wrong variance alone leaves 3.
GradingRule DefaultRule() { return GradingRule{*ParseTolerance("rel:1e-5"), *ParsePoints("2,1,1.5")}; }

// Three students with e-mail addresses and ID numbers, one without an
// address, one whose answers came twice.
batch::AnswerKey ClassKey() {
    // Each student's cells stand in the order of these headers: ID number, group, e-mail address.
    // Changing the headers means changing the cells of all four students.
    return batch::AnswerKey{
        {"ID number", "Группа", "Email"},
        {KeyStudent(2, "Иванов", "Иван", "Иванович", {"s-1", "ИУ-5", "ivanov@example.org"}, "3", "5,5", "0,25"),
         KeyStudent(3, "Петров", "Пётр", "Петрович", {"s-2", "ИУ-5", "petrov@example.org"}, "1", "7,5", "1,5"),
         KeyStudent(4, "Безпочтов", "Семён", "Семёнович", {"s-3", "ИУ-5", ""}, "0", "4,5", "0,5"),
         KeyStudent(5, "Дважды", "Дарья", "Денисовна", {"s-4", "ИУ-5", "dvazhdy@example.org"}, "0", "2", "2")},
        ","};
}

ClassGrades GradedClass(const batch::AnswerKey& key) {
    // The header is row 1 of the file, so Ivanov is in row 2, the repeated student in rows 5 and 6
    // and the unknown one in row 7. The JSON test relies on these numbers.
    const std::string answers = Lines({
        "Фамилия;Имя;Отчество;Email;Бракованные;Среднее;Дисперсия",
        "Иванов;Иван;Иванович;ivanov@example.org;3;5,5;0,25",  // all right: 4.5 points
        "Петров;Пётр;Петрович;petrov@example.org;1;7,5;9",     // the variance wrong: 3
        "Безпочтов;Семён;Семёнович;;0;4,5;0,5",                // graded, but no address
        "Дважды;Дарья;Денисовна;dvazhdy@example.org;0;2;2",
        "Дважды;Дарья;Денисовна;dvazhdy@example.org;0;2;2",
        "Никто;Ни;Никакович;nobody@example.org;1;1;1",
    });
    return GradeClass(key, ParseSubmittedAnswers(answers), DefaultRule(), ",");
}

// The site also knows the student who answered twice and one who is not in the key, so a missing
// grade for the former comes from the file and not from a failed mapping.
const std::vector<MoodleUser> kSiteUsers = {{"ivanov@example.org", "s-1"},
                                            {"petrov@example.org", "s-2"},
                                            {"dvazhdy@example.org", "s-4"},
                                            {"other@example.org", "s-9"}};

TEST(MoodleGradesCsv, ImportsIntoMoodleByTheEmailAddress) {
    const batch::AnswerKey key = ClassKey();
    // With a decimal comma the cells are separated by semicolons, so a grade such as 4,5 stays one
    // cell.
    const auto csv = MoodleGradesCsv(GradedClass(key), key, ",");
    ASSERT_TRUE(csv.has_value());
    // The identifier first, under the roster's header, the grade, the feedback, the other identifier.
    EXPECT_THAT(*csv, testing::StartsWith("Email;Оценка;Отзыв;ID number\n"));
    const MoodleImport import = ImportIntoMoodle(*csv, ';', "Email", "useremail", "Оценка", "Отзыв", kSiteUsers, ',');
    ASSERT_FALSE(import.error.has_value()) << *import.error;
    // The whole map is compared, so a grade for the repeated or the unknown student would fail the
    // test as well. Both 4.5 and 3 are exact in binary, which allows comparing doubles for
    // equality.
    EXPECT_EQ(import.grades, (std::map<std::string, double>{{"ivanov@example.org", 4.5}, {"petrov@example.org", 3}}));
    EXPECT_THAT(import.feedback.at("petrov@example.org"),
                HasSubstr("Дисперсия: неверно, ожидалось 1,50000. Баллы: 3 из 4,5."));
}

TEST(MoodleGradesCsv, TheOtherIdentifierMapsToo) {
    const batch::AnswerKey key = ClassKey();
    // With a decimal point the cells are separated by commas, which the importer below has to be
    // told.
    const auto csv = MoodleGradesCsv(GradedClass(key), key, ".");
    ASSERT_TRUE(csv.has_value());
    EXPECT_THAT(*csv, testing::StartsWith("Email,Оценка,Отзыв,ID number\n"));
    const MoodleImport import =
        ImportIntoMoodle(*csv, ',', "ID number", "useridnumber", "Оценка", "Отзыв", kSiteUsers, '.');
    ASSERT_FALSE(import.error.has_value()) << *import.error;
    // The row was found by the ID number s-1, but the importer stores the grade under the user's
    // address.
    EXPECT_EQ(import.grades.at("ivanov@example.org"), 4.5);
    // The feedback holds commas and full stops; its cell is quoted and comes back whole.
    EXPECT_THAT(import.feedback.at("ivanov@example.org"), testing::StartsWith("Бракованные: верно. Среднее: верно."));
}

TEST(MoodleGradesCsv, TheGradesDecimalSeparatorMustBeTheSites) {
    const batch::AnswerKey key = ClassKey();
    const auto csv = MoodleGradesCsv(GradedClass(key), key, ",");
    // The same file as for a comma site is read with a point. Ivanov's row comes first, so his 4,5
    // is the grade named in the error.
    const MoodleImport import = ImportIntoMoodle(*csv, ';', "Email", "useremail", "Оценка", "Отзыв", kSiteUsers, '.');
    ASSERT_TRUE(import.error.has_value());
    EXPECT_THAT(*import.error, HasSubstr("bad grade: 4,5"));
}

// An empty identifier would do harm: the importer gives such a row to the user of the row before,
// so the student without an address would overwrite Petrov's grade.
TEST(MoodleGradesCsv, NoRowWithoutAnIdentifierAndNoneForStudentsNotGraded) {
    const batch::AnswerKey key = ClassKey();
    const ClassGrades grades = GradedClass(key);
    const auto csv = MoodleGradesCsv(grades, key, ",");
    const auto rows = SplitCsv(*csv, ';');
    // Two of the key's four students have no row: one lacks an address, the other answered twice.
    // The unknown row of the answers adds none either.
    ASSERT_EQ(rows.size(), 3u);  // the header, Ivanov and Petrov
    for (const auto& row : rows) EXPECT_FALSE(row.at(0).empty());
    // The graded student without an address is named as not exportable.
    const auto left = NotExportable(grades);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0]->surname, "Безпочтов");
}

TEST(MoodleGradesCsv, NothingWithoutAnIdentifierColumn) {
    batch::AnswerKey key = ClassKey();
    // None of these headers is taken as an identifier, although the cells beneath them are
    // unchanged.
    key.otherColumns = {"Код", "Группа", "Почта"};
    EXPECT_FALSE(key.IdentifierColumn().has_value());
    // The answers carry no e-mail column here, so Ivanov can be matched by his name alone.
    const ClassGrades grades = GradeClass(
        key,
        ParseSubmittedAnswers(
            Lines({"Фамилия;Имя;Отчество;Бракованные;Среднее;Дисперсия", "Иванов;Иван;Иванович;3;5,5;0,25"})),
        DefaultRule(), ",");
    EXPECT_FALSE(MoodleGradesCsv(grades, key, ",").has_value());
    // Ivanov is graded, but without an identifier column no graded student can be exported, so he
    // is listed.
    EXPECT_EQ(NotExportable(grades).size(), 1u);
}

TEST(CanvasGradesCsv, WhenTheRosterCarriesCanvassColumns) {
    batch::AnswerKey key = ClassKey();
    // The unchanged key has no Canvas columns, so there is no file at all rather than an empty
    // one.
    EXPECT_FALSE(CanvasGradesCsv(GradedClass(key), key).has_value());

    // The cells of every student are replaced along with the headers, in the same order. "SIS User
    // ID" is left out on purpose, to see how the file treats a column the roster lacks.
    key.otherColumns = {"Student", "ID", "SIS Login ID", "Section"};
    key.answers[0].otherCells = {"Иванов, Иван", "101", "ivanov", "ИУ-5"};
    key.answers[1].otherCells = {"Петров, Пётр", "102", "petrov", "ИУ-5"};
    key.answers[2].otherCells = {"Безпочтов, Семён", "", "", "ИУ-5"};
    key.answers[3].otherCells = {"Дважды, Дарья", "104", "dvazhdy", "ИУ-5"};
    const std::string answers =
        Lines({"Фамилия;Имя;Отчество;Бракованные;Среднее;Дисперсия", "Иванов;Иван;Иванович;3;5,5;0,25",
               "Петров;Пётр;Петрович;1;7,5;9", "Безпочтов;Семён;Семёнович;0;4,5;0,5"});
    const ClassGrades grades = GradeClass(key, ParseSubmittedAnswers(answers), DefaultRule(), ",");
    const auto csv = CanvasGradesCsv(grades, key);
    ASSERT_TRUE(csv.has_value());
    // The column missing from the roster is written with empty cells, and names with a comma are
    // quoted. The student with an empty ID has no row although graded, and neither has the one
    // without answers. Grades use the point even though the answers were read with a comma.
    EXPECT_EQ(*csv,
              "Student,ID,SIS User ID,SIS Login ID,Section,Merivo\n"
              "\"Иванов, Иван\",101,,ivanov,ИУ-5,4.5\n"
              "\"Петров, Пётр\",102,,petrov,ИУ-5,3\n");
}

TEST(GradesJson, EveryStudentTheRuleAndTheUnmatchedRows) {
    const batch::AnswerKey key = ClassKey();
    // parse throws on malformed JSON, so reaching the checks already shows that the text is well
    // formed.
    const auto document = nlohmann::json::parse(GradesJson(GradedClass(key), key, ","));
    EXPECT_EQ(document.at("rule").at("tolerance"), "rel:1e-5");
    EXPECT_EQ(document.at("rule").at("tolerance_kind"), "relative");
    // The amount is a text in plain decimal digits, while the points total below is a JSON number.
    EXPECT_EQ(document.at("rule").at("tolerance_amount"), "0.00001");
    EXPECT_EQ(document.at("rule").at("points").at("total"), 4.5);
    EXPECT_THAT(document.at("rule").at("text").get<std::string>(), HasSubstr("6-й–7-й значащей цифре"));
    EXPECT_EQ(document.at("identifier_column"), "Email");
    EXPECT_EQ(document.at("matched_by"), "Email");

    const auto& students = document.at("students");
    ASSERT_EQ(students.size(), 4u);
    EXPECT_EQ(students[0].at("status"), "graded");
    EXPECT_EQ(students[0].at("points"), 4.5);
    EXPECT_EQ(students[0].at("in_grades_csv"), true);
    EXPECT_EQ(students[1].at("answers").at("variance").at("submitted"), "9");
    // The key's value as it stands there, not the padded 1,50000 that the feedback shows.
    EXPECT_EQ(students[1].at("answers").at("variance").at("expected"), "1,5");
    EXPECT_EQ(students[1].at("answers").at("variance").at("correct"), false);
    EXPECT_EQ(students[2].at("status"), "graded");
    // Graded and exportable are separate facts: this student has points but no address for the
    // grades file.
    EXPECT_EQ(students[2].at("in_grades_csv"), false);
    EXPECT_EQ(students[3].at("status"), "several_submissions");
    // These are rows of the answers file, with the header counted as row 1.
    EXPECT_EQ(students[3].at("submission_rows"), nlohmann::json::array({5, 6}));
    // Null and not 0, so that a student with no grade cannot be mistaken for one who earned no
    // points.
    EXPECT_TRUE(students[3].at("points").is_null());

    ASSERT_EQ(document.at("unmatched_rows").size(), 1u);
    EXPECT_EQ(document.at("unmatched_rows")[0].at("row"), 7);
    EXPECT_EQ(document.at("unmatched_rows")[0].at("reason"), "unknown_student");
}

class WriteGradeFilesTest : public testing::Test {
protected:
    // Clears what an interrupted run may have left, but does not create the folder: a test that
    // needs it makes it, and one test puts a plain file at that path.
    void SetUp() override {
        folder_ = OwnTestFolder("merivo_grades");
        fs::remove_all(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    fs::path folder_;
};

TEST_F(WriteGradeFilesTest, WritesWhatTheKeyAllowsAndRemovesAnEarlierGradingsCanvasFile) {
    const batch::AnswerKey key = ClassKey();
    const ClassGrades grades = GradedClass(key);
    fs::create_directories(folder_);
    // The stream is a temporary, closed at the end of the statement, so the file is complete on
    // disk before the grade files are written.
    std::ofstream(folder_ / kCanvasGradesFile) << "an earlier grading's\n";
    const WrittenGradeFiles files = WriteGradeFiles(folder_, grades, key, ",");
    // The class key has no Canvas columns, so no new Canvas file is written, and the old one has
    // to go or it would pass for this grading's result.
    EXPECT_EQ(files.written, (std::vector<std::string>{"grades.json", "grades.csv"}));
    EXPECT_EQ(files.removed, std::vector<std::string>{"grades-canvas.csv"});
    EXPECT_EQ(ReadBytes(folder_ / kMoodleGradesFile), *MoodleGradesCsv(grades, key, ","));
    EXPECT_EQ(ReadBytes(folder_ / kGradesJsonFile), GradesJson(grades, key, ","));
    // Nothing else: no temporary file is left.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 2);
}

TEST_F(WriteGradeFilesTest, AFolderThatCannotBeMadeIsAnOutputError) {
    // A plain file takes the folder's path, so no directory can be created beneath it. This works
    // only because SetUp left nothing there.
    std::ofstream(folder_.string()) << "a file where the folder should be";
    const batch::AnswerKey key = ClassKey();
    EXPECT_THROW(WriteGradeFiles(folder_ / "grades", GradedClass(key), key, ","), output::OutputError);
    fs::remove(folder_);
}

}  // namespace
}  // namespace merivo::grading
