#include "merivo/batch/class_batch.h"

#include <unistd.h>

#include <cerrno>
#include <cfenv>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/fpu/has_x87.h"
#include "merivo/arithmetic_backend.h"
#include "merivo/batch/headless_task_view.h"
#include "merivo/batch/saved_list.h"
#include "merivo/output/output_error.h"
#include "merivo/roster.h"
#include "merivo/task.h"
#include "merivo/task_error.h"
#include "merivo/utf8_path.h"
#include "support/file_bytes.h"
#include "support/symbolic_link.h"
#include "support/test_folder.h"

namespace merivo::batch {
namespace {

namespace fs = std::filesystem;
using merivo::testing_support::OwnTestFolder;
using merivo::testing_support::ReadBytes;
using testing::HasSubstr;

// Every file under the folder with its bytes, by its path inside the folder.
std::map<std::string, std::string> FolderContents(const fs::path& folder) {
    std::map<std::string, std::string> contents;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file()) continue;
        // Keyed by the UTF-8 path with '/' between names on every system.
        const std::u8string name = fs::relative(entry.path(), folder).generic_u8string();
        contents[std::string(name.begin(), name.end())] = ReadBytes(entry.path());
    }
    return contents;
}

TaskFields ClassFields() {
    TaskFields fields;
    fields.nominal = "5";
    fields.count = "60";
    fields.limitsKnown = true;
    fields.upperPercent = "10";
    fields.lowerPercent = "15";
    fields.defectPercent = "5";
    fields.controlOperation = ControlOperationNumber::Numbered(1);
    return fields;
}

// A student run on its own, as the window runs it (the whole pool on every
// thread), with the fields the row gives.
RunRecord SingleRun(const TaskFields& fields, const std::string& separator) {
    HeadlessTaskView view(fields, separator);
    try {
        RunTask(view);
    } catch (const TaskError&) {
    }
    return view.Record();
}

class ClassBatchTest : public testing::Test {
protected:
    void SetUp() override {
        folder_ = OwnTestFolder("merivo_batch");
        fs::remove_all(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    BatchResult Run(const std::string& rosterText, BatchSettings settings = {}) {
        if (settings.classFields.count.empty()) settings.classFields = ClassFields();
        return RunClassBatch(ParseRoster(rosterText), folder_, settings);
    }

    fs::path folder_;
};

constexpr const char* kClass =
    "Фамилия;Имя;Отчество;Номинал;Количество;Верхний допуск;Нижний допуск;Брак;Операция\n"
    "Заданов;Варлам;Ипатович;;;;;;\n"
    "Smith;John;Paul;200;80;5;5;10;2\n"
    "Ёлкина;Юлия;Щукиновна;50;55;;;20;3\n"
    "Бобров;Пётр;Ильич;7;100;;;0;4\n";

TEST_F(ClassBatchTest, EachStudentsFilesAreThoseOfTheStudentsOwnRun) {
    BatchSettings settings;
    settings.classFields = ClassFields();
    settings.decimalSeparator = ",";
    const Roster roster = ParseRoster(kClass);
    const BatchResult result = RunClassBatch(roster, folder_, settings);
    ASSERT_EQ(result.answers.size(), 4u);
    EXPECT_EQ(result.written, 4u);
    EXPECT_TRUE(result.failedRows.empty());
    for (std::size_t k = 0; k < roster.rows.size(); ++k) {
        const StudentAnswer& answer = result.answers[k];
        SCOPED_TRACE(answer.surname);
        const RunRecord single =
            SingleRun(std::get<TaskFields>(StudentFields(roster.rows[k], settings.classFields)), ",");
        ASSERT_TRUE(single.meanText.has_value());
        EXPECT_EQ(answer.status, "ok");
        EXPECT_EQ(answer.rowNumber, static_cast<int>(k) + 2);
        EXPECT_EQ(answer.folder,
                  roster.rows[k].surname + " " + roster.rows[k].firstName + " " + roster.rows[k].patronymic);
        // The single run's lists, saved as the command line's --out saves them.
        const fs::path alone = folder_.string() + "_single";
        WriteSavedLists(alone, single);
        EXPECT_EQ(ReadBytes(folder_ / PathFromUtf8(answer.folder) / "studied.txt"), ReadBytes(alone / "studied.txt"));
        EXPECT_EQ(ReadBytes(folder_ / PathFromUtf8(answer.folder) / "settled.txt"), ReadBytes(alone / "settled.txt"));
        fs::remove_all(alone);
        EXPECT_EQ(answer.seed, single.seed);
        EXPECT_EQ(answer.upperLimit, single.upperLimitText);
        EXPECT_EQ(answer.lowerLimit, single.lowerLimitText);
        EXPECT_EQ(answer.defectCount, single.defectsText);
        EXPECT_EQ(answer.mean, single.meanText);
        EXPECT_EQ(answer.variance, single.varianceText);
    }
    // The row's own settings, as the run read them.
    EXPECT_EQ(result.answers[1].nominal, "200");
    EXPECT_EQ(result.answers[1].operation, "2");
    EXPECT_EQ(result.answers[0].count, "60");
    EXPECT_EQ(ReadBytes(folder_ / "answers.csv"), AnswersCsv({{}, result.answers, ","}));
    EXPECT_EQ(ReadBytes(folder_ / "answers.json"), AnswersJson({{}, result.answers, ","}));
}

TEST_F(ClassBatchTest, EveryFailedRowHasTheMessageOfItsFirstFailedCheckAndTheOthersGoOn) {
    const BatchResult result =
        Run("Фамилия;Имя;Отчество;Номинал;Количество;Верхний допуск;Нижний допуск;Операция\n"
            "Первый;Ок;Студент;;;;;\n"
            "Номинал;Плохой;Дробный;5,5;;;;\n"
            ";Номинал;И фамилия;x;;;;\n"  // the nominal value is checked before the surname
            "Количество;Не;Число;;abc;;;\n"
            ";Пустая;Фамилия;;;;;\n"
            "Пустое;;Имя;;;;;\n"
            "Пустое;Отчество;;;;;;\n"
            "Мало;Измерений;Всего;;49;;;\n"
            "Верхняя;Граница;Ноль;;;0;10;\n"
            "Нижняя;Граница;Ноль;;;10;0;\n"
            "Операция;Вне;Ряда;;;;;5\n"
            "Процент;Вне;Ряда;;;101;;\n"
            "Пул;Кончился;Ноль;0;;;;\n"  // both limits 0: no measurement is ever accepted
            "Шестнадцатеричный;Номинал;Не;$10;;;;\n"
            "Последний;Ок;Студент;;;;;\n");
    std::vector<std::string> statuses;
    for (const auto& answer : result.answers) statuses.push_back(answer.status);
    EXPECT_THAT(statuses,
                testing::ElementsAre(
                    "ok", "Не корректно введено номинальное значение.", "Не корректно введено номинальное значение.",
                    "Не корректно введено количество измерений.", "Поле <Фамилия> пустое", "Поле <Имя> пустое",
                    "Поле <Отчество> пустое", "Вы задали очень маленькое число измерений (менее 50).",
                    "Верхняя граница по ТЗ нулевая. Введите границу отличную от нуля",
                    "Нижняя граница по ТЗ нулевая. Введите границу отличную от нуля",
                    "Не корректно введена контрольная операция (нужно 1, 2, 3 или 4).",
                    "Не корректно введена верхняя граница по ТЗ (нужно целое число от 0 до 100).",
                    HasSubstr("Пул исходных значений исчерпан"), "'$10' is not a valid floating point value", "ok"));
    EXPECT_EQ(result.written, 2u);
    EXPECT_EQ(result.failedRows, (std::vector<int>{3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}));
    // Only the rows that are ok have folders; a run that failed after its
    // checks keeps the figures it came to.
    const auto contents = FolderContents(folder_);
    std::set<std::string> folders;
    for (const auto& [path, bytes] : contents) folders.insert(Utf8Text(*PathFromUtf8(path).begin()));
    EXPECT_EQ(folders,
              (std::set<std::string>{"answers.csv", "answers.json", "Первый Ок Студент", "Последний Ок Студент"}));
    const StudentAnswer& exhausted = result.answers[12];
    EXPECT_TRUE(exhausted.seed.has_value());
    EXPECT_EQ(exhausted.upperLimit, "0");
    EXPECT_EQ(exhausted.defectCount, "3");
    EXPECT_FALSE(exhausted.mean.has_value());
    EXPECT_TRUE(exhausted.folder.empty());
    // A row refused before its run shows its cells as the roster gives them.
    EXPECT_EQ(result.answers[10].operation, "5");
    EXPECT_FALSE(result.answers[10].seed.has_value());
}

// A row's limits hold whatever the class's setting: both percentages make the
// limits known with them; one alone, or limits beside a "нет", is the row's
// message; the column says it explicitly.
TEST_F(ClassBatchTest, ARowsOwnLimitsHoldWhateverTheClassSetting) {
    struct Case {
        const char* name;
        bool classLimitsKnown;
        std::string cells;  // limits known; upper; lower
        std::string status;
        bool limitsKnown;
        std::string upper, lower;  // as the run read them
    };
    const std::string one = "Задан только один допуск: нужны оба, верхний и нижний, или ни одного.";
    const Case cases[] = {
        {"own limits under the default limits", false, ";10;10", "ok", true, "10", "10"},
        {"own limits under the class's known ones", true, ";3;4", "ok", true, "3", "4"},
        {"no limits under the default limits", false, ";;", "ok", false, "", ""},
        {"only the upper one", false, ";10;", one, false, "", ""},
        {"only the lower one", true, ";;7", one, true, "", ""},
        {"said known, the class's percentages", false, "да;;", "ok", true, "10", "15"},
        {"said known in English", false, "Yes;;", "ok", true, "10", "15"},
        {"said known as 1", false, " 1 ;;", "ok", true, "10", "15"},
        {"said unknown under known ones", true, "НЕТ;;", "ok", false, "", ""},
        {"said unknown as 0", true, "no;;", "ok", false, "", ""},
        {"said unknown beside limits", true, "нет;10;10",
         "Допуски заданы, а в ячейке «Границы известны» стоит «нет»: оставьте одно из двух.", true, "", ""},
        {"neither yes nor no", true, "может;;",
         "Не корректно введено, известны ли границы (нужно «да» или «нет», yes или no, 1 или 0).", true, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(folder_);
        BatchSettings settings;
        settings.classFields = ClassFields();
        settings.classFields.limitsKnown = c.classLimitsKnown;
        const BatchResult result =
            Run("Фамилия;Имя;Отчество;Границы известны;Верхний допуск;Нижний допуск\nЗаданов;Варлам;Ипатович;" +
                    c.cells + "\n",
                settings);
        const StudentAnswer& answer = result.answers.at(0);
        EXPECT_EQ(answer.status, c.status);
        EXPECT_EQ(answer.limitsKnown, c.limitsKnown);
        if (c.status != "ok") continue;
        // The student's files are the single run's with the row's limits.
        TaskFields single = ClassFields();
        single.surname = "Заданов";
        single.firstName = "Варлам";
        single.patronymic = "Ипатович";
        single.limitsKnown = c.limitsKnown;
        if (c.limitsKnown) {
            EXPECT_EQ(answer.Input(TaskInput::UpperPercent), c.upper);
            EXPECT_EQ(answer.Input(TaskInput::LowerPercent), c.lower);
            single.upperPercent = c.upper;
            single.lowerPercent = c.lower;
        }
        const RunRecord alone = SingleRun(single, ".");
        EXPECT_EQ(answer.upperLimit, alone.upperLimitText);
        EXPECT_EQ(answer.lowerLimit, alone.lowerLimitText);
        EXPECT_EQ(answer.mean, alone.meanText);
    }
}

TEST_F(ClassBatchTest, SameNamesGetNumberedFoldersAndUnsafeCharactersAreReplaced) {
    const BatchResult result =
        Run("Иванов;Иван;Иванович\n"
            "Иванов;Иван;Иванович\n"
            "A/B;C:D;E?\n");
    ASSERT_EQ(result.written, 3u);
    EXPECT_EQ(result.answers[0].folder, "Иванов Иван Иванович");
    EXPECT_EQ(result.answers[1].folder, "Иванов Иван Иванович (2)");
    EXPECT_EQ(result.answers[2].folder, "A_B C_D E_");
    // The same name and settings: the same data.
    EXPECT_EQ(ReadBytes(folder_ / PathFromUtf8(result.answers[0].folder) / "studied.txt"),
              ReadBytes(folder_ / PathFromUtf8(result.answers[1].folder) / "studied.txt"));
    EXPECT_TRUE(fs::is_regular_file(folder_ / "A_B C_D E_" / "settled.txt"));
}

TEST_F(ClassBatchTest, OneStudentAtATimeOrManyGiveTheSameFiles) {
    std::string roster = "Фамилия,Имя,Отчество,Операция\n";
    for (int k = 0; k < 24; ++k)
        roster += "Студент" + std::to_string(k) + ",Имя,Отчество," + std::to_string(k % 4 + 1) + "\n";
    BatchSettings one;
    one.jobs = 1;
    Run(roster, one);
    const auto alone = FolderContents(folder_);
    fs::remove_all(folder_);
    BatchSettings many;
    many.jobs = 8;
    Run(roster, many);
    EXPECT_EQ(FolderContents(folder_), alone);
    EXPECT_EQ(alone.size(), 2u + 2 * 24);
}

// Each arithmetic of the build gives every student the same files and the
// class the same answer key.
TEST_F(ClassBatchTest, EveryArithmeticGivesTheSameFiles) {
    Run(kClass);
    const auto plain = FolderContents(folder_);
    for (const ArithmeticBackend backend : {ArithmeticBackend::X87, ArithmeticBackend::Portable}) {
        if (!HasArithmeticBackend(backend)) continue;
        fs::remove_all(folder_);
        BatchSettings settings;
        settings.arithmetic = backend;
        Run(kClass, settings);
        EXPECT_EQ(FolderContents(folder_), plain) << ArithmeticBackendName(backend);
    }
}

// More students at once than the output can keep files open for: they wait
// for their turn to write, and every one is written.
TEST_F(ClassBatchTest, ManyStudentsAtOnceAllGetTheirFiles) {
    std::string roster;
    for (int k = 0; k < 300; ++k) roster += "Студент" + std::to_string(k) + ";Пётр;Сергеевич\n";
    BatchSettings settings;
    settings.classFields = ClassFields();
    settings.classFields.count = "50";
    settings.jobs = 100;
    const BatchResult result = Run(roster, settings);
    EXPECT_EQ(result.written, 300u);
    EXPECT_TRUE(result.failedRows.empty())
        << result.answers[result.failedRows.empty() ? 0 : result.failedRows[0] - 1].status;
}

#if MERIVO_HAS_X87
// The run sets the floating-point unit up itself, whatever state the thread
// that calls it is in.
TEST_F(ClassBatchTest, TheCallingThreadsFloatingPointStateDoesNotChangeTheData) {
    const std::string roster = "Заданов;Варлам;Ипатович\nSmith;John;Paul\n";
    BatchSettings settings;
    settings.jobs = 1;  // the students run on this thread
    Run(roster, settings);
    const auto clean = FolderContents(folder_);
    fs::remove_all(folder_);

    std::uint16_t saved = 0;
    __asm__ volatile("fnstcw %0" : "=m"(saved));
    const std::uint16_t doublePrecisionUpward = (saved & ~0x0F00) | 0x0200 | 0x0800;
    __asm__ volatile("fldcw %0" : : "m"(doublePrecisionUpward));
    const int savedRounding = std::fegetround();
    std::fesetround(FE_UPWARD);
    Run(roster, settings);
    std::uint16_t after = 0;
    __asm__ volatile("fnstcw %0" : "=m"(after));
    std::fesetround(savedRounding);
    __asm__ volatile("fldcw %0" : : "m"(saved));

    EXPECT_EQ(FolderContents(folder_), clean);
    EXPECT_EQ(after & 0x0F00, doublePrecisionUpward & 0x0F00) << "the thread's own state is back after the batch";
}
#endif

class CancelAfter final : public BatchObserver {
public:
    CancelAfter(std::size_t rows, std::atomic<bool>& cancel) : rows_(rows), cancel_(cancel) {}
    void StudentFinished(std::size_t, const StudentAnswer&, std::size_t done, std::size_t total) override {
        EXPECT_LE(done, total);
        if (done >= rows_) cancel_ = true;
    }

private:
    std::size_t rows_;
    std::atomic<bool>& cancel_;
};

TEST_F(ClassBatchTest, ACancelledBatchKeepsWhatIsDoneMarksTheRestAndLeavesNoKey) {
    constexpr std::size_t kRows = 80;
    std::string roster;
    for (std::size_t k = 0; k < kRows; ++k) roster += "Студент" + std::to_string(k) + ";Пётр;Сергеевич\n";
    std::atomic<bool> cancel = false;
    CancelAfter observer(3, cancel);
    BatchSettings settings;
    settings.classFields = ClassFields();
    settings.classFields.count = "20000";  // long enough that the batch is far from its end at the cancel
    settings.jobs = 1;
    const BatchResult result = RunClassBatch(ParseRoster(roster), folder_, settings, &observer, &cancel);
    EXPECT_TRUE(result.cancelled);
    ASSERT_EQ(result.answers.size(), kRows);
    // One student computes at a time, in roster order; those computed before
    // the cancel are written whole, no later one starts.
    const std::size_t written = result.written;
    EXPECT_GE(written, 3u);
    EXPECT_LT(written, kRows);
    for (std::size_t k = 0; k < kRows; ++k) {
        const bool done = k < written;
        EXPECT_EQ(result.answers[k].status, done ? std::string(kStatusOk) : std::string(kCancelledStatus)) << k;
        EXPECT_EQ(fs::exists(folder_ / PathFromUtf8("Студент" + std::to_string(k) + " Пётр Сергеевич") / "settled.txt"),
                  done)
            << k;
    }
    EXPECT_EQ(result.failedRows.size(), kRows - written);
    // A batch that did not come to its end has no key: the folder's mark says so.
    EXPECT_FALSE(result.keyWritten);
    EXPECT_FALSE(result.keyError.has_value());
    EXPECT_FALSE(fs::exists(folder_ / "answers.csv"));
    EXPECT_FALSE(fs::exists(folder_ / "answers.json"));
    EXPECT_TRUE(fs::exists(folder_ / "answers.incomplete.json"));
}

TEST_F(ClassBatchTest, AStudentsRunStopsAtOnceWhenCancelled) {
    std::atomic<bool> cancel = true;
    BatchSettings settings;
    settings.classFields = ClassFields();
    settings.classFields.count = "2000000";
    // Already set: no student starts.
    const BatchResult result = RunClassBatch(ParseRoster("А;Б;В\n"), folder_, settings, nullptr, &cancel);
    EXPECT_EQ(result.answers[0].status, kCancelledStatus);
    // Set during the run: the view stops it at its first batch of lines.
    HeadlessTaskView view(std::get<TaskFields>(StudentFields(ParseRoster("А;Б;В\n").rows[0], settings.classFields)),
                          ".", &cancel);
    EXPECT_THROW(RunTask(view, RunOptions{.pool = PoolStrategy::OnDemand}), RunCancelled);
    EXPECT_TRUE(view.Record().settled.Empty());
}

TEST_F(ClassBatchTest, AnEarlierBatchsFilesAreReplacedAndOtherFilesKept) {
    // Files of a batch before the answer key named its students' folders.
    fs::create_directories(folder_ / PathFromUtf8("Заданов Варлам Ипатович"));
    std::ofstream(folder_ / PathFromUtf8("Заданов Варлам Ипатович") / "studied.txt") << "old";
    std::ofstream(folder_ / "answers.csv") << "old";
    std::ofstream(folder_ / "notes.txt") << "mine";
    const BatchResult result = Run("Заданов;Варлам;Ипатович\n");
    ASSERT_EQ(result.written, 1u);
    EXPECT_NE(ReadBytes(folder_ / PathFromUtf8("Заданов Варлам Ипатович") / "studied.txt"), "old");
    EXPECT_EQ(ReadBytes(folder_ / "answers.csv"), AnswersCsv({{}, result.answers, "."}));
    EXPECT_EQ(ReadBytes(folder_ / "notes.txt"), "mine");
    // Nothing is left behind but the files themselves.
    EXPECT_EQ(FolderContents(folder_).size(), 5u);
}

TEST_F(ClassBatchTest, AStudentWhoseFilesCannotBeWrittenFailsAlone) {
    fs::create_directories(folder_);
    std::ofstream(folder_ / "Smith John Paul") << "a file where the folder goes";
    const BatchResult result = Run("Заданов;Варлам;Ипатович\nSmith;John;Paul\n");
    EXPECT_EQ(result.answers[0].status, "ok");
    EXPECT_THAT(result.answers[1].status, HasSubstr("Smith John Paul"));
    EXPECT_TRUE(result.answers[1].folder.empty());
    EXPECT_EQ(result.failedRows, std::vector<int>{2});
}

// A re-run with other settings (or another roster) into the folder of an
// earlier batch leaves exactly what a run into an empty folder leaves: the
// earlier students who are not in the roster lose their folders, a row that
// fails now loses its earlier lists, and the summary names what went.
TEST_F(ClassBatchTest, AReRunLeavesWhatARunIntoAnEmptyFolderLeaves) {
    const std::string earlier =
        "Фамилия;Имя;Отчество;Количество\n"
        "Заданов;Варлам;Ипатович;\n"
        "Smith;John;Paul;\n"
        "Ёлкина;Юлия;Щукиновна;\n"
        "Бобров;Пётр;Ильич;\n";
    struct Case {
        const char* name;
        std::string roster;
        std::vector<std::string> removed;
        std::vector<std::string> kept;  // earlier students' folders with a file of the teacher's in them
    };
    const Case cases[] = {
        {"the same roster", earlier, {}, {}},
        {"fewer students and a new one",
         "Фамилия;Имя;Отчество;Количество\nЗаданов;Варлам;Ипатович;\nНовиков;Иван;Ильич;\n",
         {"Smith John Paul", "Ёлкина Юлия Щукиновна"},
         {"Бобров Пётр Ильич"}},
        {"a row that fails now",
         "Фамилия;Имя;Отчество;Количество\nЗаданов;Варлам;Ипатович;\nSmith;John;Paul;10\n",
         {"Ёлкина Юлия Щукиновна"},
         {"Бобров Пётр Ильич"}},
    };
    BatchSettings other;
    other.classFields = ClassFields();
    other.classFields.count = "70";
    other.classFields.controlOperation = ControlOperationNumber::Numbered(3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(folder_);
        Run(earlier);
        std::ofstream(folder_ / PathFromUtf8("Бобров Пётр Ильич") / "notes.txt") << "the teacher's";
        const BatchResult again = Run(c.roster, other);
        EXPECT_EQ(again.removedFolders, c.removed);
        const bool boborovStays = c.roster.find("Бобров") != std::string::npos;
        EXPECT_EQ(again.keptFolders, boborovStays ? std::vector<std::string>{} : c.kept);
        EXPECT_TRUE(again.keyWritten);

        const fs::path fresh = folder_.string() + "_fresh";
        fs::remove_all(fresh);
        const BatchResult alone = RunClassBatch(ParseRoster(c.roster), fresh, other);
        EXPECT_EQ(again.answers.size(), alone.answers.size());
        auto expected = FolderContents(fresh);
        if (!c.kept.empty() || boborovStays) expected["Бобров Пётр Ильич/notes.txt"] = "the teacher's";
        EXPECT_EQ(FolderContents(folder_), expected);
        fs::remove_all(fresh);
    }
}

// What reaches the answer key's place when a batch cannot write it: nothing
// that disagrees with the lists, and the rows' own results in the result.
class KeyObstacle final : public BatchObserver {
public:
    explicit KeyObstacle(fs::path folder) : folder_(std::move(folder)) {}
    void StudentFinished(std::size_t, const StudentAnswer&, std::size_t, std::size_t) override {
        fs::create_directories(folder_ / "answers.json");  // a folder where the key goes
    }

private:
    fs::path folder_;
};

TEST_F(ClassBatchTest, AKeyThatCannotBeWrittenLeavesNoKeyAndTheFolderMarked) {
    Run("Заданов;Варлам;Ипатович\nSmith;John;Paul\n");
    ASSERT_TRUE(fs::exists(folder_ / "answers.csv"));
    BatchSettings other;
    other.classFields = ClassFields();
    other.classFields.count = "80";
    KeyObstacle obstacle(folder_);
    const BatchResult result =
        RunClassBatch(ParseRoster("Заданов;Варлам;Ипатович\nSmith;John;Paul\n"), folder_, other, &obstacle);
    EXPECT_EQ(result.written, 2u);
    EXPECT_FALSE(result.keyWritten);
    ASSERT_TRUE(result.keyError.has_value());
    EXPECT_EQ(*result.keyError,
              "Cannot replace file " + (folder_ / "answers.json").string() + ": " + std::strerror(EISDIR));
    // The earlier key went before any list was replaced; the new one is not there.
    EXPECT_FALSE(fs::exists(folder_ / "answers.csv"));
    EXPECT_TRUE(fs::is_directory(folder_ / "answers.json"));
    EXPECT_TRUE(fs::exists(folder_ / "answers.incomplete.json"));
    // Once the obstacle is gone, the next run makes the folder whole.
    fs::remove(folder_ / "answers.json");
    const BatchResult healed = RunClassBatch(ParseRoster("Заданов;Варлам;Ипатович\nSmith;John;Paul\n"), folder_, other);
    EXPECT_TRUE(healed.keyWritten);
    EXPECT_FALSE(fs::exists(folder_ / "answers.incomplete.json"));
    EXPECT_EQ(ReadBytes(folder_ / "answers.json"), AnswersJson({{}, healed.answers, "."}));
}

// Links planted where the batch goes, at every level: nothing outside the
// output folder is written or removed, and a student's folder that is a link
// is that row's error.
TEST_F(ClassBatchTest, NothingOutsideTheOutputFolderIsWrittenOrRemovedThroughALink) {
    const fs::path outside = fs::path(folder_) += "_outside";
    const std::string deadOwnersTemporary = ".studied.txt.4194321-5-0badcafe-7.tmp";
    struct Case {
        const char* name;
        const char* link;    // inside the output folder
        const char* target;  // inside `outside`
        bool toFolder;
        std::optional<std::string> rowError;  // for the student "Заданов Варлам Ипатович"
        std::optional<std::string> batchError;
    };
    const std::string linked = "it is a symbolic link, which is never followed";
    const Case cases[] = {
        {"the student's folder", "Заданов Варлам Ипатович", "class", true, linked, std::nullopt},
        {"a list in the student's folder", "Smith John Paul/studied.txt", "class/studied.txt", false, std::nullopt,
         std::nullopt},
        {"the answer key", "answers.json", "class/answers.json", false, std::nullopt, std::nullopt},
        {"the folder's mark", "answers.incomplete.json", "class/mark.json", false, std::nullopt, std::nullopt},
#ifdef _WIN32
        // Windows opens the link itself as the lock file, never what it points to.
        {"the lock file", ".merivo.lock", "class/lock", false, std::nullopt, std::nullopt},
#else
        {"the lock file", ".merivo.lock", "class/lock", false, std::nullopt,
         "Cannot lock folder " + Utf8Text(folder_) + ": " + std::strerror(ELOOP)},
#endif
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(folder_);
        fs::remove_all(outside);
        fs::create_directories(outside / "class");
        std::ofstream(outside / "class" / "studied.txt") << "outside";
        std::ofstream(outside / "class" / deadOwnersTemporary) << "outside, like a leftover";
        std::ofstream(outside / "class" / "answers.json") << "outside";
        std::ofstream(outside / "class" / "mark.json") << "outside";
        std::ofstream(outside / "class" / "lock") << "outside";
        const auto before = FolderContents(outside);
        fs::create_directories((folder_ / PathFromUtf8(c.link)).parent_path());
        const std::string notPlanted = testing_support::PlantSymbolicLink(outside / PathFromUtf8(c.target),
                                                                          folder_ / PathFromUtf8(c.link), c.toFolder);
        if (!notPlanted.empty()) {
            fs::remove_all(outside);
            GTEST_SKIP() << notPlanted;
        }
        try {
            const BatchResult result = Run("Заданов;Варлам;Ипатович\nSmith;John;Paul\n");
            EXPECT_FALSE(c.batchError.has_value());
            const std::string& status = result.answers[0].status;
            if (c.rowError) {
                EXPECT_EQ(status,
                          "Cannot open folder " + Utf8Text(folder_ / PathFromUtf8(c.link)) + ": " + *c.rowError);
            } else {
                EXPECT_EQ(status, "ok");
            }
            EXPECT_EQ(result.answers[1].status, "ok");
            // A link where a file goes is replaced by the file.
            if (!c.toFolder && c.link != std::string(".merivo.lock")) {
                EXPECT_FALSE(testing_support::IsSymbolicLink(folder_ / PathFromUtf8(c.link)));
            }
        } catch (const output::OutputError& error) {
            ASSERT_TRUE(c.batchError.has_value()) << error.what();
            EXPECT_EQ(error.what(), *c.batchError);
        }
        EXPECT_EQ(FolderContents(outside), before);
    }
    fs::remove_all(outside);
}

// Folder names that Windows and macOS take as one are one folder and " (2)";
// a name typed with its accents as marks is the name typed composed; a name
// that Windows-1251 cannot hold is its row's error and gets no folder.
TEST_F(ClassBatchTest, NamesThatDifferOnlyInCaseOrComposition) {
    const BatchResult result =
        Run("Ґ;А;Б\nґ;а;б\nЙ;Ё;Й\n"
            "\u0418\u0306;\u0415\u0308;\u0419\n"
            "É;Ä;Ә\n");
    std::vector<std::string> folders;
    for (const StudentAnswer& answer : result.answers) folders.push_back(answer.folder);
    EXPECT_EQ(folders, (std::vector<std::string>{"Ґ А Б", "ґ а б (2)", "Й Ё Й", "Й Ё Й (2)", ""}));
    EXPECT_EQ(result.answers[3].surname, "Й");  // composed
    EXPECT_EQ(result.answers[2].seed, result.answers[3].seed);
    EXPECT_EQ(result.answers[4].status,
              "Поле <Фамилия> содержит символ «É» (U+00C9), которого нет в кодировке Windows-1251");
    EXPECT_EQ(ReadBytes(folder_ / PathFromUtf8("Й Ё Й") / "studied.txt"),
              ReadBytes(folder_ / PathFromUtf8("Й Ё Й (2)") / "studied.txt"));
}

TEST_F(ClassBatchTest, AnOutputFolderThatCannotBeMadeIsAnError) {
    std::ofstream(folder_) << "a file";
    EXPECT_THROW(Run("А;Б;В\n"), std::runtime_error);
}

}  // namespace
}  // namespace merivo::batch
