// A class at once from the command line: each student's files and figures
// against single runs of the program for the same name and settings, the
// same roster in each encoding and form a spreadsheet saves, the options of a
// roster, the progress line, and a batch killed midway.

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "child_process.h"
#include "command_line_runner.h"
#include "folder_tree.h"
#include "merivo/windows1251.h"
#include "support/test_folder.h"

namespace merivo::cli {
namespace {

namespace fs = std::filesystem;
using merivo::testing_support::OwnTestFolder;
using testing::HasSubstr;
using testing_support::ChildEnd;
using testing_support::CliResult;
using testing_support::RunCommandLine;
using testing_support::RunProgram;

using testing_support::ReadBytes;
using testing_support::Tree;
using testing_support::WriteBytes;

// One roster row: the names and the cells, empty for the class's setting.
struct Row {
    std::string surname, firstName, patronymic;
    std::string nominal, count, upper, lower, defects, operation;
    // Set for a cell that no option of a single run can hold.
    const char* refusedCell = nullptr;
};

// The names, then the cells in column order (those left out are empty).
Row MakeRow(std::string surname, std::string firstName, std::string patronymic, std::vector<std::string> cells = {},
            const char* refusedCell = nullptr) {
    cells.resize(6);
    return Row{std::move(surname),
               std::move(firstName),
               std::move(patronymic),
               cells[0],
               cells[1],
               cells[2],
               cells[3],
               cells[4],
               cells[5],
               refusedCell};
}

// The class's settings, as options of the batch and of each single run.
const std::map<std::string, std::string> kClass = {{"--nominal", "5"}, {"--count", "100"}, {"--upper", "10"},
                                                   {"--lower", "10"},  {"--defects", "5"}, {"--operation", "1"}};

// Cyrillic and Latin names, rows of their own settings, all four control
// operations, a row for each input check that can fail, a cell no window
// control can hold, a run that fails after its checks, a duplicated name, and
// names with characters that file names cannot have.
const std::vector<Row> kRoster = {
    MakeRow("Заданов", "Варлам", "Ипатович"),
    MakeRow("Иванов", "Иван", "Иванович"),
    MakeRow("Иванов", "Иван", "Иванович"),
    MakeRow("Smith", "John", "Paul", {"200", "80", "5", "5", "10", "2"}),
    MakeRow("O'Brien", "Seán", "Patrick", {"", "", "", "", "", "3"}),
    MakeRow("Петрова", "Анна", "Сергеевна", {"12", "60", "15", "20", "0", "4"}),
    MakeRow("Ли/Ко", "Мэй:Лин", "Чжао?"),
    MakeRow("Ёлкина", "Юлия", "Щукиновна", {"50", "55", "", "", "20", "3"}),
    MakeRow("Number", "Nominal", "Fraction", {"5,5"}),
    MakeRow("Count", "Not", "Number", {"", "abc"}),
    MakeRow("", "Без", "Фамилии"),
    MakeRow("Без", "", "Имени"),
    MakeRow("Без", "Отчества", ""),
    MakeRow("Мало", "Измерений", "Задано", {"", "49"}),
    MakeRow("Верхняя", "Граница", "Нулевая", {"", "", "0", "10"}),
    MakeRow("Нижняя", "Граница", "Нулевая", {"", "", "10", "0"}),
    MakeRow("Операция", "Вне", "Ряда", {"", "", "", "", "", "7"},
            "Не корректно введена контрольная операция (нужно 1, 2, 3 или 4)."),
    MakeRow("Процент", "Больше", "Ста", {"", "", "", "", "150"},
            "Не корректно введён процент брака (нужно целое число от 0 до 100)."),
    MakeRow("Шестнадцатеричный", "Номинал", "Задан", {"$A"}),
    MakeRow("Нулевой", "Номинал", "Пул", {"0"}),
    MakeRow("Кузнецов", "Дмитрий", "Олегович", {"7", "120", "", "", "3", "2"}),
    MakeRow("Соколова", "Мария", "Игоревна", {"100", "50", "10", "5", "", "4"}),
    MakeRow("Попов", "Алексей", "Викторович", {"20", "70", "", "", "5", "1"}),
    MakeRow("Lebedev", "Nikolai", "Andreevich", {"1", "", "100", "100", "0", "3"}),
    MakeRow("Новикова", "Елена", "Павловна", {"25", "", "", "", "10", "2"}),
    MakeRow("Морозов", "Сергей", "Юрьевич", {"3", "90", "", "", "", "4"}),
    MakeRow("Wagner", "Anna", "Maria", {"5000", "65", "2", "3", "1", "1"}),
    MakeRow("Волкова", "Ольга", "Дмитриевна", {"", "75", "", "", "2", "3"}),
    MakeRow("Фёдоров", "Пётр", "Ильич", {"9", "", "", "", "", "4"}),
    MakeRow("Мамедов, мл.", "Рашид \"Роша\"", "Алиевич", {"", "", "", "", "", "2"}),
    MakeRow("Зайцев", "Артём", "Романович", {"15", "100", "20", "20", "20", "1"}),
    MakeRow("Павлова", "Дарья", "Кирилловна"),
    MakeRow("Семёнов", "Глеб", "Станиславович", {"64", "51"}),
    MakeRow("García", "José", "Luis", {"11", "", "", "", "", "4"}),
    MakeRow("Один", "Допуск", "Задан", {"", "", "15"},
            "Задан только один допуск: нужны оба, верхний и нижний, или ни одного."),
};

std::vector<std::string> Cells(const Row& row) {
    return {row.surname, row.firstName, row.patronymic, row.nominal,  row.count,
            row.upper,   row.lower,     row.defects,    row.operation};
}

constexpr const char* kHeader[] = {"Фамилия",        "Имя",           "Отчество", "Номинал", "Количество",
                                   "Верхний допуск", "Нижний допуск", "Брак",     "Операция"};

// The roster as a spreadsheet program saves it: cells quoted where they must
// be (or all of them), the given separator and line end.
std::string RosterText(char separator, bool quoteAll, const std::string& lineEnd,
                       const std::vector<Row>& rows = kRoster) {
    const auto cell = [&](const std::string& text) {
        const bool quote = quoteAll || text.find_first_of(std::string{separator, '"', '\n'}) != std::string::npos;
        if (!quote) return text;
        std::string quoted = "\"";
        for (const char c : text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
        return quoted + "\"";
    };
    const auto line = [&](const std::vector<std::string>& cells) {
        std::string text;
        for (std::size_t k = 0; k < cells.size(); ++k) text += (k ? std::string(1, separator) : "") + cell(cells[k]);
        return text + lineEnd;
    };
    std::string text = line(std::vector<std::string>(std::begin(kHeader), std::end(kHeader)));
    for (const Row& row : rows) text += line(Cells(row));
    return text;
}

std::vector<std::string> ClassOptions() {
    std::vector<std::string> options;
    for (const auto& [option, value] : kClass) options.insert(options.end(), {option, value});
    options.insert(options.end(), {"--decimal-separator", ","});
    return options;
}

// The row's settings by their options: its cells, the class's where it has none.
std::map<std::string, std::string> RowSettings(const Row& row) {
    const std::map<std::string, std::string> cells = {{"--nominal", row.nominal}, {"--count", row.count},
                                                      {"--upper", row.upper},     {"--lower", row.lower},
                                                      {"--defects", row.defects}, {"--operation", row.operation}};
    std::map<std::string, std::string> settings;
    for (const auto& [option, value] : kClass) {
        const std::string& cell = cells.at(option);
        settings[option] = cell.empty() ? value : cell;
    }
    return settings;
}

// The single run's options for the row.
std::vector<std::string> SingleRunOptions(const Row& row) {
    std::vector<std::string> options = {"--surname=" + row.surname, "--first-name=" + row.firstName,
                                        "--patronymic=" + row.patronymic};
    for (const auto& [option, value] : RowSettings(row))
        options.push_back(std::string(option).append("=").append(value));
    options.insert(options.end(), {"--decimal-separator", ",", "--json"});
    return options;
}

// A CSV file read back as a spreadsheet program reads it: a byte-order mark
// first, cells quoted with doubled quotes inside, CR LF after every line.
std::vector<std::vector<std::string>> CsvRows(const std::string& bytes, char separator) {
    const std::string bom = "\xEF\xBB\xBF";
    EXPECT_EQ(bytes.substr(0, bom.size()), bom);
    std::vector<std::vector<std::string>> rows;
    std::vector<std::string> cells;
    std::string cell;
    bool quoted = false;
    for (std::size_t k = bom.size(); k < bytes.size(); ++k) {
        const char c = bytes[k];
        if (quoted) {
            if (c != '"') cell += c;
            else if (k + 1 < bytes.size() && bytes[k + 1] == '"') cell += bytes[++k];
            else quoted = false;
        } else if (c == '"') {
            quoted = true;
        } else if (c == separator) {
            cells.push_back(std::move(cell));
            cell.clear();
        } else if (c == '\r' && k + 1 < bytes.size() && bytes[k + 1] == '\n') {
            ++k;
            cells.push_back(std::move(cell));
            cell.clear();
            rows.push_back(std::move(cells));
            cells.clear();
        } else {
            cell += c;
        }
    }
    EXPECT_TRUE(cells.empty() && cell.empty() && !quoted) << "the last line has no CR LF";
    return rows;
}

// The answer key's columns, in the order of the CSV file.
enum KeyColumn {
    RowColumn,
    SurnameColumn,
    FirstNameColumn,
    PatronymicColumn,
    FolderColumn,
    SeedColumn,
    NominalColumn,
    LimitsKnownColumn,
    UpperPercentColumn,
    LowerPercentColumn,
    DefectPercentColumn,
    CountColumn,
    OperationColumn,
    UpperLimitColumn,
    LowerLimitColumn,
    DefectCountColumn,
    MeanColumn,
    VarianceColumn,
    StatusColumn,
    KeyColumnCount
};

// A folder in memory where there is one: a batch syncs every file it
// writes, and a disk's syncs would only make the tests slow.
fs::path ScratchFolder() {
    std::error_code error;
    if (fs::is_directory("/dev/shm", error) && ::access("/dev/shm", W_OK) == 0) return "/dev/shm";
    return fs::temp_directory_path();
}

class RosterCliTest : public testing::Test {
protected:
    void SetUp() override {
        folder_ = OwnTestFolder("merivo-roster", ScratchFolder());
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    // Writes the roster and runs the program's batch on it.
    ChildEnd RunBatch(const std::string& rosterBytes, const std::string& name, std::vector<std::string> more = {}) {
        WriteBytes(folder_ / (name + ".csv"), rosterBytes);
        std::vector<std::string> arguments = {"--roster", (folder_ / (name + ".csv")).string(), "--out",
                                              (folder_ / name).string()};
        const std::vector<std::string> options = ClassOptions();
        arguments.insert(arguments.end(), options.begin(), options.end());
        arguments.insert(arguments.end(), more.begin(), more.end());
        return RunProgram(arguments, (folder_ / (name + ".out")).string());
    }

    fs::path folder_;
};

TEST_F(RosterCliTest, EachStudentGetsTheFilesAndFiguresOfASingleRun) {
    const ChildEnd batch = RunBatch(RosterText(';', false, "\n"), "class", {"--jobs", "4"});
    ASSERT_FALSE(batch.bySignal);
    EXPECT_EQ(batch.number, 1) << batch.err;  // some rows fail, the rest are written
    const auto key = nlohmann::json::parse(ReadBytes(folder_ / "class" / "answers.json"));
    ASSERT_EQ(key.at("students").size(), kRoster.size());
    // The decimal separator is a comma, so the spreadsheet's cells are split by ';'.
    const auto csv = CsvRows(ReadBytes(folder_ / "class" / "answers.csv"), ';');
    ASSERT_EQ(csv.size(), kRoster.size() + 1);
    EXPECT_EQ(csv[0].at(SeedColumn), "Зерно");
    EXPECT_EQ(csv[0].at(StatusColumn), "Статус");

    for (std::size_t k = 0; k < kRoster.size(); ++k) {
        const Row& row = kRoster[k];
        const auto& answer = key["students"][k];
        const std::vector<std::string>& cells = csv[k + 1];
        SCOPED_TRACE(std::to_string(k + 2) + " " + row.surname + " " + row.firstName + " " + row.patronymic);
        EXPECT_EQ(answer.at("row"), k + 2);
        EXPECT_EQ(answer.at("surname"), row.surname);
        ASSERT_EQ(cells.size(), std::size_t{KeyColumnCount});
        EXPECT_EQ(cells[RowColumn], std::to_string(k + 2));
        EXPECT_EQ(std::vector<std::string>(cells.begin() + SurnameColumn, cells.begin() + FolderColumn),
                  (std::vector<std::string>{row.surname, row.firstName, row.patronymic}));
        EXPECT_EQ(cells[StatusColumn], answer.at("status"));
        if (row.refusedCell) {
            EXPECT_EQ(answer.at("status"), row.refusedCell);
            EXPECT_TRUE(answer.at("folder").is_null());
            EXPECT_EQ(cells[FolderColumn], "");
            continue;
        }
        // The settings the student's run had, the class's in the empty cells.
        const auto settings = RowSettings(row);
        EXPECT_EQ(cells[LimitsKnownColumn], "да");
        for (const auto& [column, option] : {std::pair{NominalColumn, "--nominal"},
                                             {CountColumn, "--count"},
                                             {UpperPercentColumn, "--upper"},
                                             {LowerPercentColumn, "--lower"},
                                             {DefectPercentColumn, "--defects"},
                                             {OperationColumn, "--operation"}}) {
            EXPECT_EQ(cells[column], settings.at(option)) << option;
        }
        const fs::path single = folder_ / ("single-" + std::to_string(k));
        std::vector<std::string> options = SingleRunOptions(row);
        options.insert(options.end(), {"--out", single.string()});
        const std::string reportPath = single.string() + ".json";
        const ChildEnd run = RunProgram(options, reportPath);
        if (run.number == 2) {  // an input check failed: the message, nothing written
            EXPECT_EQ(answer.at("status").get<std::string>() + "\n", run.err);
            EXPECT_EQ(cells[SeedColumn], "");
            EXPECT_TRUE(answer.at("folder").is_null());
            EXPECT_TRUE(answer.at("seed").is_null());
            continue;
        }
        const auto report = nlohmann::json::parse(ReadBytes(reportPath));
        for (const auto& [figure, column] : {std::pair{"seed", SeedColumn},
                                             {"upper_limit", UpperLimitColumn},
                                             {"lower_limit", LowerLimitColumn},
                                             {"defect_count", DefectCountColumn},
                                             {"mean", MeanColumn},
                                             {"variance", VarianceColumn}}) {
            EXPECT_EQ(answer.at(figure), report.contains(figure) ? report[figure] : nlohmann::json()) << figure;
            // The spreadsheet's cell: the report's text, the seed's digits, empty where it has none.
            const std::string text = !report.contains(figure)     ? ""
                                     : report[figure].is_string() ? report[figure].get<std::string>()
                                                                  : report[figure].dump();
            EXPECT_EQ(cells[column], text) << figure;
        }
        if (run.number == 1) {  // failed after the checks: the failure's text, no files
            EXPECT_EQ("merivo-cli: " + answer.at("status").get<std::string>() + "\n", run.err);
            EXPECT_TRUE(answer.at("folder").is_null());
            continue;
        }
        ASSERT_EQ(run.number, 0) << run.err;
        EXPECT_EQ(answer.at("status"), "ok");
        EXPECT_EQ(cells[FolderColumn], answer.at("folder"));
        const fs::path files = folder_ / "class" / answer.at("folder").get<std::string>();
        EXPECT_EQ(ReadBytes(files / "studied.txt"), ReadBytes(single / "studied.txt"));
        EXPECT_EQ(ReadBytes(files / "settled.txt"), ReadBytes(single / "settled.txt"));
    }
    // The same name twice, and names that no file name can hold as they are.
    EXPECT_EQ(key["students"][2]["folder"], "Иванов Иван Иванович (2)");
    EXPECT_EQ(key["students"][6]["folder"], "Ли_Ко Мэй_Лин Чжао_");
    EXPECT_EQ(key["students"][29]["folder"], "Мамедов, мл. Рашид _Роша_ Алиевич");
    // The summary names the failed rows.
    const std::string summary = ReadBytes(folder_ / "class.out");
    EXPECT_THAT(summary, HasSubstr("Записано студентов: 20 из 35\n"));
    // A name that Windows-1251 cannot hold gets no seed of another name.
    EXPECT_THAT(summary, HasSubstr("  строка 6: Поле <Имя> содержит символ «á» (U+00E1), которого нет в кодировке "
                                   "Windows-1251\n"));
    EXPECT_THAT(summary, HasSubstr("  строка 18: Не корректно введена контрольная операция"));
    EXPECT_THAT(summary, HasSubstr("  строка 21: Пул исходных значений исчерпан"));
}

// The rows whose names Windows-1251 can hold (not "Seán", "García José").
std::vector<Row> Windows1251Rows() {
    std::vector<Row> rows;
    for (const Row& row : kRoster) {
        const std::string names = row.surname + row.firstName + row.patronymic;
        if (DecodeWindows1251(EncodeWindows1251(names)) == names) rows.push_back(row);
    }
    return rows;
}

TEST_F(RosterCliTest, EveryEncodingAndFormOfTheRosterGivesTheSameFolder) {
    const std::vector<Row> rows = Windows1251Rows();
    ASSERT_EQ(rows.size(), kRoster.size() - 2);
    ASSERT_EQ(RunBatch(RosterText(';', false, "\n", rows), "utf8").number, 1);
    ASSERT_EQ(RunBatch(EncodeWindows1251(RosterText(';', false, "\r\n", rows)), "cp1251").number, 1);
    ASSERT_EQ(RunBatch("\xEF\xBB\xBF" + RosterText(',', true, "\r\n", rows), "quoted").number, 1);
    const auto utf8 = Tree(folder_ / "utf8");
    EXPECT_EQ(utf8.size(), 2u + 2 * 20);
    EXPECT_TRUE(utf8 == Tree(folder_ / "cp1251")) << "Windows-1251 with ';'";
    EXPECT_TRUE(utf8 == Tree(folder_ / "quoted")) << "UTF-8 with ',' and every cell quoted";
    EXPECT_THAT(ReadBytes(folder_ / "cp1251.out"), HasSubstr("(Windows-1251, разделитель «;»)"));
    EXPECT_THAT(ReadBytes(folder_ / "quoted.out"), HasSubstr("(UTF-8 с BOM, разделитель «,»)"));
}

TEST_F(RosterCliTest, ExitCodesAndWhatIsWritten) {
    WriteBytes(folder_ / "ok.csv", "Заданов;Варлам;Ипатович\nSmith;John;Paul\n");
    const CliResult ok = RunCommandLine({"--roster", (folder_ / "ok.csv").string(), "--out", (folder_ / "ok").string(),
                                         "--nominal", "5", "--count", "60", "--default-limits"});
    EXPECT_EQ(ok.exitCode, 0) << ok.err;
    EXPECT_EQ(ok.err, "");  // no progress when standard error is no terminal
    EXPECT_THAT(ok.out, HasSubstr("Записано студентов: 2 из 2\n"));
    EXPECT_TRUE(fs::is_regular_file(folder_ / "ok" / "Smith John Paul" / "settled.txt"));

    // A roster that cannot be read, or settings no row can have: nothing is written.
    struct Case {
        std::string roster;
        std::vector<std::string> options;
        const char* message;
    };
    const Case cases[] = {
        {"Фамилия;Имя\nА;Б\n", {"--nominal", "5", "--count", "60"}, "нет обязательного столбца «Отчество»"},
        {std::string("А;Б;В\0\n", 10), {"--nominal", "5", "--count", "60"}, "не является текстовым"},
        {"Фамилия;Имя;Отчество\n", {"--nominal", "5", "--count", "60"}, "нет ни одного студента"},
        {"А;Б;В\n", {"--count", "60"}, "the roster has no column Номинал (Nominal): option --nominal is needed"},
        {"Фамилия;Имя;Отчество;Номинал\nА;Б;В;5\n", {}, "option --count is needed"},
    };
    for (const Case& c : cases) {
        WriteBytes(folder_ / "bad.csv", c.roster);
        std::vector<std::string> arguments = {"--roster", (folder_ / "bad.csv").string(), "--out",
                                              (folder_ / "bad").string()};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        const CliResult result = RunCommandLine(arguments);
        EXPECT_EQ(result.exitCode, 2) << c.message;
        EXPECT_THAT(result.err, HasSubstr(c.message));
        EXPECT_FALSE(fs::exists(folder_ / "bad")) << c.message;
    }
    const CliResult missing = RunCommandLine({"--roster", (folder_ / "none.csv").string(), "--out", "x"});
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_EQ(missing.err, "merivo-cli: Файл списка группы не найден: " + (folder_ / "none.csv").string() + "\n");
}

// A teacher who writes a row's limits expects them used, whatever the class's
// setting: under --default-limits the row's 10 % on both sides hold, as a
// single run with --upper 10 --lower 10 has them.
TEST_F(RosterCliTest, ARowsLimitsHoldUnderTheClassDefaultLimits) {
    WriteBytes(folder_ / "limits.csv", "Фамилия;Имя;Отчество;Верхний допуск;Нижний допуск\nА;Б;В;10;10\n");
    const CliResult batch =
        RunCommandLine({"--roster", (folder_ / "limits.csv").string(), "--out", (folder_ / "limits").string(),
                        "--nominal", "5", "--count", "60", "--default-limits"});
    ASSERT_EQ(batch.exitCode, 0) << batch.err;
    const auto student = nlohmann::json::parse(ReadBytes(folder_ / "limits" / "answers.json"))["students"][0];
    EXPECT_EQ(student["limits_known"], true);
    EXPECT_EQ(student["upper_percent"], "10");
    EXPECT_EQ(student["lower_percent"], "10");
    const CliResult single = RunCommandLine({"--surname", "А", "--first-name", "Б", "--patronymic", "В", "--nominal",
                                             "5", "--count", "60", "--upper", "10", "--lower", "10", "--json"});
    ASSERT_EQ(single.exitCode, 0) << single.err;
    const auto report = nlohmann::json::parse(single.out);
    EXPECT_EQ(student["upper_limit"], report["upper_limit"]);
    EXPECT_EQ(student["lower_limit"], report["lower_limit"]);
    EXPECT_EQ(student["mean"], report["mean"]);
}

TEST(RosterCliOptions, UsageErrorsNameTheirOption) {
    const std::vector<std::string> roster = {"--roster", "r.csv", "--out", "d"};
    const auto with = [&roster](std::vector<std::string> more) {
        std::vector<std::string> arguments = roster;
        arguments.insert(arguments.end(), more.begin(), more.end());
        return arguments;
    };
    const std::pair<std::vector<std::string>, const char*> cases[] = {
        {{"--roster", "r.csv"}, "option --roster needs --out"},
        {{"--roster=", "--out", "d"}, "option --roster needs a file name"},
        {with({"--surname", "a"}), "option --surname cannot go with --roster"},
        {with({"--json"}), "option --json cannot go with --roster"},
        {with({"--pool", "whole"}), "option --pool cannot go with --roster"},
        {with({"--step-by-step-passes"}), "option --step-by-step-passes cannot go with --roster"},
        {with({"--window-defaults"}), "option --window-defaults cannot go with --roster"},
        {with({"--jobs", "0"}), "option --jobs needs a whole number from 1 to 4096 in decimal digits: '0'"},
        {with({"--jobs", "4097"}), "option --jobs needs a whole number from 1 to 4096"},
        {with({"--jobs", "+2"}), "option --jobs needs a whole number"},
        {with({"--jobs"}), "option --jobs needs a value"},
        {{"--surname", "a", "--first-name", "b", "--patronymic", "c", "--nominal", "5", "--count", "60", "--jobs", "2"},
         "option --jobs goes only with --roster"},
    };
    for (const auto& [arguments, message] : cases) {
        const CliResult result = RunCommandLine(arguments);
        EXPECT_EQ(result.exitCode, 2) << message;
        EXPECT_THAT(result.err, HasSubstr(std::string("merivo-cli: ") + message)) << result.err;
    }
}

TEST_F(RosterCliTest, AProgressLineOnlyWhenStandardErrorIsATerminal) {
    WriteBytes(folder_ / "r.csv", "А;Б;В\nГ;Д;Е\nЖ;З;И\n");
    const std::vector<std::string> arguments = {"--roster",        (folder_ / "r.csv").string(),
                                                "--out",           (folder_ / "out").string(),
                                                "--nominal",       "5",
                                                "--count",         "60",
                                                "--default-limits"};
    const CliResult terminal = RunCommandLine(arguments, ".", true);
    ASSERT_EQ(terminal.exitCode, 0) << terminal.err;
    EXPECT_THAT(terminal.err, HasSubstr("\rСтуденты: 3 из 3, "));
    EXPECT_THAT(terminal.err, HasSubstr(" в секунду, осталось 0:00"));
    EXPECT_EQ(terminal.err.back(), '\n');
    std::vector<std::string> again = arguments;
    again.push_back("--replace");
    EXPECT_EQ(RunCommandLine(again, ".", false).err, "");
}

// A roster large enough to be killed midway.
std::string LargeRoster(int students) {
    std::string roster = "Фамилия;Имя;Отчество\n";
    for (int k = 0; k < students; ++k) roster += "Студент" + std::to_string(k) + ";Пётр;Сергеевич\n";
    return roster;
}

TEST_F(RosterCliTest, ABatchKilledMidwayLeavesNoCutFileAndCompletesOnRerun) {
    const std::string roster = LargeRoster(400);
    WriteBytes(folder_ / "r.csv", roster);
    const std::vector<std::string> arguments = {"--roster", (folder_ / "r.csv").string(), "--nominal", "5", "--count",
                                                "300",      "--default-limits",           "--defects", "5"};
    const auto into = [&arguments](const fs::path& out, const std::string& jobs) {
        std::vector<std::string> words = arguments;
        words.insert(words.end(), {"--out", out.string(), "--jobs", jobs});
        return words;
    };
    ASSERT_EQ(RunProgram(into(folder_ / "whole", "8")).number, 0);
    const auto whole = Tree(folder_ / "whole");

    const fs::path killed = folder_ / "killed";
    testing_support::Child child({into(killed, "2"), "/dev/null", std::nullopt, std::nullopt});
    // Killed once a good part of the students is written.
    const auto written = [&killed] {
        std::size_t count = 0;
        std::error_code error;
        for (fs::directory_iterator entry(killed, error), end; !error && entry != end; entry.increment(error)) {
            count += fs::exists(entry->path() / "settled.txt", error) ? 1 : 0;
        }
        return count;
    };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (std::chrono::steady_clock::now() < deadline && written() < 40) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ::kill(child.Pid(), SIGKILL);
    const ChildEnd end = child.Wait();
    ASSERT_TRUE(end.bySignal);
    ASSERT_EQ(end.number, SIGKILL);

    // Every list in its place is complete; the batch had not come to the key,
    // and its mark says that the folder is not whole.
    const auto partial = Tree(killed);
    std::size_t lists = 0;
    for (const auto& [path, bytes] : partial) {
        if (path == "answers.incomplete.json") continue;
        if (fs::path(path).filename().string().starts_with(".")) continue;  // a temporary file, no list
        ASSERT_TRUE(whole.count(path)) << path;
        EXPECT_EQ(bytes, whole.at(path)) << path << " is cut";
        ++lists;
    }
    EXPECT_GE(lists, 40u);
    EXPECT_LT(lists, whole.size() - 2);
    EXPECT_FALSE(fs::exists(killed / "answers.csv"));
    EXPECT_TRUE(fs::exists(killed / "answers.incomplete.json"));

    // Run again, the batch completes: the same folder as one whole run, and
    // no temporary file, mark or lock left.
    std::vector<std::string> again = into(killed, "2");
    again.push_back("--replace");
    ASSERT_EQ(RunProgram(again).number, 0);
    EXPECT_TRUE(Tree(killed) == whole);
}

}  // namespace
}  // namespace merivo::cli
