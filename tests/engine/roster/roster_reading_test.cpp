/*
 * Tests how a group list becomes rows, from bytes in memory through ParseRoster and from disk
 * through ReadRosterFile. Names flattens the rows into short texts, so one comparison covers row
 * numbers, skipped rows and the three names. Tables of cases drive the tests for separators,
 * layout messages and unreadable input. The file tests get a fresh folder each and turn the
 * exception into text with ErrorOf, so that messages can be compared like values.
 */
#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "merivo/roster.h"
#include "merivo/utf8_path.h"
#include "merivo/windows1251.h"
#include "support/test_folder.h"

namespace merivo {
namespace {

using merivo::testing_support::OwnTestFolder;
using testing::HasSubstr;

// A row becomes, for example, "2:Smith|John|Paul". The leading number shows whether skipped lines
// were counted; the optional cells are not part of the text and need checks of their own.
std::vector<std::string> Names(const Roster& roster) {
    std::vector<std::string> names;
    for (const RosterRow& row : roster.rows) {
        names.push_back(std::to_string(row.rowNumber) + ":" + row.surname + "|" + row.firstName + "|" + row.patronymic);
    }
    return names;
}

// The same class as a spreadsheet program saves it in each encoding.
constexpr const char* kClassUtf8 =
    "Фамилия;Имя;Отчество\r\n"
    "Заданов;Варлам;Ипатович\r\n"
    "Ёлкина;Юлия;Щукиновна\r\n";

TEST(ParseRoster, ReadsEachEncodingAndSaysWhich) {
    const std::string utf8 = kClassUtf8;
    // The mark comes directly before the first header name. If it were left in the text, the
    // surname column would not be recognised and the names below would not match.
    const std::string marked = "\xEF\xBB\xBF" + utf8;
    const std::string cp1251 = EncodeWindows1251(utf8);
    // Numbering starts at 2 because the header is row 1.
    const std::vector<std::string> expected = {"2:Заданов|Варлам|Ипатович", "3:Ёлкина|Юлия|Щукиновна"};

    const Roster fromUtf8 = ParseRoster(utf8);
    const Roster fromMarked = ParseRoster(marked);
    const Roster fromCp1251 = ParseRoster(cp1251);
    EXPECT_EQ(fromUtf8.encoding, RosterEncoding::Utf8);
    EXPECT_EQ(fromMarked.encoding, RosterEncoding::Utf8WithByteOrderMark);
    EXPECT_EQ(fromCp1251.encoding, RosterEncoding::Windows1251);
    EXPECT_EQ(Names(fromUtf8), expected);
    EXPECT_EQ(Names(fromMarked), expected);
    EXPECT_EQ(Names(fromCp1251), expected);
    EXPECT_EQ(RosterEncodingName(fromCp1251.encoding), "Windows-1251");
}

// ASCII bytes mean the same in UTF-8 and Windows-1251, so the text alone cannot decide; the answer
// is fixed as UTF-8.
TEST(ParseRoster, PlainAsciiIsUtf8) {
    const Roster roster = ParseRoster("Surname,First name,Patronymic\nSmith,John,Paul\n");
    EXPECT_EQ(roster.encoding, RosterEncoding::Utf8);
    EXPECT_EQ(roster.separator, ',');
    EXPECT_EQ(Names(roster), std::vector<std::string>{"2:Smith|John|Paul"});
}

struct SeparatorCase {
    const char* name;
    const char* text;
    char separator;
    std::vector<std::string> rows;
    // GoogleTest finds this function when it prints a parameter and shows the case's name instead
    // of the bytes of the struct.
    friend void PrintTo(const SeparatorCase& c, std::ostream* os) { *os << c.name; }
};

class SeparatorTest : public testing::TestWithParam<SeparatorCase> {};

// The rows below the header contain the other separators as plain text: under a semicolon header,
// "А, Б;В;Г" has the surname "А, Б". The last case has no header, so its first line that is not
// blank decides, with the quoted comma not counted, and that line is itself the student on row 3.
TEST_P(SeparatorTest, IsTakenFromTheHeaderLine) {
    const auto& c = GetParam();
    const Roster roster = ParseRoster(c.text);
    EXPECT_EQ(roster.separator, c.separator);
    EXPECT_EQ(Names(roster), c.rows);
}

// The name of a case becomes the end of the test's name, so it has to be unique and may hold just
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Separators, SeparatorTest,
    testing::Values(SeparatorCase{"Semicolon", "Фамилия;Имя;Отчество\nА, Б;В;Г\n", ';', {"2:А, Б|В|Г"}},
                    SeparatorCase{"Comma", "Фамилия,Имя,Отчество\nА;Б,В,Г\n", ',', {"2:А;Б|В|Г"}},
                    SeparatorCase{"Tab", "Фамилия\tИмя\tОтчество\nА;Б\tВ,Г\tД\n", '\t', {"2:А;Б|В,Г|Д"}},
                    SeparatorCase{"AfterBlankLines", "\n  \n\"А,Б\";В;Г\n", ';', {"3:А,Б|В|Г"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ParseRoster, QuotedCellsAsSpreadsheetsWriteThem) {
    const Roster roster = ParseRoster(
        "Фамилия,Имя,Отчество\r\n"
        "\"Иванов, \"\"младший\"\"\",\"Иван\",Иванович\r\n"
        "\"Две\r\nстроки\",Пётр,Петрович\r\n"
        "Сидоров,\"\",Сидорович\r\n"
        "Ко\"нец,Кон\"\",Без кавычек");
    // A doubled quote inside quotes stands for one quote. The line break inside "Две\r\nстроки"
    // belongs to its cell and does not start a row, so the next student is on row 4. Quotes within
    // a cell that does not begin with one are ordinary characters. The last row is complete
    // although no line end follows it.
    EXPECT_EQ(Names(roster),
              (std::vector<std::string>{"2:Иванов, \"младший\"|Иван|Иванович", "3:Две\r\nстроки|Пётр|Петрович",
                                        "4:Сидоров||Сидорович", "5:Ко\"нец|Кон\"\"|Без кавычек"}));
}

TEST(ParseRoster, LineEndsAndBlankRows) {
    // LF, CR LF and CR alike; blank lines and rows of empty cells are skipped
    // but counted, as a spreadsheet numbers its rows.
    const Roster roster = ParseRoster("Фамилия;Имя;Отчество\n\nА;Б;В\r\n;;\r\n  ; ;\rГ;Д;Е\n\n");
    EXPECT_EQ(Names(roster), (std::vector<std::string>{"3:А|Б|В", "6:Г|Д|Е"}));
}

TEST(ParseRoster, HeaderNamesInAnyLanguageCaseAndOrder) {
    // Names match regardless of case, with an underscore or several blanks in place of one, and
    // with blanks around them.
    const Roster roster = ParseRoster(
        "ОПЕРАЦИЯ;first_NAME;№;  отчество ;Upper;нижний   допуск;Брак;COUNT;номинал;SURNAME\n"
        "4;Имя;1;Отчество;10;5;3;60;200;Фамилия\n");
    ASSERT_EQ(roster.rows.size(), 1u);
    const RosterRow& row = roster.rows[0];
    EXPECT_TRUE(roster.hasHeader);
    EXPECT_EQ(row.surname, "Фамилия");
    EXPECT_EQ(row.firstName, "Имя");
    EXPECT_EQ(row.patronymic, "Отчество");
    EXPECT_EQ(row.nominal, "200");
    EXPECT_EQ(row.count, "60");
    EXPECT_EQ(row.upperPercent, "10");
    EXPECT_EQ(row.lowerPercent, "5");
    EXPECT_EQ(row.defectPercent, "3");
    EXPECT_EQ(row.operation, "4");
    // The header has ten cells; "№" is no input of the task, which leaves nine.
    EXPECT_EQ(roster.columns.size(), 9u);
    EXPECT_TRUE(roster.Has(TaskInput::DefectPercent));
}

TEST(ParseRoster, WithoutHeaderTheColumnsAreTheThreeNames) {
    const Roster roster = ParseRoster("Заданов;Варлам;Ипатович;лишнее\nSmith;John\n");
    EXPECT_FALSE(roster.hasHeader);
    // Just the first three cells count, so the fourth is dropped, and a missing patronymic becomes
    // an empty text. With no header the first line is already student 1.
    EXPECT_EQ(Names(roster), (std::vector<std::string>{"1:Заданов|Варлам|Ипатович", "2:Smith|John|"}));
    EXPECT_FALSE(roster.rows[0].nominal.has_value());
    EXPECT_EQ(roster.columns,
              (std::vector<TaskInput>{TaskInput::Surname, TaskInput::FirstName, TaskInput::Patronymic}));
    EXPECT_FALSE(roster.Has(TaskInput::Nominal));
}

TEST(ParseRoster, CellsAreKeptAsTheyAreAndEmptyOptionalCellsAreAbsent) {
    const Roster roster = ParseRoster(
        "Фамилия;Имя;Отчество;Номинал;Количество;Операция\n"
        " Иванов ;Иван;Иванович;  ; 70 \n"
        "Петров;Пётр;Петрович\n");
    ASSERT_EQ(roster.rows.size(), 2u);
    EXPECT_EQ(roster.rows[0].surname, " Иванов ");
    // A cell of nothing but blanks counts as absent, while " 70 " keeps its blanks.
    EXPECT_FALSE(roster.rows[0].nominal.has_value());
    EXPECT_EQ(roster.rows[0].count, " 70 ");
    EXPECT_FALSE(roster.rows[0].operation.has_value());  // the row ends before the column
    EXPECT_FALSE(roster.rows[1].count.has_value());
}

TEST(ParseRoster, KeepsTheColumnsThatAreNoneOfTheTasksInTheirOrder) {
    // A grade book's export: identifiers around the names, a group, a column
    // of the spreadsheet's padding with neither a header nor a cell, and one
    // without a header that holds something.
    const Roster roster = ParseRoster(
        "ID number;Фамилия;Имя;Отчество; Email ;Брак;Группа;;\n"
        "s-101;Иванов;Иван;Иванович; ivanov@example.org ;3;ИУ-5;;x\n"
        "s-102;Петров;Пётр;Петрович\n");
    // "Брак" is missing here because it is a column of the task. Of the two columns with a blank
    // header, the one without cells is dropped and the one holding "x" stays under an empty name.
    EXPECT_EQ(roster.otherColumns, (std::vector<std::string>{"ID number", "Email", "Группа", ""}));
    ASSERT_EQ(roster.rows.size(), 2u);
    // Blanks around these cells are removed, unlike those around names, and each position matches
    // the same position in otherColumns.
    EXPECT_EQ(roster.rows[0].otherCells, (std::vector<std::string>{"s-101", "ivanov@example.org", "ИУ-5", "x"}));
    // A short row has empty cells under the columns it does not reach.
    EXPECT_EQ(roster.rows[1].otherCells, (std::vector<std::string>{"s-102", "", "", ""}));
    EXPECT_EQ(roster.rows[0].defectPercent, "3");
    EXPECT_EQ(IdentifierColumn(roster.otherColumns), 1u);  // Email before the ID number
}

TEST(ParseRoster, WithoutHeaderNoOtherColumnIsKept) {
    const Roster roster = ParseRoster("Заданов;Варлам;Ипатович;z@example.org\n");
    EXPECT_TRUE(roster.otherColumns.empty());
    EXPECT_TRUE(roster.rows[0].otherCells.empty());
}

// A row whose quotes or separators would put a text into the wrong cell
// gets its message instead of a garbled name; padding and the columns a
// header keeps for other things are no such rows.
TEST(ParseRoster, RowsThatTheFileLaysOutWronglyGetTheirMessage) {
    struct Case {
        const char* name;
        std::string text;  // a roster whose one student is on row 2
        std::string message;
    };
    // When both faults occur in one row, the text after the closing quote is the one reported. An
    // unquoted comma, as in "Иванов, мл.", splits the name and gives four cells under three
    // headers, so it is reported as a cell beyond the header.
    const std::string afterQuote = kTextAfterClosingQuoteMessage;
    const std::string beyond = kCellsBeyondTheHeaderMessage;
    const Case cases[] = {
        {"text after a closing quote", "Фамилия;Имя;Отчество\n\"Иванов\"x;Иван;Иванович\n", afterQuote},
        {"a cell where the header has none", "Фамилия;Имя;Отчество\nПетров;Пётр;Петрович;лишнее\n", beyond},
        {"a comma in a name that is not quoted", "Фамилия,Имя,Отчество\nИванов, мл.,Иван,Иванович\n", beyond},
        {"both: the quote is named", "Фамилия;Имя;Отчество\n\"Иванов\"x;Иван;Иванович;лишнее\n", afterQuote},
        {"empty cells after the last column", "Фамилия;Имя;Отчество\nПетров;Пётр;Петрович;; \n", ""},
        {"a column with a blank header", "Фамилия;Имя;Отчество;\nПетров;Пётр;Петрович;заметка\n", ""},
        {"a shorter row", "Фамилия;Имя;Отчество;Количество\nПетров;Пётр;Петрович\n", ""},
        {"a quoted cell with blanks after it", "Фамилия;Имя;Отчество\n\"Петров\" ;Пётр;Петрович\n", ""},
        {"no header to name the columns", "Контрольная;работа;по;курсу\nПетров;Пётр;Петрович;лишнее\n", ""},
    };
    for (const Case& c : cases) {
        const Roster roster = ParseRoster(c.text);
        ASSERT_FALSE(roster.rows.empty()) << c.name;
        // The last row is taken, not the first, because in the case without a header the line
        // above the student is read as a row too.
        const RosterRow& row = roster.rows.back();
        EXPECT_EQ(row.rowNumber, 2) << c.name;
        EXPECT_EQ(row.layoutMessage, c.message) << c.name;
        const auto fields = StudentFields(row, TaskFields{});
        // StudentFields gives either the fields or the message. If it gives fields where a message
        // is expected, std::get throws and the test fails as well.
        if (c.message.empty()) EXPECT_TRUE(std::holds_alternative<TaskFields>(fields)) << c.name;
        else EXPECT_EQ(std::get<std::string>(fields), c.message) << c.name;
    }
}

TEST(IdentifierNamed, TheGradeBooksNamesInEitherLanguageAndAnyCase) {
    // The whole header has to match a known name after case and blanks are evened out. A bare "ID"
    // or "E-mail адрес" therefore gives nothing, although each resembles a known one.
    const std::vector<std::pair<std::string, std::optional<IdentifierKind>>> cases = {
        {"Email", IdentifierKind::Email},
        {"EMAIL ADDRESS", IdentifierKind::Email},
        {"Адрес электронной почты", IdentifierKind::Email},
        {" адрес  ЭЛЕКТРОННОЙ почты ", IdentifierKind::Email},
        {"ID number", IdentifierKind::IdNumber},
        {"id_number", IdentifierKind::IdNumber},
        {"Идентификационный номер", IdentifierKind::IdNumber},
        {"Username", IdentifierKind::Username},
        {"ЛОГИН", IdentifierKind::Username},
        {"ID", std::nullopt},
        {"E-mail адрес", std::nullopt},
        {"Группа", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [header, kind] : cases) EXPECT_EQ(IdentifierNamed(header), kind) << header;
}

TEST(IdentifierColumn, AnEmailFirstThenAnIdNumberThenAUsername) {
    using Headers = std::vector<std::string>;
    // The kind decides before the position: the username at 0 and the ID number at 2 lose to the
    // address at 3. Between two columns of the same kind the earlier one wins, so 3 and not 4.
    EXPECT_EQ(IdentifierColumn(Headers{"Логин", "Группа", "ID number", "Email", "email"}), 3u);
    EXPECT_EQ(IdentifierColumn(Headers{"Логин", "Идентификационный номер"}), 1u);
    EXPECT_EQ(IdentifierColumn(Headers{"Группа", "username"}), 1u);
    EXPECT_EQ(IdentifierColumn(Headers{"Группа", "ID"}), std::nullopt);
    EXPECT_EQ(IdentifierColumn(Headers{}), std::nullopt);
}

struct UnreadableCase {
    const char* name;
    // A std::string and not a const char*, because some cases contain zero bytes that would end a
    // C string early.
    std::string bytes;
    const char* messagePart;
    friend void PrintTo(const UnreadableCase& c, std::ostream* os) { *os << c.name; }
};

class UnreadableRosterTest : public testing::TestWithParam<UnreadableCase> {};

TEST_P(UnreadableRosterTest, IsOneClearError) {
    const auto& c = GetParam();
    try {
        ParseRoster(c.bytes);
        // Reached when ParseRoster accepts the bytes. An exception of another type is not caught
        // here and fails the test through GoogleTest.
        FAIL() << "no error";
    } catch (const RosterError& error) {
        EXPECT_THAT(error.what(), HasSubstr(c.messagePart));
    }
}

// The line feed comes on top of the requested bytes, so LineOf(64 * 1024 + 1) is a line one byte
// above the limit.
std::string LineOf(std::size_t bytes) { return std::string(bytes, 'a') + "\n"; }

// The cases with zero bytes give their length, since a string built from the bare literal would
// stop at the first zero. The UTF-16 literal is split after \xFE because the following "A" would
// otherwise be read as another hex digit. For the unassigned byte, 0xC0 cannot occur in UTF-8 and
// 0x98 has no character in Windows-1251, so neither encoding fits.
INSTANTIATE_TEST_SUITE_P(
    Errors, UnreadableRosterTest,
    testing::Values(
        UnreadableCase{"Empty", "", "нет ни одной строки"},
        UnreadableCase{"OnlyBlankLines", "\r\n \n;;\n", "нет ни одной строки"},
        UnreadableCase{"OnlyHeader", "Фамилия;Имя;Отчество\r\n\r\n", "нет ни одного студента"},
        UnreadableCase{"MissingRequiredColumn", "Фамилия;Отчество;Номинал\nА;Б;5\n", "столбца «Имя»"},
        UnreadableCase{"MissingTwoColumns", "Surname;Count\nА;50\n", "столбцов «Имя», «Отчество»"},
        UnreadableCase{"ColumnTwice", "Фамилия;Имя;Отчество;Surname\nА;Б;В;Г\n",
                       "«Фамилия» указан в заголовке списка дважды"},
        UnreadableCase{"Utf16",
                       std::string("\xFF\xFE"
                                   "A\0;\0",
                                   6),
                       "UTF-16"},
        UnreadableCase{"NulByte", std::string("А;Б;В\nГ;Д\0;Е\n", 19),
                       "в строке 2 встречается управляющий символ 0x00"},
        UnreadableCase{"Escape", "А;Б;В\x1B\n", "управляющий символ 0x1B"},
        UnreadableCase{"UnassignedByte", "\xC0;\x98;\xC1\n", "ни в UTF-8, ни в Windows-1251"},
        UnreadableCase{"MarkedButNotUtf8",
                       "\xEF\xBB\xBF"
                       "А;Б;В\n\xC0;Б;В\n",
                       "в строке 2 содержит байт 0xC0"},
        UnreadableCase{"LineTooLong", "Фамилия;Имя;Отчество\n" + LineOf(64 * 1024 + 1), "Строка 2 файла длиннее 64 КБ"},
        UnreadableCase{"QuoteNeverClosed", "Фамилия;Имя;Отчество\nА;Б;В\n\"Г;Д;Е\n", "открытая в строке 3"},
        // Lines of both encodings: the first line beyond ASCII sets the
        // encoding, the first in the other one is named.
        UnreadableCase{
            "EnglishHeaderThenUtf8ThenWindows1251",
            "Surname;First name;Patronymic\r\nПетров;Пётр;Петрович\r\n\xCF\xE5\xF2\xF0\xEE\xE2;\xC8;\xC8\r\n",
            "строка 3 записана не в UTF-8 (в ней байт 0xCF), а строка 2 до неё — в UTF-8"},
        UnreadableCase{"RussianHeaderThenWindows1251", "Фамилия;Имя;Отчество\n\n\xC8\xE2\xE0\xED\xEE\xE2;\xC8;\xC8\n",
                       "строка 3 записана не в UTF-8 (в ней байт 0xC8), а строка 1 до неё — в UTF-8"},
        UnreadableCase{"Windows1251ThenUtf8", "\xC8\xE2\xE0\xED\xEE\xE2;\xC8;\xC8\nA;B;C\nПетров;Пётр;Петрович\n",
                       "строка 3 записана в UTF-8, а строка 1 до неё — в Windows-1251"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ParseRoster, NamesAreInNormalFormCAndOnlyTheNames) {
    // "Й" and "ё" typed as a letter and a mark; the count cell keeps its text.
    const Roster roster = ParseRoster("Фамилия;Имя;Отчество;Количество\n\u0418\u0306;\u0435\u0308;x\u0301;5\u0301\n");
    ASSERT_EQ(roster.rows.size(), 1u);
    // U+0418 followed by the breve U+0306 composes to the single U+0419, and U+0435 with U+0308 to
    // U+0451 in the same way. A name then compares equal however it was typed.
    EXPECT_EQ(roster.rows[0].surname, "\u0419");
    EXPECT_EQ(roster.rows[0].firstName, "\u0451");
    EXPECT_EQ(roster.rows[0].patronymic, "x\u0301");  // no composed form of its own
    EXPECT_EQ(roster.rows[0].count, "5\u0301");
}

TEST(ParseRoster, LineOfExactlyTheLimitIsRead) {
    // The four bytes left out are those of ";b;c", so the line has exactly 65536 bytes. The CR LF
    // after it does not count towards the limit.
    const std::string longName(64 * 1024 - 4, 'a');
    const Roster roster = ParseRoster(longName + ";b;c\r\n");
    ASSERT_EQ(roster.rows.size(), 1u);
    EXPECT_EQ(roster.rows[0].surname, longName);
}

class RosterFileTest : public testing::Test {
protected:
    void SetUp() override {
        folder_ = OwnTestFolder("merivo_roster");
        // Clears what an interrupted earlier run may have left behind, so each test starts with an
        // empty folder.
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    std::string ErrorOf(const std::filesystem::path& path) {
        try {
            ReadRosterFile(path);
        } catch (const RosterError& error) {
            return error.what();
        }
        // Returned when the file was read without an error, so that a comparison with an expected
        // message fails and shows this text.
        return "no error";
    }

    std::filesystem::path folder_;
};

TEST_F(RosterFileTest, ReadsTheFile) {
    const auto path = folder_ / "группа.csv";
    // Binary mode keeps the CR LF pairs as they are; text mode on Windows would write a second CR.
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // it is read.
    std::ofstream(path, std::ios::binary) << EncodeWindows1251(kClassUtf8);
    const Roster roster = ReadRosterFile(path);
    EXPECT_EQ(roster.encoding, RosterEncoding::Windows1251);
    EXPECT_EQ(Names(roster), (std::vector<std::string>{"2:Заданов|Варлам|Ипатович", "3:Ёлкина|Юлия|Щукиновна"}));
}

TEST_F(RosterFileTest, WhatIsNoRosterFileIsNamed) {
    // The names in the messages are UTF-8 whatever the system's own encoding.
    const std::string folder = Utf8Text(folder_);
    // The message shows the path with the platform's own separator. The cast is needed on Windows,
    // where that constant is a wide character.
    const char separator = static_cast<char>(std::filesystem::path::preferred_separator);
    EXPECT_EQ(ErrorOf(folder_ / PathFromUtf8("нет.csv")),
              "Файл списка группы не найден: " + folder + separator + "нет.csv");
    EXPECT_EQ(ErrorOf(folder_), folder + " — это папка, а не файл списка группы");
    // A file too large to be a roster is refused before it is read.
    const auto large = folder_ / "large.csv";
    std::ofstream(large).close();
    // Sets the size one byte above the limit without having to write that much content; just the
    // size matters for this error.
    std::filesystem::resize_file(large, kMaxRosterFileBytes + 1);
    EXPECT_THAT(ErrorOf(large), HasSubstr("больше 64 МБ"));
}

TEST_F(RosterFileTest, AFifoIsNoRosterFile) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows file systems have no named pipes (FIFOs)";
#else
    const auto fifo = folder_ / "fifo";
    // Nothing ever writes to this pipe, so an ordinary blocking open for reading would wait for
    // good. The kind of file has to be found out before such an open, or the test hangs instead of
    // failing.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_THAT(ErrorOf(fifo), HasSubstr("не обычный файл"));
#endif
}

TEST_F(RosterFileTest, UnreadableFileGivesTheSystemsReason) {
#ifdef _WIN32
    GTEST_SKIP() << "on Windows a file's permissions set this way only make it read-only; its owner still reads it";
#else
    if (geteuid() == 0) GTEST_SKIP() << "root reads a file without read permission";
    const auto path = folder_ / "closed.csv";
    std::ofstream(path) << kClassUtf8;
    // Takes away reading as well as writing. TearDown can still delete the file, because on POSIX
    // systems that depends on the permissions of the folder and not of the file.
    std::filesystem::permissions(path, std::filesystem::perms::none);
    // The end of the message is the system's own text for the error, so this comparison relies on
    // it being in English.
    EXPECT_EQ(ErrorOf(path), "Не удаётся открыть файл списка группы " + path.string() + ": Permission denied");
#endif
}

}  // namespace
}  // namespace merivo
