// The output folder as several runs and faults leave it, each run a child
// process: two writers at once, a kill while the answer key is written, a
// signal during a class's batch, a key that does not fit, a chart that cannot
// be written, the question before an earlier class's tasks are replaced, and
// a memory limit that one student fits. Afterwards the folder holds one whole
// run, or lists and no key that disagrees with them.

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "child_process.h"
#include "command_line_runner.h"
#include "folder_tree.h"
#include "folder_watch.h"
#include "small_disk.h"
#include "support/address_space_limits.h"
#include "support/test_folder.h"

namespace merivo::cli {
namespace {

namespace fs = std::filesystem;
using merivo::testing_support::OwnTestFolder;
using testing::HasSubstr;
using testing_support::Child;
using testing_support::ChildEnd;
using testing_support::CliResult;
using testing_support::ReadBytes;
using testing_support::RunCommandLine;
using testing_support::RunProgram;
using testing_support::Tree;
using testing_support::WriteBytes;

using Words = std::vector<std::string>;

// Surnames differ by k alone, so no two students share a folder name, and with the header on row 1
// student k is on row k + 2. The tests rebuild folder names and row numbers from this.
std::string ClassRoster(int students) {
    std::string roster = "Фамилия;Имя;Отчество\n";
    for (int k = 0; k < students; ++k) roster += "Студент" + std::to_string(k) + ";Пётр;Сергеевич\n";
    return roster;
}

// Waits (a minute at most) until the condition holds.
template <typename Condition>
bool WaitFor(Condition condition) {
    // The steady clock keeps the deadline right when the system time is changed. The condition is
    // tried before the deadline is looked at, so it runs at least once.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Counts entries that hold settled.txt while a child may still be writing. The error_code
// overloads make a folder that does not exist yet count as 0 instead of throwing, so this can be
// polled from the moment the child starts. An error midway ends the count with what was found so
// far.
std::size_t StudentsWithLists(const fs::path& folder) {
    std::size_t count = 0;
    std::error_code error;
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
        count += fs::exists(entry->path() / "settled.txt", error) ? 1 : 0;
    }
    return count;
}

// The hidden files under the folder: temporary files, a lock.
std::vector<std::string> HiddenFiles(const fs::path& folder) {
    std::vector<std::string> hidden;
    for (const auto& [path, bytes] : Tree(folder)) {
        // Only the last part of the path is tested, so a plainly named file inside a hidden folder
        // is not reported.
        if (fs::path(path).filename().string().starts_with(".")) hidden.push_back(path);
    }
    return hidden;
}

// Gives each test an emptied folder with a roster of 200 students. Batch names class.csv by its
// path, so a test that wants another class overwrites that file before it starts the program.
class OutputFolderTest : public testing::Test {
protected:
    void SetUp() override {
        folder_ = OwnTestFolder("merivo-output-folder");
        // Clears what a run that died before TearDown may have left; old output here would change
        // what the batches do.
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        WriteBytes(folder_ / "class.csv", ClassRoster(200));
    }
    void TearDown() override { fs::remove_all(folder_); }

    // The class's batch into `out` with the class's settings of `count`.
    Words Batch(const fs::path& out, int count, Words more = {}) const {
        // The order matters to callers: FreshTree replaces word 3, the value of --out, and the
        // memory test replaces the last word, the value of --jobs. The latter works only while
        // `more` is empty, because `more` is appended after it.
        Words words = {"--roster",
                       (folder_ / "class.csv").string(),
                       "--out",
                       out.string(),
                       "--nominal",
                       "5",
                       "--count",
                       std::to_string(count),
                       "--default-limits",
                       "--defects",
                       "5",
                       "--jobs",
                       "2"};
        words.insert(words.end(), more.begin(), more.end());
        return words;
    }

    // The folder a batch leaves when it runs alone into an empty one.
    std::map<std::string, std::string> FreshTree(const Words& words) const {
        const fs::path fresh = folder_ / "fresh";
        fs::remove_all(fresh);
        Words into = words;
        into[3] = fresh.string();
        const ChildEnd end = RunProgram(into);
        // An EXPECT and not an ASSERT, since ASSERT returns without a value and cannot stand in a
        // function that returns a tree. A failed run is reported and the comparison goes on with
        // whatever it left.
        EXPECT_EQ(end.number, 0) << end.err;
        return Tree(fresh);
    }

    fs::path folder_;
};

TEST_F(OutputFolderTest, OfTwoWritersAtOnceOneIsRefusedAndTheFolderHoldsOneWholeRun) {
    const fs::path out = folder_ / "out";
    struct Case {
        const char* name;
        Words second;
    };
    // The first case carries --replace, so its refusal cannot come from the question about an
    // earlier class's tasks. The second shows that a single run respects the folder's lock as a
    // batch does.
    const Case cases[] = {
        {"another batch with other settings", Batch(out, 60, {"--operation", "3", "--replace"})},
        {"a single run",
         {"--surname", "a", "--first-name", "b", "--patronymic", "c", "--nominal", "5", "--count", "50",
          "--default-limits", "--out", out.string()}},
    };
    // The first run must still hold the folder when the second arrives, hence 5000 measurements
    // for each of 200 students.
    const Words first = Batch(out, 5000);
    const auto whole = FreshTree(first);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The first run has no --replace, so the folder from the previous case must go or the run
        // would be refused.
        fs::remove_all(out);
        Child writer({first, "/dev/null", std::nullopt, std::nullopt});
        // The second starts once the first holds the folder.
        ASSERT_TRUE(WaitFor([&] { return fs::exists(out / ".merivo.lock"); }));
        const ChildEnd refused = RunProgram(c.second);
        // The first run is waited for before anything is checked, so the tree below is read when
        // no process is writing to it.
        const ChildEnd written = writer.Wait();
        EXPECT_EQ(refused.number, 1);
        EXPECT_EQ(refused.err, "merivo-cli: Folder " + out.string() +
                                   " is being written by another run of Merivo; try again when it has finished\n");
        EXPECT_EQ(written.number, 0) << written.err;
        // Compared inside EXPECT_TRUE because EXPECT_EQ would print both trees with all their
        // bytes on a failure.
        EXPECT_TRUE(Tree(out) == whole) << "the folder is not the first run's alone";
    }
}

TEST_F(OutputFolderTest, AKillWhileTheKeyIsWrittenLeavesNoKeyThatDisagreesWithTheLists) {
    const fs::path out = folder_ / "out";
    ASSERT_EQ(RunProgram(Batch(out, 60)).number, 0);
    // Count and operation both differ from the first run, so a list or key left over from it does
    // not pass for the re-run's.
    const Words rerun = Batch(out, 80, {"--operation", "2", "--replace"});
    const auto whole = FreshTree(rerun);

    // The watch is set before the child starts; set later, it could miss the key's temporary file,
    // which exists only briefly.
    const testing_support::FolderWatch watch(out);
    ASSERT_TRUE(watch.Watching());
    Child writer({rerun, "/dev/null", std::nullopt, std::nullopt});
    // The signal is sent only if the temporary key was seen. The child is then waited for in
    // either case, so that it is collected before an ASSERT can leave the test.
    const bool killed = watch.WaitForEntry(".answers.csv.") && ::kill(writer.Pid(), SIGKILL) == 0;
    const ChildEnd end = writer.Wait();
    ASSERT_TRUE(killed) << "the key was never begun: " << end.err;
    // kill() also succeeds on a child that has ended but has not been waited for, so `killed`
    // alone does not prove that the run was cut short.
    ASSERT_TRUE(end.bySignal);

    // Every student's lists are the re-run's; the earlier key is gone, and a
    // key that made it to its place is the re-run's own.
    const auto after = Tree(out);
    for (const auto& [path, bytes] : whole) {
        if (path.starts_with("answers.")) continue;
        EXPECT_TRUE(after.count(path) && after.at(path) == bytes) << path;
    }
    // The kill races with the writer: by then neither key file, one or both may be in place. Each
    // that is there must be the re-run's.
    for (const char* key : {"answers.csv", "answers.json"}) {
        if (after.count(key)) {
            EXPECT_EQ(after.at(key), whole.at(key)) << key;
        }
    }
    // As long as the JSON key is absent, the mark must be there to say that the folder is not
    // whole, even if the CSV key has already arrived.
    if (!after.count("answers.json")) {
        EXPECT_TRUE(after.count("answers.incomplete.json"));
    }

    // The same command must recover from the kill. Tree includes hidden files, so a leftover
    // temporary file, lock or mark would make the trees differ.
    ASSERT_EQ(RunProgram(rerun).number, 0);
    EXPECT_TRUE(Tree(out) == whole);
}

// The parameter is the signal number sent to the batch.
class SignalDuringBatchTest : public OutputFolderTest, public testing::WithParamInterface<int> {};

TEST_P(SignalDuringBatchTest, StopsAtTheNextStudentNamesTheWrittenAndEndsWithTheSignal) {
    const int signal = GetParam();
    const fs::path out = folder_ / "out";
    const fs::path report = folder_ / "report.txt";
    Child writer({Batch(out, 5000), report.string(), std::nullopt, std::nullopt});
    // Twenty finished students show that the batch is under way; the upper bound checked below
    // shows that it had not finished.
    ASSERT_TRUE(WaitFor([&] { return StudentsWithLists(out) >= 20; }));
    ::kill(writer.Pid(), signal);
    const ChildEnd end = writer.Wait();
    EXPECT_TRUE(end.bySignal) << "exit code " << end.number << ": " << end.err;
    // For a child ended by a signal, `number` is the signal and not an exit code. The program must
    // therefore die of the signal itself, not turn it into an ordinary exit.
    EXPECT_EQ(end.number, signal);

    const std::string summary = ReadBytes(report);
    // On a failure the trace shows the summary from its last mention of the key, or the whole
    // summary if there is none, since substr would throw on npos.
    SCOPED_TRACE(
        summary.substr(summary.rfind("Ключ ответов") == std::string::npos ? 0 : summary.rfind("Ключ ответов")));
    EXPECT_THAT(summary, HasSubstr(std::string("Ключ ответов не записан: создание заданий прервано сигналом ") +
                                   (signal == SIGINT    ? "SIGINT"
                                    : signal == SIGTERM ? "SIGTERM"
                                                        : "SIGHUP") +
                                   "\n"));
    const std::size_t written = StudentsWithLists(out);
    EXPECT_GE(written, 20u);
    EXPECT_LT(written, 200u);
    // The rows whose lists are in place (student k is on row k + 2), runs of
    // neighbours as "from–to": two students computed at once, so a later
    // one may be done while an earlier one was stopped.
    std::string rows;
    // The loop has no step of its own because each branch moves k. If students 0, 1, 2 and 5 have
    // lists, the first run gives "2–4", students 3 and 4 are passed over, and 5 adds ", 7", so
    // rows is "2–4, 7".
    for (int k = 0; k < 200;) {
        if (!fs::exists(out / ("Студент" + std::to_string(k) + " Пётр Сергеевич") / "settled.txt")) {
            ++k;
            continue;
        }
        int last = k;
        // The bound is tested first, so a run that reaches student 199 ends there.
        while (last + 1 < 200 &&
               fs::exists(out / ("Студент" + std::to_string(last + 1) + " Пётр Сергеевич") / "settled.txt"))
            ++last;
        rows += (rows.empty() ? "" : ", ") + std::to_string(k + 2) + (last > k ? "–" + std::to_string(last + 2) : "");
        k = last + 1;
    }
    EXPECT_EQ(summary.find("Записаны строки: " + rows + "\n") != std::string::npos, true) << rows;
    EXPECT_EQ(summary.find("Записано студентов: " + std::to_string(written) + " из 200\n") != std::string::npos, true);
    const auto hidden = HiddenFiles(out);
    // front() is evaluated only when the check fails, and then the vector is not empty.
    EXPECT_TRUE(hidden.empty()) << hidden.front();
    EXPECT_FALSE(fs::exists(out / "answers.csv"));
    EXPECT_TRUE(fs::exists(out / "answers.incomplete.json"));
}

// sigabbrev_np gives the name without "SIG", so the tests end in INT, TERM and HUP. GoogleTest
// needs such suffixes to be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Signals, SignalDuringBatchTest, testing::Values(SIGINT, SIGTERM, SIGHUP),
                         [](const auto& info) { return std::string(sigabbrev_np(info.param)); });

TEST_F(OutputFolderTest, TheSummaryAndEveryRowAreThereWhenTheKeyDoesNotFit) {
    // The hundred students are on rows 2 to 101; the added row 102 has no surname and fails its
    // input check. The summary must report this failure as well as that of the key.
    WriteBytes(folder_ / "class.csv", ClassRoster(100) + ";Без;Фамилии\n");
    const fs::path out = folder_ / "out";
    const fs::path report = folder_ / "report.txt";
    // A student's lists fit a file of 16 KB, the key of 101 rows does not.
    const ChildEnd end = RunProgram(Batch(out, 100), report.string(), 16 * 1024);
    // Writing past a file-size limit raises SIGXFSZ, which ends a process by default. An exit code
    // of 1 means that the program lived on to report the error.
    EXPECT_EQ(end.number, 1) << end.err;
    const std::string summary = ReadBytes(report);
    EXPECT_THAT(summary, HasSubstr("Записано студентов: 100 из 101\n"));
    EXPECT_THAT(summary, HasSubstr("  строка 102: Поле <Фамилия> пустое\n"));
    // The expected text stops at "answers.", so it holds whichever of the key's files hits the
    // limit.
    EXPECT_THAT(summary, HasSubstr("Ключ ответов не записан: Cannot write file " + out.string() + "/answers."));
    EXPECT_THAT(summary, HasSubstr(std::string(": ") + std::strerror(EFBIG) + "\n"));
    EXPECT_THAT(summary, HasSubstr("Записаны строки: 2–101\n"));
    EXPECT_EQ(StudentsWithLists(out), 100u);
    EXPECT_FALSE(fs::exists(out / "answers.csv"));
    EXPECT_FALSE(fs::exists(out / "answers.json"));
    EXPECT_TRUE(fs::exists(out / "answers.incomplete.json"));
    EXPECT_TRUE(HiddenFiles(out).empty());
}

// A disk that fills midway: the students that did not fit are named with the
// system's reason, leave no folder behind (empty or holding a cut list), and
// there is no key.
TEST_F(OutputFolderTest, ADiskThatFillsMidwayNamesEveryStudentThatDidNotFitAndLeavesNoEmptyFolder) {
    const testing_support::SmallDisk disk(folder_ / "disk", "200k");
    if (!disk.Mounted()) GTEST_SKIP() << "a tmpfs cannot be mounted here: " << disk.Failure();
    const fs::path out = disk.Path() / "out";
    // The report lies outside the small disk, so the summary can still be written once that disk
    // is full.
    const fs::path report = folder_ / "report.txt";
    const ChildEnd end = RunProgram(Batch(out, 400), report.string());
    EXPECT_EQ(end.number, 1) << end.err;
    const std::string summary = ReadBytes(report);
    std::size_t written = 0, failed = 0;
    for (int k = 0; k < 200; ++k) {
        const fs::path student = out / ("Студент" + std::to_string(k) + " Пётр Сергеевич");
        const std::string row = "  строка " + std::to_string(k + 2) + ": ";
        // Each student must be in exactly one state: a folder with both lists and no failure row,
        // or a failure row and no folder.
        if (fs::exists(student)) {
            // A folder holds both whole lists, as a run into a roomy disk gives them.
            EXPECT_TRUE(fs::exists(student / "studied.txt") && fs::exists(student / "settled.txt")) << student;
            EXPECT_EQ(summary.find(row), std::string::npos) << row;
            ++written;
        } else {
            // The text ends at the slash because either of the two lists may be the one that did
            // not fit.
            EXPECT_NE(summary.find(row + "Cannot write file " + student.string() + "/"), std::string::npos) << row;
            ++failed;
        }
    }
    // Both counts must be above zero, or the disk did not fill midway and the loop checked only
    // one of the two states.
    EXPECT_GT(written, 0u);
    EXPECT_GT(failed, 0u);
    EXPECT_THAT(summary, HasSubstr("Записано студентов: " + std::to_string(written) + " из 200\n"));
    EXPECT_THAT(summary, HasSubstr(std::string(": ") + std::strerror(ENOSPC) + "\n"));
    EXPECT_FALSE(fs::exists(out / "answers.csv"));
    EXPECT_TRUE(HiddenFiles(out).empty());
}

#if MERIVO_CLI_DRAWS_CHARTS
TEST_F(OutputFolderTest, AChartThatCannotBeWrittenLeavesTheOldListsAndGivesTheSystemsReason) {
    const fs::path out = folder_ / "out";
    const Words single = {"--surname", "a",    "--first-name",     "b",     "--patronymic", "c", "--nominal", "5",
                          "--count",   "2000", "--default-limits", "--out", out.string()};
    ASSERT_EQ(RunProgram(single).number, 0);
    const auto old = Tree(out);
    struct Case {
        const char* name;
        fs::path chart;
        std::optional<rlim_t> fileSizeLimit;
        std::string reason;
    };
    // The two cases fail at different steps: a missing folder stops the chart file from being
    // created, while the 8 KB limit lets it be created and then stops the writing.
    const Case cases[] = {
        {"a missing folder", folder_ / "missing" / "chart.png", std::nullopt,
         "Cannot create file " + (folder_ / "missing" / "chart.png").string() + ": " + std::strerror(ENOENT)},
        {"a file-size limit", folder_ / "chart.png", 8 * 1024,
         "Cannot write file " + (folder_ / "chart.png").string() + ": " + std::strerror(EFBIG)},
    };
    for (const Case& c : cases) {
        Words words = single;
        // Word 9 is the value of --count in `single`; a change to the order of those words must be
        // followed here.
        words[9] = "3000";  // other lists, which must not replace the old ones
        words.insert(words.end(), {"--chart", c.chart.string()});
        const ChildEnd end = RunProgram(words, "/dev/null", c.fileSizeLimit);
        EXPECT_EQ(end.number, 1) << c.name;
        EXPECT_EQ(end.err, "merivo-cli: " + c.reason + "\n") << c.name;
        EXPECT_TRUE(Tree(out) == old) << c.name;
        // A chart cut off by the limit must be removed, not left half written.
        EXPECT_FALSE(fs::exists(c.chart)) << c.name;
    }
}
#endif

TEST_F(OutputFolderTest, AnEarlierClassIsReplacedOnlyWhenTheUserSaysSo) {
    const fs::path out = folder_ / "out";
    ASSERT_EQ(RunProgram(Batch(out, 60)).number, 0);
    const auto earlier = Tree(out);
    // The question has no line end, and a typed answer is not echoed into the captured error text,
    // so the next message follows it directly on the same line.
    const std::string question =
        "В папке «" + out.string() + "» уже есть задания группы. Заменить их новыми? (да/нет) ";
    struct Case {
        const char* name;
        Words more;
        std::optional<std::string> answer;  // typed at the terminal, when there is one
        int exitCode;
        std::string err;
        bool replaced;
    };
    // The exit codes tell the outcomes apart: 2 when nobody can be asked, 1 when the user declines
    // or input ends without an answer, 0 when the tasks are replaced.
    const Case cases[] = {
        {"no terminal to ask",
         {},
         std::nullopt,
         2,
         "merivo-cli: the folder " + out.string() +
             " holds the tasks of an earlier batch; --replace replaces them (the folders of its students who are "
             "not in this roster are removed), or choose another folder\n",
         false},
        {"the user says no",
         {},
         "нет\n",
         1,
         question + "merivo-cli: nothing written; the tasks in " + out.string() + " are kept\n",
         false},
        {"no answer at all",
         {},
         "",
         1,
         question + "merivo-cli: nothing written; the tasks in " + out.string() + " are kept\n",
         false},
        {"the user says yes", {}, "да\n", 0, question, true},
        {"--replace", {"--replace"}, std::nullopt, 0, "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::istringstream typed(c.answer.value_or(""));
        // A null stream stands for no terminal, while an empty one is a terminal whose input ends
        // at once. Count 70 differs from the earlier 60, so a replacement always shows in the
        // tree.
        const CliResult result = RunCommandLine(Batch(out, 70, c.more), ".", false, c.answer ? &typed : nullptr);
        EXPECT_EQ(result.exitCode, c.exitCode);
        EXPECT_EQ(result.err, c.err);
        EXPECT_EQ(Tree(out) != earlier, c.replaced);
        if (c.replaced) {
            // Puts the tasks of count 60 back, so that the next case starts from the tree in
            // `earlier`. This relies on equal settings giving equal files.
            ASSERT_EQ(RunProgram(Batch(out, 60, {"--replace"})).number, 0);
        }
    }
}

TEST_F(OutputFolderTest, AMemoryLimitThatOneStudentFitsFitsTheBatchAtAnyJobs) {
    if (!merivo::testing_support::kAddressSpaceLimitsWork)
        GTEST_SKIP() << merivo::testing_support::kNoAddressSpaceLimits;
    WriteBytes(folder_ / "class.csv", ClassRoster(6));
    const fs::path out = folder_ / "out";
    // One student of a million measurements fits 500 MB of address space;
    // six at once would not.
    const rlim_t limit = rlim_t{500} << 20;
    for (const char* jobs : {"1", "6"}) {
        // Without --replace, the second pass would be refused over the first one's tasks.
        fs::remove_all(out);
        Words words = Batch(out, 1000000);
        // Batch was called without extra words, so the last word is the value of --jobs.
        words.back() = jobs;
        const fs::path report = folder_ / "report.txt";
        // The last field is the limit on address space. With --jobs 6 the run must still write all
        // six students under it, so it cannot simply hold six students' data at once.
        const ChildEnd end = Child({words, report.string(), std::nullopt, limit}).Wait();
        EXPECT_FALSE(end.bySignal) << jobs;
        EXPECT_EQ(end.number, 0) << "--jobs " << jobs << ": " << end.err << ReadBytes(report);
        EXPECT_THAT(ReadBytes(report), HasSubstr("Записано студентов: 6 из 6\n")) << jobs;
    }
}

}  // namespace
}  // namespace merivo::cli
