// From a class batch to the grade book: the batch's own answer key, the
// students' answers as a spreadsheet works them out from settled.txt (mean
// and sample variance in double precision), graded by the default rule.

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "merivo/batch/class_batch.h"
#include "merivo/grading/class_grades.h"
#include "merivo/grading/grade_files.h"
#include "merivo/roster.h"
#include "merivo/utf8_path.h"
#include "support/file_bytes.h"
#include "support/test_folder.h"

namespace merivo::grading {
namespace {

namespace fs = std::filesystem;
using merivo::testing_support::OwnTestFolder;
using merivo::testing_support::ReadBytes;
using testing::HasSubstr;

// settled.txt's values: one number a line, CR LF, a decimal comma.
std::vector<double> SettledValues(const fs::path& file) {
    std::vector<double> values;
    std::istringstream lines(ReadBytes(file));
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        for (char& c : line) {
            if (c == ',') c = '.';
        }
        double value = 0;
        const auto read = std::from_chars(line.data(), line.data() + line.size(), value);
        EXPECT_EQ(read.ptr, line.data() + line.size()) << line;
        values.push_back(value);
    }
    return values;
}

// What a spreadsheet gives: AVERAGE and VAR.S (the sample variance) in double precision.
std::pair<double, double> SpreadsheetMeanAndVariance(const std::vector<double>& values) {
    double sum = 0;
    for (const double value : values) sum += value;
    const double mean = sum / static_cast<double>(values.size());
    double squares = 0;
    for (const double value : values) squares += (value - mean) * (value - mean);
    return {mean, squares / static_cast<double>(values.size() - 1)};
}

std::string Text(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.15g", value);
    std::string comma = text;
    std::replace(comma.begin(), comma.end(), '.', ',');
    return comma;
}

class RoundTripTest : public testing::Test {
protected:
    void SetUp() override {
        folder_ = OwnTestFolder("merivo_round_trip");
        fs::remove_all(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    fs::path folder_;
};

constexpr const char* kRoster =
    "Фамилия;Имя;Отчество;Email;ID number;Количество;Брак;Операция\n"
    "Заданов;Варлам;Ипатович;zadanov@example.org;s-1;50;5;1\n"
    "Ёлкина;Юлия;Щукиновна;elkina@example.org;s-2;1000;10;2\n"
    "Smith;John;Paul;smith@example.org;s-3;200;0;4\n";

TEST_F(RoundTripTest, TheBatchsOwnKeyGradesASpreadsheetsFiguresRight) {
    batch::BatchSettings settings;
    settings.classFields.nominal = "5";
    settings.classFields.count = "60";
    settings.classFields.upperPercent = "10";
    settings.classFields.lowerPercent = "10";
    settings.decimalSeparator = ",";
    const batch::BatchResult result = batch::RunClassBatch(ParseRoster(kRoster), folder_, settings);
    ASSERT_TRUE(result.failedRows.empty());

    // Both identifiers are in the key, under their headers.
    const std::string csv = ReadBytes(folder_ / "answers.csv");
    EXPECT_THAT(csv.substr(0, csv.find('\r')), testing::EndsWith(";Статус;Email;ID number"));
    EXPECT_THAT(csv, HasSubstr(";ok;elkina@example.org;s-2\r\n"));
    const batch::AnswerKey key = batch::ParseAnswersJson(ReadBytes(folder_ / "answers.json"));
    EXPECT_EQ(key.otherColumns, (std::vector<std::string>{"Email", "ID number"}));
    EXPECT_EQ(key.decimalSeparator, ",");

    // The students' answers: the defect count they found, the mean and the
    // variance their spreadsheet worked out from their settled.txt.
    std::string answers = "Email;Бракованные;Среднее;Дисперсия\r\n";
    for (const batch::StudentAnswer& student : key.answers) {
        const auto [mean, variance] =
            SpreadsheetMeanAndVariance(SettledValues(folder_ / PathFromUtf8(student.folder) / "settled.txt"));
        answers +=
            key.IdentifierOf(student) + ";" + *student.defectCount + ";" + Text(mean) + ";" + Text(variance) + "\r\n";
    }
    const SubmittedAnswers submitted = ParseSubmittedAnswers(answers);

    const ClassGrades graded = GradeClass(key, submitted, GradingRule{}, ",");
    EXPECT_EQ(graded.matchedBy, "Email");
    ASSERT_EQ(graded.students.size(), 3u);
    for (const StudentGrade& grade : graded.students) {
        EXPECT_EQ(grade.status, GradeStatus::Graded) << grade.surname;
        EXPECT_EQ(grade.pointsHundredths, 300) << grade.surname << ": " << grade.feedback;
    }
    // Compared exactly, the spreadsheet's figures are not the key's.
    const ClassGrades exact = GradeClass(key, submitted, GradingRule{*ParseTolerance("abs:0"), {}}, ",");
    EXPECT_TRUE(std::any_of(exact.students.begin(), exact.students.end(),
                            [](const StudentGrade& grade) { return grade.pointsHundredths < 300; }));

    const WrittenGradeFiles files = WriteGradeFiles(folder_, graded, key, ",");
    EXPECT_EQ(files.written, (std::vector<std::string>{"grades.json", "grades.csv"}));
    const std::string grades = ReadBytes(folder_ / "grades.csv");
    EXPECT_THAT(grades, testing::StartsWith("Email;Оценка;Отзыв;ID number\n"));
    EXPECT_THAT(grades, HasSubstr("\nelkina@example.org;3;Бракованные: верно. Среднее: верно. Дисперсия: верно. "
                                  "Баллы: 3 из 3.;s-2\n"));
}

}  // namespace
}  // namespace merivo::grading
