// Grading a class: each kind of submission against the grade worked out by
// hand, the matching of rows to students (by identifier, by names, never
// guessed), and the students that get no grade.

#include "merivo/grading/class_grades.h"

#include <array>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "grading_fixture.h"
#include "merivo/windows1251.h"

namespace merivo::grading {
namespace {

using testing::HasSubstr;
using testing_support::KeyStudent;
using testing_support::Lines;

GradingRule Rule(const char* tolerance, const char* points = "1,1,1") {
    return GradingRule{*ParseTolerance(tolerance), *ParsePoints(points)};
}

// One student whose key says 3 defects, a mean of 5,0123456789 and a
// variance of 0,0123456789.
batch::AnswerKey OneStudentKey() {
    return batch::AnswerKey{
        {"Email"},
        {KeyStudent(2, "Иванов", "Иван", "Иванович", {"ivanov@example.org"}, "3", "5,0123456789", "0,0123456789")},
        ","};
}

struct SubmissionCase {
    const char* name;
    std::string defects, mean, variance;  // the cells as the student wrote them
    const char* tolerance;
    const char* points;
    long long hundredths;
    std::array<bool, 3> correct;
    friend void PrintTo(const SubmissionCase& c, std::ostream* os) { *os << c.name; }
};

class SubmissionTest : public testing::TestWithParam<SubmissionCase> {};

TEST_P(SubmissionTest, GetsTheGradeWorkedOutByHand) {
    const SubmissionCase& c = GetParam();
    const std::string file =
        Lines({"Email;Бракованные;Среднее;Дисперсия",
               "ivanov@example.org;\"" + c.defects + "\";\"" + c.mean + "\";\"" + c.variance + "\""});
    const ClassGrades grades =
        GradeClass(OneStudentKey(), ParseSubmittedAnswers(file), Rule(c.tolerance, c.points), ",");
    ASSERT_EQ(grades.students.size(), 1u);
    const StudentGrade& grade = grades.students[0];
    ASSERT_EQ(grade.status, GradeStatus::Graded);
    EXPECT_EQ(grade.pointsHundredths, c.hundredths);
    for (std::size_t k = 0; k < 3; ++k) EXPECT_EQ(grade.answers[k].correct, c.correct[k]) << "answer " << k;
    EXPECT_TRUE(grades.unmatched.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Submissions, SubmissionTest,
    testing::Values(
        SubmissionCase{"Correct", "3", "5,0123456789", "0,0123456789", "rel:1e-5", "1,1,1", 300, {true, true, true}},
        // 2.11e-8 and 1e-10 away: 4.2e-9 and 8.1e-9 of the key's values.
        SubmissionCase{
            "OffInThe8thDigit", "3", "5.0123457", "0.012345679", "rel:1e-5", "1,1,1", 300, {true, true, true}},
        // A spreadsheet's double precision: 4.2e-8 and 9e-8 of the values.
        SubmissionCase{"OffInThe7thDigit", "3", "5,012346", "0,01234569", "rel:1e-5", "1,1,1", 300, {true, true, true}},
        SubmissionCase{"TwoDecimalsUnderRel", "3", "5,01", "0,01", "rel:1e-5", "1,1,1", 100, {true, false, false}},
        // 0.00235 away from both, within 0.005.
        SubmissionCase{"TwoDecimalsUnderAbs", "3", "5,01", "0,01", "abs:0.005", "1,1,1", 300, {true, true, true}},
        // Three significant digits: within 0.005 of the mean, 0.00005 of the variance.
        SubmissionCase{"TwoDecimalsUnderDigits", "3", "5,01", "0,01", "digits:3", "1,1,1", 200, {true, true, false}},
        SubmissionCase{"ThreeDigitsUnderDigits", "3", "5,01", "0,0123", "digits:3", "1,1,1", 300, {true, true, true}},
        SubmissionCase{
            "WrongDefects", "4", "5,0123456789", "0,0123456789", "rel:1e-5", "1,1,1", 200, {false, true, true}},
        SubmissionCase{
            "DefectsAlmost", "3,001", "5,0123456789", "0,0123456789", "abs:0.005", "1,1,1", 200, {false, true, true}},
        SubmissionCase{
            "DefectsWithDecimals", "3,0", "5,0123456789", "0,0123456789", "rel:1e-5", "1,1,1", 300, {true, true, true}},
        SubmissionCase{"WrongMean", "3", "5,1", "0,0123456789", "rel:1e-5", "1,1,1", 200, {true, false, true}},
        SubmissionCase{
            "PointAndComma", "3", "5.0123456789", "0,0123456789", "rel:1e-5", "1,1,1", 300, {true, true, true}},
        SubmissionCase{
            "SpacesAround", " 3 ", "  5,0123456789 ", "\t0.0123456789\t", "rel:1e-5", "1,1,1", 300, {true, true, true}},
        SubmissionCase{"MissingVariance", "3", "5,0123456789", "", "rel:1e-5", "1,1,1", 200, {true, true, false}},
        SubmissionCase{"NotANumber", "3", "около 5", "0,0123456789", "rel:1e-5", "1,1,1", 200, {true, false, true}},
        SubmissionCase{
            "Exponent", "3", "5,0123456789E0", "1,23456789E-2", "rel:1e-5", "1,1,1", 300, {true, true, true}},
        SubmissionCase{"PointsEach", "3", "5,0123456789", "0,1", "rel:1e-5", "2,1,1.5", 300, {true, true, false}},
        SubmissionCase{"NothingRight", "", "", "", "rel:1e-5", "1,1,1", 0, {false, false, false}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GradeClass, FeedbackSaysWhatWasRightAndTheExpectedValuesToTheRulesPrecision) {
    const std::string file = Lines({"Email;Бракованные;Среднее;Дисперсия", "ivanov@example.org;3;5,01;"});
    const auto grade = [&file](const char* tolerance) {
        return GradeClass(OneStudentKey(), ParseSubmittedAnswers(file), Rule(tolerance), ",").students.at(0).feedback;
    };
    EXPECT_EQ(grade("rel:1e-5"),
              "Бракованные: верно. Среднее: неверно, ожидалось 5,0123. Дисперсия: нет ответа, ожидалось "
              "0,0123457. Баллы: 1 из 3.");
    EXPECT_EQ(grade("abs:0.001"),
              "Бракованные: верно. Среднее: неверно, ожидалось 5,012. Дисперсия: нет ответа, ожидалось 0,012. Баллы: 1 "
              "из 3.");
    const std::string notANumber = Lines({"Email;Бракованные;Среднее;Дисперсия", "ivanov@example.org;три;5,0123;1"});
    EXPECT_EQ(
        GradeClass(OneStudentKey(), ParseSubmittedAnswers(notANumber), Rule("digits:5"), ".").students[0].feedback,
        "Бракованные: «три» — не число, ожидалось 3. Среднее: верно. Дисперсия: неверно, ожидалось 0.012346. "
        "Баллы: 1 из 3.");
}

// The class of the matching tests: two students of the same name, one
// without an e-mail address, one whose row failed, one with no answers.
batch::AnswerKey ClassKey() {
    std::vector<batch::StudentAnswer> students = {
        KeyStudent(2, "Иванов", "Иван", "Иванович", {"s-1", "Ivanov@Example.org"}, "3", "5,5", "0,25"),
        KeyStudent(3, "Смирнов", "Олег", "Петрович", {"s-2", "smirnov1@example.org"}, "1", "7,5", "1,5"),
        KeyStudent(4, "Смирнов", "Олег", "Петрович", {"s-3", "smirnov2@example.org"}, "2", "8,5", "2,5"),
        KeyStudent(5, "Безпочтов", "Пётр", "Петрович", {"s-4", ""}, "0", "4,5", "0,5"),
        KeyStudent(6, "Ошибкин", "Карл", "Карлович", {"s-5", "oshibkin@example.org"}, "0", "1", "1"),
        KeyStudent(7, "Молчанов", "Тихон", "Тихонович", {"s-6", "molchanov@example.org"}, "0", "1", "1"),
        KeyStudent(8, "Дважды", "Дарья", "Денисовна", {"s-7", "dvazhdy@example.org"}, "0", "2", "2"),
    };
    students[4].status = "Не корректно введено количество измерений";
    students[4].defectCount.reset();
    students[4].mean.reset();
    students[4].variance.reset();
    return batch::AnswerKey{{"ID number", "Email"}, std::move(students), ","};
}

const StudentGrade& Of(const ClassGrades& grades, int row) {
    for (const StudentGrade& grade : grades.students) {
        if (grade.rowNumber == row) return grade;
    }
    throw std::logic_error("no student of row " + std::to_string(row));
}

TEST(GradeClass, MatchesByTheSharedIdentifierAndByNamesWhenARowHasNone) {
    const std::string file = Lines({
        "Фамилия;Имя;Отчество;Адрес электронной почты;Бракованные;Среднее;Дисперсия",
        "Иванов;Иван;Иванович;ivanov@example.ORG;3;5,5;0,25",    // 2: by e-mail, in any case
        "Смирнов;Олег;Петрович;smirnov2@example.org;2;8,5;2,5",  // 3: the second Smirnov, by e-mail
        " Безпочтов ; Пётр ;Петрович;;0;4,5;0,5",                // 4: no e-mail: by the names
        "Ошибкин;Карл;Карлович;oshibkin@example.org;0;1;1",      // 5: the key has no figures
        "Дважды;Дарья;Денисовна;dvazhdy@example.org;0;2;2",      // 6, 7: twice
        "Дважды;Дарья;Денисовна;;0;2;2",
        "Смирнов;Олег;Петрович;;1;7,5;1,5",                    // 8: two Smirnovs of that name
        "Иванов;Иван;Иванович;ivanov@example.net;3;5,5;0,25",  // 9: an e-mail nobody has
        "Неизвестный;Некто;Никакович;;1;1;1",                  // 10: names nobody has
    });
    const ClassGrades grades = GradeClass(ClassKey(), ParseSubmittedAnswers(file), Rule("rel:1e-5"), ",");
    EXPECT_EQ(grades.matchedBy, "Email");
    ASSERT_EQ(grades.students.size(), 7u);

    EXPECT_EQ(Of(grades, 2).status, GradeStatus::Graded);
    EXPECT_EQ(Of(grades, 2).submissionRows, std::vector<int>{2});
    EXPECT_EQ(Of(grades, 2).pointsHundredths, 300);
    EXPECT_EQ(Of(grades, 2).identifier, "Ivanov@Example.org");
    EXPECT_EQ(Of(grades, 3).status, GradeStatus::NoSubmission);  // the ambiguous row is not given to either
    EXPECT_EQ(Of(grades, 4).status, GradeStatus::Graded);
    EXPECT_EQ(Of(grades, 4).submissionRows, std::vector<int>{3});
    EXPECT_EQ(Of(grades, 4).pointsHundredths, 300);
    EXPECT_EQ(Of(grades, 5).status, GradeStatus::Graded);
    EXPECT_EQ(Of(grades, 5).submissionRows, std::vector<int>{4});
    EXPECT_EQ(Of(grades, 6).status, GradeStatus::NoKeyFigures);
    EXPECT_THAT(Of(grades, 6).feedback, HasSubstr("Не корректно введено количество измерений"));
    EXPECT_EQ(Of(grades, 7).status, GradeStatus::NoSubmission);
    EXPECT_EQ(Of(grades, 8).status, GradeStatus::SeveralSubmissions);
    EXPECT_EQ(Of(grades, 8).submissionRows, (std::vector<int>{6, 7}));
    EXPECT_THAT(Of(grades, 8).feedback, HasSubstr("строки 6, 7"));
    EXPECT_EQ(grades.GradedCount(), 3u);

    ASSERT_EQ(grades.unmatched.size(), 3u);
    EXPECT_EQ(grades.unmatched[0].rowNumber, 8);
    EXPECT_EQ(grades.unmatched[0].reason, UnmatchedSubmission::Reason::SeveralStudents);
    EXPECT_EQ(grades.unmatched[1].rowNumber, 9);
    EXPECT_EQ(grades.unmatched[1].reason, UnmatchedSubmission::Reason::UnknownStudent);
    EXPECT_EQ(grades.unmatched[1].identifier, "ivanov@example.net");  // never taken by its names
    EXPECT_EQ(grades.unmatched[2].rowNumber, 10);
    EXPECT_EQ(grades.unmatched[2].surname, "Неизвестный");
}

TEST(GradeClass, ByNamesAsTypedWhenTheAnswersHaveNoIdentifierOfTheKeys) {
    // An ID number column would match, a username column is none of the key's.
    const std::string file = Lines({
        "Username;Surname;First name;Patronymic;Defects;Mean;Variance", "ivanov;Иванов;Иван;Иванович;3;5,5;0,25",
        "x;иванов;Иван;Иванович;3;5,5;0,25",  // a letter's case is part of the name as typed
    });
    const ClassGrades grades = GradeClass(ClassKey(), ParseSubmittedAnswers(file), Rule("rel:1e-5"), ",");
    EXPECT_FALSE(grades.matchedBy.has_value());
    EXPECT_EQ(Of(grades, 2).status, GradeStatus::Graded);
    ASSERT_EQ(grades.unmatched.size(), 1u);
    EXPECT_EQ(grades.unmatched[0].rowNumber, 3);

    const std::string byIdNumber = Lines({"ID number;Defects;Mean;Variance", "S-3;2;8,5;2,5"});
    const ClassGrades graded = GradeClass(ClassKey(), ParseSubmittedAnswers(byIdNumber), Rule("rel:1e-5"), ",");
    EXPECT_EQ(graded.matchedBy, "ID number");
    EXPECT_EQ(Of(graded, 4).status, GradeStatus::Graded);
}

TEST(GradeClass, AnswersThatCannotBeTiedToTheKeyAreOneError) {
    // Only usernames, which the key does not have, and no names.
    const std::string file = Lines({"Username;Defects;Mean;Variance", "ivanov;3;5,5;0,25"});
    try {
        GradeClass(ClassKey(), ParseSubmittedAnswers(file), Rule("rel:1e-5"), ",");
        FAIL() << "graded";
    } catch (const SubmissionsError& error) {
        EXPECT_THAT(error.what(), HasSubstr("не сопоставить с ключом"));
    }
}

TEST(GradeClass, AWindows1251FileWithADecimalComma) {
    const std::string file = EncodeWindows1251(
        Lines({"Фамилия;Имя;Отчество;Бракованные;Среднее;Дисперсия", "Иванов;Иван;Иванович;3;5,50;0,250"}));
    const SubmittedAnswers answers = ParseSubmittedAnswers(file);
    EXPECT_EQ(answers.encoding, RosterEncoding::Windows1251);
    const ClassGrades grades = GradeClass(ClassKey(), answers, Rule("rel:1e-5"), ",");
    EXPECT_EQ(Of(grades, 2).pointsHundredths, 300);
}

TEST(GradeClass, AKeyOfAnotherSeparatorAndOneThatNamesNone) {
    batch::AnswerKey key = OneStudentKey();
    key.answers[0].mean = "5·0123456789";
    key.answers[0].variance = "0·0123456789";
    key.decimalSeparator = "·";
    const std::string file =
        Lines({"Email;Бракованные;Среднее;Дисперсия", "ivanov@example.org;3;5,0123456789;0·0123456789"});
    EXPECT_EQ(GradeClass(key, ParseSubmittedAnswers(file), Rule("rel:1e-5"), ",").students[0].pointsHundredths, 300);

    batch::AnswerKey older = OneStudentKey();
    older.decimalSeparator.clear();  // a key written before it named its separator
    EXPECT_EQ(GradeClass(older, ParseSubmittedAnswers(file), Rule("rel:1e-5"), ",").students[0].pointsHundredths, 200);
}

}  // namespace
}  // namespace merivo::grading
