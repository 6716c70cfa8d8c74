// Grading from the command line: a class's batch, the students' answers
// (right, rounded, wrong, missing, unknown), the grades and the grade book
// files; a file that is no table of answers; the options of --grade.

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "command_line_runner.h"
#include "support/file_bytes.h"
#include "support/test_folder.h"

namespace merivo::cli {
namespace {

namespace fs = std::filesystem;
using merivo::testing_support::OwnTestFolder;
using merivo::testing_support::ReadBytes;
using merivo::testing_support::WriteBytes;
using testing::HasSubstr;
using testing::Not;
using testing_support::CliResult;
using testing_support::RunCommandLine;

// The key's text of a figure as a number (a decimal comma).
double Number(std::string text) {
    // std::stod in the default C locale stops at a comma, so without this swap "7,25" would come
    // out as 7 instead of 7.25.
    for (char& c : text) {
        if (c == ',') c = '.';
    }
    return std::stod(text);
}

// The figure rounded to two decimals, with a decimal comma, as a student who
// rounds writes it.
std::string TwoDecimals(const std::string& keyText) {
    // "5,0372" is read as 5.0372, printed as "5.04" and returned as "5,04"; snprintf cuts a longer
    // text to fit the buffer instead of writing past it.
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", Number(keyText));
    std::string comma = text;
    std::replace(comma.begin(), comma.end(), '.', ',');
    return comma;
}

// Gives its tests a folder that starts empty. MakeTasks puts a roster and a batch with its answer
// key there, and the grading runs read that key, so a test calls it before its first --grade.
class GradeCliTest : public testing::Test {
protected:
    void SetUp() override {
        folder_ = OwnTestFolder("merivo-grade");
        // A run that was killed skips TearDown; files it left here would upset the checks that a
        // file does not exist.
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    // A class of five with e-mail addresses and ID numbers, its tasks in folder_/tasks.
    nlohmann::json MakeTasks() {
        // The last student has an ID number but no e-mail address, so he can be graded yet has no
        // place in a grade book that goes by e-mail.
        WriteBytes(folder_ / "group.csv",
                   "Фамилия;Имя;Отчество;Email;ID number\n"
                   "Верный;Виктор;Викторович;verny@example.org;s-1\n"
                   "Округлов;Олег;Олегович;okruglov@example.org;s-2\n"
                   "Ошибкин;Осип;Осипович;oshibkin@example.org;s-3\n"
                   "Молчанова;Мария;Марковна;molchanova@example.org;s-4\n"
                   "Безадресов;Борис;Борисович;;s-5\n");
        const CliResult batch =
            RunCommandLine({"--roster", Path("group.csv"), "--out", Path("tasks"), "--nominal", "5", "--count", "100",
                            "--upper", "10", "--lower", "10", "--defects", "5", "--decimal-separator", ","});
        // EXPECT and not ASSERT, since GoogleTest's ASSERT macros cannot be used in a function
        // that returns a value.
        EXPECT_EQ(batch.exitCode, 0) << batch.err;
        EXPECT_THAT(batch.out, HasSubstr("Идентификатор для журнала оценок: столбец «Email»\n"));
        return nlohmann::json::parse(ReadBytes(folder_ / "tasks" / "answers.json"));
    }

    std::string Path(const std::string& name) const { return (folder_ / name).string(); }

    fs::path folder_;
};

TEST_F(GradeCliTest, EveryStudentGradedByTheStatedRuleAndEveryUnmatchedRowListed) {
    const nlohmann::json key = MakeTasks();
    const auto& students = key.at("students");
    // The key lists the students in the roster's order, and the indexes below rest on it: 0
    // answers exactly, 1 rounds, 2 errs, 3 sends nothing and 4 has no address.
    ASSERT_EQ(students.size(), 5u);
    // Both identifiers are in the key.
    EXPECT_EQ(key.at("roster_columns"), nlohmann::json::array({"Email", "ID number"}));
    EXPECT_EQ(students[1].at("roster_cells"), nlohmann::json::array({"okruglov@example.org", "s-2"}));
    EXPECT_THAT(ReadBytes(folder_ / "tasks" / "answers.csv"), HasSubstr(";ok;okruglov@example.org;s-2\r\n"));

    // The key stores its figures as text, so they go into the answers unchanged. students refers
    // into key and the lambda refers to students, so key has to outlive both.
    const auto figure = [&students](int student, const char* name) {
        return students[student].at(name).get<std::string>();
    };
    // The rounded student's figures move by more than the default tolerance.
    for (const char* name : {"mean", "variance"}) {
        // The premise of the rounded student's grade: a figure that happened to lie next to a
        // two-decimal value would pass even when rounded. The bound is ten times the default
        // tolerance of 1e-5; for a mean of 5 it asks for a shift above 0.0005.
        const double exact = Number(figure(1, name));
        ASSERT_GT(std::abs(Number(TwoDecimals(figure(1, name))) - exact), 1e-4 * std::abs(exact)) << name;
    }
    // Figures with a decimal comma are quoted. The address column has another heading than the
    // roster's "Email" and must still be matched to it. The third student's defect count is the
    // key's plus one and the variance is a plain 1, with the mean left right. The fourth student
    // has no row, and the last row fits nobody in the key.
    const std::string answers =
        "Фамилия;Имя;Отчество;Адрес электронной почты;Бракованные;Среднее;Дисперсия\r\n"
        "Верный;Виктор;Викторович;verny@example.org;" +
        figure(0, "defect_count") + ";\"" + figure(0, "mean") + "\";\"" + figure(0, "variance") + "\"\r\n" +
        "Округлов;Олег;Олегович;okruglov@example.org;" + figure(1, "defect_count") + ";\"" +
        TwoDecimals(figure(1, "mean")) + "\";\"" + TwoDecimals(figure(1, "variance")) + "\"\r\n" +
        "Ошибкин;Осип;Осипович;oshibkin@example.org;" + std::to_string(std::stoi(figure(2, "defect_count")) + 1) +
        ";\"" + figure(2, "mean") + "\";1\r\n" + "Безадресов;Борис;Борисович;;" + figure(4, "defect_count") + ";\"" +
        figure(4, "mean") + "\";\"" + figure(4, "variance") + "\"\r\n" +
        "Чужой;Чеслав;Чеславович;chuzhoy@example.org;1;1;1\r\n";
    WriteBytes(folder_ / "answers.csv", answers);

    const CliResult graded = RunCommandLine({"--grade", Path("tasks"), "--answers", Path("answers.csv")}, ",");
    ASSERT_EQ(graded.exitCode, 0) << graded.err;
    EXPECT_EQ(graded.err, "");
    EXPECT_THAT(graded.out, HasSubstr("Сопоставление: по столбцу «Email»\n"));
    EXPECT_THAT(graded.out, HasSubstr("не дальше от ключа, чем на 0,00001 его значения (rel:1e-5)"));
    EXPECT_THAT(graded.out, HasSubstr("в 6-й–7-й значащей цифре"));
    // Four, not three: the student with the empty e-mail cell is graded as well, although there is
    // no address to match him by.
    EXPECT_THAT(graded.out, HasSubstr("Проверено студентов: 4 из 5\n"));
    EXPECT_THAT(graded.out, HasSubstr("  строка 2: Верный Виктор Викторович — 3 из 3\n"));
    // The defect count is a whole number and stays exact; the rounded mean and variance miss the
    // tolerance, which leaves one point of three.
    EXPECT_THAT(graded.out, HasSubstr("  строка 3: Округлов Олег Олегович — 1 из 3\n"));
    EXPECT_THAT(graded.out, HasSubstr("  строка 4: Ошибкин Осип Осипович — 1 из 3\n"));
    // A line number belongs to the file the row comes from, counting the header as 1: this 5 is a
    // line of the roster, while the unknown student's 6 below is a line of the answers file.
    EXPECT_THAT(graded.out, HasSubstr("Без ответов: 1\n  строка 5: Молчанова Мария Марковна\n"));
    EXPECT_THAT(graded.out, HasSubstr("  строка 6: Чужой Чеслав Чеславович, chuzhoy@example.org — такого студента в "
                                      "ключе нет\n"));
    EXPECT_THAT(graded.out, HasSubstr("Не выгружены в журнал оценок (пустой «Email»): 1\n  строка 6: Безадресов"));

    // The grade book file: the identifier under the roster's header, the
    // grade, the feedback and the other identifier; only students with an address.
    const std::string csv = ReadBytes(folder_ / "tasks" / "grades.csv");
    EXPECT_THAT(csv, testing::StartsWith("Email;Оценка;Отзыв;ID number\n"));
    EXPECT_THAT(csv, HasSubstr("\nverny@example.org;3;Бракованные: верно. Среднее: верно. Дисперсия: верно. Баллы: 3 "
                               "из 3.;s-1\n"));
    EXPECT_THAT(csv, HasSubstr("\nokruglov@example.org;1;"));
    EXPECT_THAT(csv, HasSubstr("\noshibkin@example.org;1;Бракованные: неверно, ожидалось " + figure(2, "defect_count") +
                               ". Среднее: верно. Дисперсия: неверно"));
    // A student who sent nothing gets no row rather than a zero. The one without an address is
    // looked for by his ID number, the identifier that would still show in a row of his.
    EXPECT_THAT(csv, Not(HasSubstr("molchanova")));
    EXPECT_THAT(csv, Not(HasSubstr("s-5")));
    // The JSON file, unlike the grade book, covers the whole class: the student without answers is
    // there with a status, and the unknown row is kept apart from the five.
    const auto grades = nlohmann::json::parse(ReadBytes(folder_ / "tasks" / "grades.json"));
    EXPECT_EQ(grades.at("students").size(), 5u);
    EXPECT_EQ(grades.at("students")[3].at("status"), "no_submission");
    EXPECT_EQ(grades.at("unmatched_rows").size(), 1u);
    EXPECT_FALSE(fs::exists(folder_ / "tasks" / "grades-canvas.csv"));

    // Answers rounded to two decimals, graded by the rule made for them, into another folder.
    const CliResult rounded =
        RunCommandLine({"--grade", Path("tasks"), "--answers", Path("answers.csv"), "--tolerance", "abs:0.005",
                        "--points", "2,1,1", "--out", Path("rounded"), "--decimal-separator", "."});
    // Correct rounding to two decimals moves a figure by at most 0.005, so this rule accepts what
    // the default one refused: 5,0372 sent as 5,04 is off by 0.0028. The points then add up to 2 +
    // 1 + 1 = 4.
    ASSERT_EQ(rounded.exitCode, 0) << rounded.err;
    EXPECT_THAT(rounded.out, HasSubstr("  строка 3: Округлов Олег Олегович — 4 из 4\n"));
    // With a decimal point the cells are separated by commas, where the run with a decimal comma
    // used semicolons.
    EXPECT_THAT(ReadBytes(folder_ / "rounded" / "grades.csv"), testing::StartsWith("Email,Оценка,Отзыв,ID number\n"));
}

TEST_F(GradeCliTest, AMalformedFileIsOneClearMessageAndNothingIsWritten) {
    MakeTasks();
    // In turn: two answer columns missing, a header with no rows, a quote left open, and no bytes
    // at all. The second text of a pair is a part of the expected message, not the whole.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Фамилия;Имя;Отчество;Среднее\nВерный;Виктор;Викторович;5\n",
         "нет столбцов с ответами: «Бракованные», «Дисперсия»"},
        {"Email;Бракованные;Среднее;Дисперсия\n", "есть только заголовок"},
        {"Email;Бракованные;Среднее;Дисперсия\n\"verny@example.org;5;5;1\n", "не закрыта до конца файла"},
        {"", "Файл ответов пуст"},
    };
    for (const auto& [bytes, message] : cases) {
        WriteBytes(folder_ / "bad.csv", bytes);
        const CliResult result =
            RunCommandLine({"--grade", Path("tasks"), "--answers", Path("bad.csv"), "--out", Path("grades")});
        // Exit code 2 stands for input that cannot be used; the next test expects 1 when the
        // results cannot be written.
        EXPECT_EQ(result.exitCode, 2) << message;
        EXPECT_EQ(result.out, "") << message;
        EXPECT_THAT(result.err, testing::StartsWith("merivo-cli: ")) << message;
        EXPECT_THAT(result.err, HasSubstr(message));
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
        // The output folder must not even be created, so the answers have to be found unusable
        // before the writing begins.
        EXPECT_FALSE(fs::exists(folder_ / "grades")) << message;
    }
    // The key's own folder is where the grades go without --out, so it is checked too.
    EXPECT_FALSE(fs::exists(folder_ / "tasks" / "grades.json"));

    // group.csv is a file, not a folder. bad.csv still holds the empty text of the last case, so
    // this also fixes which error is reported when both arguments are unusable: the key's.
    const CliResult noKey = RunCommandLine({"--grade", Path("group.csv"), "--answers", Path("bad.csv")});
    EXPECT_EQ(noKey.exitCode, 2);
    EXPECT_THAT(noKey.err, HasSubstr("Папка ключа ответов не найдена"));
    const CliResult noFile = RunCommandLine({"--grade", Path("tasks"), "--answers", Path("none.csv")});
    EXPECT_EQ(noFile.exitCode, 2);
    EXPECT_EQ(noFile.err, "merivo-cli: Файл ответов не найден: " + Path("none.csv") + "\n");
}

TEST_F(GradeCliTest, GradeFilesThatCannotBeWrittenFailTheRun) {
    MakeTasks();
    WriteBytes(folder_ / "answers.csv", "Email;Бракованные;Среднее;Дисперсия\nverny@example.org;1;2;3\n");
    // A plain file under the name of the output folder makes creating the folder fail, for root as
    // well, which a folder without write permission would not do.
    WriteBytes(folder_ / "occupied", "a file where the folder should be");
    const CliResult result =
        RunCommandLine({"--grade", Path("tasks"), "--answers", Path("answers.csv"), "--out", Path("occupied")});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_THAT(result.err, HasSubstr(Path("occupied")));
}

TEST(GradeOptions, UsageErrors) {
    // The folders and files named here need not exist: a wrong option has to be reported before
    // anything is opened. Some texts are the whole message and others its beginning, which is why
    // the check below compares the start.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"--grade", "k"}, "option --grade needs --answers, the file of the answers"},
        {{"--grade=", "--answers", "a"}, "option --grade needs a folder name"},
        {{"--grade", "k", "--answers="}, "option --answers needs a file name"},
        {{"--answers", "a.csv"}, "option --answers goes only with --grade"},
        {{"--tolerance", "rel:1e-5", "--roster", "r", "--out", "o"}, "option --tolerance goes only with --grade"},
        {{"--grade", "k", "--answers", "a", "--count", "60"}, "option --count cannot go with --grade"},
        {{"--grade", "k", "--answers", "a", "--roster", "r"}, "option --roster cannot go with --grade"},
        {{"--grade", "k", "--answers", "a", "--json"}, "option --json cannot go with --grade"},
        {{"--grade", "k", "--answers", "a", "--window-defaults"}, "option --window-defaults cannot go with --grade"},
        {{"--grade", "k", "--answers", "a", "--tolerance", "rel:0"}, "option --tolerance needs rel:X with 0 < X < 1"},
        {{"--grade", "k", "--answers", "a", "--tolerance", "digits:0"},
         "option --tolerance needs rel:X with 0 < X < 1, abs:X with X >= 0 or digits:K with K from 1 to 30: "
         "'digits:0'"},
        {{"--grade", "k", "--answers", "a", "--points", "1,1"}, "option --points needs three numbers of points"},
        {{"--grade", "k", "--answers", "a", "--points", "0,0,0"},
         "option --points needs three numbers of points from 0 to 1000, separated by commas, with at most two "
         "decimals after a point and not all 0: '0,0,0'"},
        {{"--grade", "k", "--answers", "a", "--decimal-separator", "E"}, "option --decimal-separator needs"},
        {{"--grade", "k", "--answers", "a", "--grade", "l"}, "option --grade is given more than once"},
    };
    for (const auto& [arguments, message] : cases) {
        const CliResult result = RunCommandLine(arguments);
        EXPECT_EQ(result.exitCode, 2) << message;
        EXPECT_THAT(result.err, testing::StartsWith("merivo-cli: " + message)) << result.err;
    }
    const CliResult help = RunCommandLine({"--help"});
    for (const char* option : {"--grade KEY_FOLDER", "--answers FILE", "--tolerance RULE", "--points D,M,V"}) {
        EXPECT_THAT(help.out, HasSubstr(option));
    }
}

}  // namespace
}  // namespace merivo::cli
