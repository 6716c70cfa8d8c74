// Reading the students' answers: the roster's reading rules, the header's
// columns in either language, and one clear message for a file that is no
// table of answers.

#include "merivo/grading/submitted_answers.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "grading_fixture.h"
#include "merivo/windows1251.h"

namespace merivo::grading {
namespace {

using testing::HasSubstr;
using testing_support::Lines;

// Each cell is checked by the header it stands under, not by its position: the header mixes
// English and Russian names, capitals, padded names and a group column the test asks nothing
// about, and the expected values still land in their own fields.
TEST(ParseSubmittedAnswers, ColumnsInEitherLanguageAnyCaseAndOrder) {
    // With a comma as separator, the figures 0,25 and 5,5 have to be quoted, or each would split
    // into two cells and push the rest of its row along.
    const SubmittedAnswers answers = ParseSubmittedAnswers(Lines({
        "VARIANCE,Группа,  среднее ,Email address,отчество,first_name,Фамилия,Бракованные,ID number",
        "\"0,25\",ИУ-5,\"5,5\", a@example.org ,Иванович,Иван, Иванов ,3,s-1",
        "0.5,ИУ-5,7.5,,Петрович,Пётр,Петров,,",
    }));
    EXPECT_EQ(answers.separator, ',');
    EXPECT_TRUE(answers.hasNames);
    EXPECT_EQ(answers.identifierColumns[static_cast<std::size_t>(IdentifierKind::Email)], "Email address");
    EXPECT_EQ(answers.identifierColumns[static_cast<std::size_t>(IdentifierKind::IdNumber)], "ID number");
    EXPECT_FALSE(answers.identifierColumns[static_cast<std::size_t>(IdentifierKind::Username)].has_value());
    ASSERT_EQ(answers.rows.size(), 2u);
    const Submission& first = answers.rows[0];
    EXPECT_EQ(first.rowNumber, 2);
    EXPECT_EQ(first.surname, "Иванов");  // the blanks around cells are not part of them
    EXPECT_EQ(first.firstName, "Иван");
    EXPECT_EQ(first.patronymic, "Иванович");
    // The positions are those of the identifier kinds: 0 holds the email, 1 the ID number, and 2,
    // used further down, the username.
    EXPECT_EQ(first.identifiers[0], "a@example.org");
    EXPECT_EQ(first.identifiers[1], "s-1");
    EXPECT_EQ(first.AnswerCell(Answer::Defects), "3");
    EXPECT_EQ(first.AnswerCell(Answer::Mean), "5,5");
    EXPECT_EQ(first.AnswerCell(Answer::Variance), "0,25");
    // An empty cell is kept as an empty string: the row without an email or a defect count is
    // still read, not dropped or refused.
    EXPECT_EQ(answers.rows[1].identifiers[0], "");
    EXPECT_EQ(answers.rows[1].AnswerCell(Answer::Defects), "");
}

TEST(ParseSubmittedAnswers, EncodingsSeparatorsAndBlankRowsAsTheRostersAre) {
    const std::string utf8 = Lines({"Фамилия\tИмя\tОтчество\tБракованные\tСреднее\tДисперсия", "",
                                    "Ёлкина\tЮлия\t"
                                    "Щукиновна\t1\t2,5\t0,5",
                                    "\t\t\t\t\t"});
    // The same table in three encodings must give the same result. A byte order mark left in place
    // would stick to the first header cell, and the surname column would no longer be recognised.
    for (const std::string& bytes : {utf8, "\xEF\xBB\xBF" + utf8, EncodeWindows1251(utf8)}) {
        const SubmittedAnswers answers = ParseSubmittedAnswers(bytes);
        EXPECT_EQ(answers.separator, '\t');
        ASSERT_EQ(answers.rows.size(), 1u);
        EXPECT_EQ(answers.rows[0].rowNumber, 3);
        EXPECT_EQ(answers.rows[0].surname, "Ёлкина");
        EXPECT_EQ(answers.rows[0].AnswerCell(Answer::Mean), "2,5");
    }
    EXPECT_EQ(ParseSubmittedAnswers(EncodeWindows1251(utf8)).encoding, RosterEncoding::Windows1251);
}

TEST(ParseSubmittedAnswers, AnIdentifierWithoutNamesIsEnough) {
    const SubmittedAnswers answers = ParseSubmittedAnswers(Lines({"Логин;Defects;Mean;Variance", "ivanov;3;5;1"}));
    EXPECT_FALSE(answers.hasNames);
    // The header text is kept as the file spells it, here in Russian beside English answer
    // columns.
    EXPECT_EQ(answers.identifierColumns[static_cast<std::size_t>(IdentifierKind::Username)], "Логин");
    EXPECT_EQ(answers.rows.at(0).identifiers[2], "ivanov");
}

struct MalformedCase {
    const char* name;
    std::string bytes;
    const char* message;
    // GoogleTest finds this by argument-dependent lookup and prints the case's name in its
    // messages instead of the raw bytes, which can hold zeros and control characters.
    friend void PrintTo(const MalformedCase& c, std::ostream* os) { *os << c.name; }
};

class MalformedAnswersTest : public testing::TestWithParam<MalformedCase> {};

TEST_P(MalformedAnswersTest, IsOneClearMessage) {
    try {
        ParseSubmittedAnswers(GetParam().bytes);
        // Reached only when nothing was thrown; an exception of another type is not caught here
        // and fails the test as well.
        FAIL() << "read";
    } catch (const SubmissionsError& error) {
        EXPECT_THAT(error.what(), HasSubstr(GetParam().message));
    }
}

// The UTF-16 case gives its length, 2 + 4 = 6 bytes, because a plain literal would be cut off at
// its first zero, and it is split so that the E is not read as another hexadecimal digit. In
// ColumnTwice, Mean and Среднее are one column in two languages, and the message names the second.
// OnlyHeader's row of bare separators counts as blank. LineTooLong has 65537 letters, one more
// than 64 KiB.
INSTANTIATE_TEST_SUITE_P(
    Errors, MalformedAnswersTest,
    testing::Values(
        MalformedCase{"Empty", "", "Файл ответов пуст"},
        MalformedCase{"NoHeader", Lines({"Иванов;Иван;Иванович;3;5;1"}), "нет заголовка"},
        MalformedCase{"NoAnswerColumns", Lines({"Фамилия;Имя;Отчество;Брак", "А;Б;В;3"}),
                      "нет столбцов с ответами: «Бракованные», «Среднее», «Дисперсия»"},
        MalformedCase{"NoVariance", Lines({"Фамилия;Имя;Отчество;Defects;Mean", "А;Б;В;3;5"}), "«Дисперсия»"},
        MalformedCase{"NobodySaid", Lines({"Фамилия;Имя;Defects;Mean;Variance", "А;Б;3;5;1"}),
                      "не сказано, чьи это ответы"},
        MalformedCase{"ColumnTwice", Lines({"Email;Mean;Defects;Variance;Среднее", "a;1;2;3;4"}),
                      "Столбец «Среднее» указан в заголовке файла ответов дважды"},
        MalformedCase{"OnlyHeader", Lines({"Email;Бракованные;Среднее;Дисперсия", ";;;"}), "есть только заголовок"},
        MalformedCase{"QuoteNeverClosed", Lines({"Email;Бракованные;Среднее;Дисперсия", "a;\"3;5;1"}),
                      "не закрыта до конца файла"},
        MalformedCase{"Utf16",
                      std::string("\xFF\xFE"
                                  "E\0m\0",
                                  6),
                      "UTF-16"},
        MalformedCase{"Binary", std::string("Email;Mean\n\x01\x02", 13), "управляющий символ"},
        MalformedCase{"LineTooLong", "Email;Бракованные;Среднее;Дисперсия\n" + std::string(64 * 1024 + 1, 'a'),
                      "КБ: это не таблица ответов"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ReadSubmittedAnswersFile, WhatIsNoFileOfAnswersIsNamed) {
    const auto folder = std::filesystem::temp_directory_path() / ("merivo_answers_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const auto error = [](const std::filesystem::path& path) -> std::string {
        try {
            ReadSubmittedAnswersFile(path);
        } catch (const SubmissionsError& failure) {
            return failure.what();
        }
        return "read";
    };
    EXPECT_EQ(error(folder / "none.csv"), "Файл ответов не найден: " + (folder / "none.csv").string());
    EXPECT_EQ(error(folder), folder.string() + " — это папка, а не файл ответов");
    // The unnamed stream is closed at the end of this statement, so the bytes are in the file
    // before it is read back.
    std::ofstream(folder / "answers.csv", std::ios::binary)
        << Lines({"Email;Бракованные;Среднее;Дисперсия", "a;1;2;3"});
    EXPECT_EQ(ReadSubmittedAnswersFile(folder / "answers.csv").rows.size(), 1u);
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace merivo::grading
