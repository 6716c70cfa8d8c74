// The program under faults, each in a child process: a full disk, a limit on
// the size of files, signals while the lists are written, symbolic links and
// folders where the lists go, a full or closed standard output. After each,
// the folder holds both old lists or both new ones, never a cut one, and no
// temporary file; the exit code and the message say what happened.

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "child_process.h"
#include "folder_watch.h"
#include "small_disk.h"
#include "support/file_bytes.h"

namespace {

namespace fs = std::filesystem;
using merivo::cli::testing_support::Child;
using merivo::cli::testing_support::ChildEnd;
using merivo::cli::testing_support::ChildSetup;
using merivo::cli::testing_support::RunProgram;
using merivo::testing_support::ReadBytes;

using Contents = std::map<std::string, std::string>;

// Every entry of the folder with its content; a symbolic link as "-> target".
Contents ContentsOf(const fs::path& folder) {
    Contents contents;
    // Goes one level deep and includes hidden names, so a leftover temporary or lock file shows up
    // as an extra entry.
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        // The link test has to come first: is_directory and reading both follow links, so a link
        // would otherwise pass for its target, and a dangling one has nothing to read.
        if (entry.is_symlink()) contents[name] = "-> " + fs::read_symlink(entry.path()).string();
        else if (entry.is_directory()) contents[name] = "<folder>";
        else contents[name] = ReadBytes(entry.path());
    }
    return contents;
}

// Equal contents; a difference is shown by names and sizes, not megabytes.
testing::AssertionResult SameContents(const Contents& actual, const Contents& expected) {
    if (actual == expected) return testing::AssertionSuccess();
    const auto describe = [](const Contents& contents) {
        std::string text;
        for (const auto& [name, bytes] : contents) text += " " + name + " (" + std::to_string(bytes.size()) + " bytes)";
        return text;
    };
    // With equal numbers of entries the two descriptions may read the same, so the note says that
    // the difference can be in the bytes.
    return testing::AssertionFailure() << "the folder holds" << describe(actual) << "; expected" << describe(expected)
                                       << (actual.size() == expected.size() ? ", some with other bytes" : "");
}

// A complete set of valid arguments in which the surname and the count vary; a different surname
// tells the second run's lists from the first's. The words in more come last, such as --out with
// its folder or --json.
std::vector<std::string> Student(const std::string& surname, int count, const std::vector<std::string>& more) {
    std::vector<std::string> words = {"--surname",
                                      surname,
                                      "--first-name",
                                      "b",
                                      "--patronymic",
                                      "c",
                                      "--nominal",
                                      "5",
                                      "--count",
                                      std::to_string(count),
                                      "--default-limits",
                                      "--defects",
                                      "5"};
    words.insert(words.end(), more.begin(), more.end());
    return words;
}

// Expected messages take the system's own wording for an error number, so they do not depend on
// how one C library phrases it.
std::string Reason(int error) { return std::strerror(error); }

// A folder with the lists of a first, small run in it.
class ListFolder {
public:
    // Old() keeps what the folder held after a good run, and the fault tests compare the folder
    // with it after a failed one. EXPECT is used because GoogleTest's ASSERT macros do not work in
    // a constructor. Removing the folder is left to the test.
    explicit ListFolder(fs::path folder) : folder_(std::move(folder)) {
        fs::create_directories(folder_);
        const ChildEnd first = RunProgram(Student("first", 50, {"--out", folder_.string()}));
        EXPECT_EQ(first.number, 0) << first.err;
        old_ = ContentsOf(folder_);
        // Exactly the two lists: a successful run must leave no lock or temporary file, or the
        // later comparisons would start from a wrong picture.
        EXPECT_EQ(old_.size(), 2u);
    }

    const fs::path& Path() const { return folder_; }
    const Contents& Old() const { return old_; }
    std::string List(const char* name) const { return (folder_ / name).string(); }

private:
    fs::path folder_;
    Contents old_;
};

// Clears whatever an earlier process with the same number left under the name, but creates
// nothing. The path can therefore serve for a file too, as the report tests use it.
fs::path TestFolder(const std::string& name) {
    fs::path folder = fs::temp_directory_path() / ("merivo-faults-" + std::to_string(::getpid()) + "-" + name);
    fs::remove_all(folder);
    return folder;
}

// --- A full disk: a small tmpfs, mounted by the test. ---

// A small tmpfs of its own in the test's folder.
class SmallDisk : public merivo::cli::testing_support::SmallDisk {
public:
    explicit SmallDisk(const std::string& size)
        : merivo::cli::testing_support::SmallDisk(TestFolder("disk-" + size), size) {}
};

// size is the capacity given to the tmpfs, and failingList is the file that the error message has
// to name.
struct FullDiskCase {
    const char* name;
    const char* size;
    const char* failingList;
    friend void PrintTo(const FullDiskCase& c, std::ostream* os) { *os << c.name; }
};

class FullDiskTest : public testing::TestWithParam<FullDiskCase> {};

TEST_P(FullDiskTest, LeavesBothOldListsAndNamesTheFileThatDidNotFit) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "mounting a small tmpfs needs root; run the tests as root to check a full disk";
    const FullDiskCase& c = GetParam();
    const SmallDisk disk(c.size);
    if (!disk.Mounted()) GTEST_SKIP() << "cannot mount a tmpfs here: " << disk.Failure();
    // Declared after disk, so it is destroyed first, and placed on the disk, so the new lists
    // compete for the same small space.
    const ListFolder folder(disk.Path() / "lists");

    // Two lists of about 360 kB each.
    const ChildEnd end = RunProgram(Student("second", 20000, {"--out", folder.Path().string()}));
    EXPECT_FALSE(end.bySignal);
    EXPECT_EQ(end.number, 1);
    EXPECT_EQ(end.err, "merivo-cli: Cannot write file " + folder.List(c.failingList) + ": " + Reason(ENOSPC) + "\n");
    // On the larger disk the first new list was already written in full when the second failed,
    // and even so the old first list has to be in place.
    EXPECT_TRUE(SameContents(ContentsOf(folder.Path()), folder.Old()));
}

// A new list takes about 360 kB: 256k has no room for one, while 512k takes the first but not
// both, about 720 kB.
INSTANTIATE_TEST_SUITE_P(Disks, FullDiskTest,
                         testing::Values(FullDiskCase{"NoRoomForTheFirstList", "256k", "studied.txt"},
                                         FullDiskCase{"NoRoomForTheSecondList", "512k", "settled.txt"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FullDisk, TheReportToAFullDiskIsAnError) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "mounting a small tmpfs needs root; run the tests as root to check a full disk";
    const SmallDisk disk("64k");
    if (!disk.Mounted()) GTEST_SKIP() << "cannot mount a tmpfs here: " << disk.Failure();
    // The number printed with a failure tells the forms apart: 1 is JSON, 0 is text.
    for (const auto& format : {std::vector<std::string>{"--json"}, std::vector<std::string>{}}) {
        // The second argument is where standard output goes. At about 18 bytes a line, two lists
        // of 5000 lines come to some 180 kB, well over the 64k disk.
        const ChildEnd end = RunProgram(Student("second", 5000, format), (disk.Path() / "report").string());
        EXPECT_EQ(end.number, 1) << format.size();
        EXPECT_EQ(end.err, "merivo-cli: cannot write the report: " + Reason(ENOSPC) + "\n") << format.size();
    }
}

// --- A limit on the size of files (ulimit -f). ---

TEST(FileSizeLimit, IsAWriteErrorThatLeavesBothOldLists) {
    const ListFolder folder(TestFolder("size-limit"));
    const ChildEnd end = RunProgram(Student("second", 20000, {"--out", folder.Path().string()}), "/dev/null", 100000);
    // Passing the limit raises SIGXFSZ, which ends a process by default. The write returns EFBIG
    // to the program only when that signal is ignored or handled, so an ordinary exit is checked
    // first.
    EXPECT_FALSE(end.bySignal) << "ended by signal " << end.number;
    EXPECT_EQ(end.number, 1);
    EXPECT_EQ(end.err, "merivo-cli: Cannot write file " + folder.List("studied.txt") + ": " + Reason(EFBIG) + "\n");
    EXPECT_TRUE(SameContents(ContentsOf(folder.Path()), folder.Old()));
    fs::remove_all(folder.Path());
}

TEST(FileSizeLimit, ACutReportIsAnError) {
    const fs::path report = TestFolder("report-limit");
    const ChildEnd end = RunProgram(Student("second", 20000, {"--json"}), report.string(), 100000);
    EXPECT_FALSE(end.bySignal) << "ended by signal " << end.number;
    EXPECT_EQ(end.number, 1);
    EXPECT_EQ(end.err, "merivo-cli: cannot write the report: " + Reason(EFBIG) + "\n");
    // The report is a single file, so remove is enough where the list tests need remove_all.
    fs::remove(report);
}

// --- A signal while the lists are written. ---

class SignalDuringWriteTest : public testing::TestWithParam<int> {};

TEST_P(SignalDuringWriteTest, EndsWithTheSignalAndLeavesBothOldListsAndNoTemporaryFile) {
    const int signal = GetParam();
    const ListFolder folder(TestFolder(std::string("signal-") + sigabbrev_np(signal)));
    // The watch has to be in place before the child starts; a file made earlier would raise no
    // event and the wait would run out.
    const merivo::cli::testing_support::FolderWatch watch(folder.Path());
    ASSERT_TRUE(watch.Watching());

    // Two lists of about 18 MB each; the signal goes the moment the writing
    // begins in the folder (its lock file comes first, before the run),
    // while the first list is being written.
    Child child(
        {Student("second", 1000000, {"--out", folder.Path().string()}), "/dev/null", std::nullopt, std::nullopt});
    // The prefix fits the temporary file of the first list and not the lock file. If no such file
    // appears, && skips the kill and sent is false.
    const bool sent = watch.WaitForEntry(".studied.txt.") && ::kill(child.Pid(), signal) == 0;
    // Waits before sent is asserted, so the child is collected even when the test is about to
    // stop.
    const ChildEnd end = child.Wait();
    ASSERT_TRUE(sent) << "nothing was written in the folder: " << end.err;
    // The program has to die of the signal itself, as a shell or a parent process expects, and not
    // turn it into an exit code.
    EXPECT_TRUE(end.bySignal) << "exit code " << end.number << ": " << end.err;
    EXPECT_EQ(end.number, signal);
    EXPECT_TRUE(SameContents(ContentsOf(folder.Path()), folder.Old()));
    fs::remove_all(folder.Path());
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalDuringWriteTest, testing::Values(SIGTERM, SIGINT, SIGHUP),
                         [](const auto& info) { return std::string(sigabbrev_np(info.param)); });

// --- What already sits where the lists go. ---

TEST(ListTargets, SymbolicLinksAreReplacedNotFollowed) {
    const ListFolder folder(TestFolder("links"));
    const fs::path outside = TestFolder("links-outside");
    fs::create_directories(outside);
    std::ofstream(outside / "kept.txt") << "not a list";
    fs::remove(folder.Path() / "studied.txt");
    fs::remove(folder.Path() / "settled.txt");
    // One link leads to a file that exists and the other to none. Following them would overwrite
    // kept.txt and create missing.txt, which the checks at the end would show.
    fs::create_symlink(outside / "kept.txt", folder.Path() / "studied.txt");
    fs::create_symlink(outside / "missing.txt", folder.Path() / "settled.txt");  // a dangling link

    const ChildEnd end = RunProgram(Student("second", 60, {"--out", folder.Path().string()}));
    EXPECT_EQ(end.number, 0) << end.err;
    // The same student and count in a fresh folder give the lists to expect, since the folder's
    // name does not enter their content.
    const ChildEnd reference = RunProgram(Student("second", 60, {"--out", (outside / "reference").string()}));
    ASSERT_EQ(reference.number, 0) << reference.err;
    // ContentsOf shows a link as "-> target", so a link still in place would differ from the plain
    // list of the reference.
    EXPECT_TRUE(SameContents(ContentsOf(folder.Path()), ContentsOf(outside / "reference")));
    EXPECT_EQ(ReadBytes(outside / "kept.txt"), "not a list");
    EXPECT_FALSE(fs::exists(outside / "missing.txt"));
    fs::remove_all(folder.Path());
    fs::remove_all(outside);
}

TEST(ListTargets, AFolderWhereAListGoesIsFoundBeforeAnythingIsReplaced) {
    const ListFolder folder(TestFolder("folder-target"));
    fs::remove(folder.Path() / "settled.txt");
    fs::create_directory(folder.Path() / "settled.txt");
    // Taken after the change, because Old() still has settled.txt as a file. studied.txt could be
    // replaced without trouble, so its old content shows that both targets are looked at before
    // the first is touched.
    Contents before = ContentsOf(folder.Path());

    const ChildEnd end = RunProgram(Student("second", 60, {"--out", folder.Path().string()}));
    EXPECT_EQ(end.number, 1);
    EXPECT_EQ(end.err, "merivo-cli: Cannot replace file " + folder.List("settled.txt") + ": " + Reason(EISDIR) + "\n");
    EXPECT_TRUE(SameContents(ContentsOf(folder.Path()), before));
    fs::remove_all(folder.Path());
}

// --- Standard output that cannot take the report. ---

TEST(StandardOutput, AFullOrClosedOutputIsAnErrorInEveryForm) {
    // output is the path for standard output, and an empty one means closed. err is compared as
    // the beginning of the message, since a failed run may go on to report the lost output as
    // well.
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        std::string output;
        int exitCode;
        std::string err;
    };
    const std::string full = "merivo-cli: cannot write the report: " + Reason(ENOSPC) + "\n";
    const std::string closed = "merivo-cli: cannot write the report: " + Reason(EBADF) + "\n";
    const std::string exhausted = "merivo-cli: Пул исходных значений исчерпан";
    // Rows 3 and 6 are used by index after the loop, so a new row belongs at the end. Writes to
    // /dev/full fail with ENOSPC on Linux, which needs neither root nor a small disk.
    const Case cases[] = {
        {"json to /dev/full", Student("a", 100, {"--json"}), "/dev/full", 1, full},
        {"text to /dev/full", Student("a", 100, {}), "/dev/full", 1, full},
        {"help to /dev/full", {"--help"}, "/dev/full", 1, full},
        {"a failed run to /dev/full",
         {"--surname", "a", "--first-name", "b", "--patronymic", "c", "--nominal", "-5", "--count", "50",
          "--default-limits", "--json"},
         "/dev/full",
         1,
         exhausted},
        {"json to a closed output", Student("a", 100, {"--json"}), "", 1, closed},
        {"text to a closed output", Student("a", 100, {}), "", 1, closed},
        {"to a file", Student("a", 100, {"--json"}), TestFolder("report.json").string(), 0, ""},
    };
    for (const Case& c : cases) {
        const ChildEnd end = RunProgram(c.arguments, c.output);
        EXPECT_FALSE(end.bySignal) << c.name << ": signal " << end.number;
        EXPECT_EQ(end.number, c.exitCode) << c.name;
        EXPECT_EQ(end.err.substr(0, c.err.size()), c.err) << c.name << ": " << end.err;
    }
    // The failed run reports both its failure and the lost report.
    EXPECT_NE(RunProgram(cases[3].arguments, "/dev/full").err.find(full), std::string::npos);
    // Row 6 is the one that writes to a real file; the others leave nothing to remove.
    fs::remove(cases[6].output);
}

TEST(StandardOutput, WithItClosedTheListsStillHoldOnlyTheLists) {
    // A file opened after a closed standard output would get its number;
    // the report must not land in it.
    const fs::path closedRun = TestFolder("closed-output");
    const fs::path openRun = TestFolder("open-output");
    const ChildEnd end = RunProgram(Student("a", 100, {"--json", "--out", closedRun.string()}), "");
    // The lost report makes the exit code 1, yet the lists must be complete.
    EXPECT_EQ(end.number, 1) << end.err;
    ASSERT_EQ(RunProgram(Student("a", 100, {"--json", "--out", openRun.string()})).number, 0);
    // The run with an open output is the reference: report text that got into a list, or an extra
    // file, would make the folders differ.
    EXPECT_TRUE(SameContents(ContentsOf(closedRun), ContentsOf(openRun)));
    fs::remove_all(closedRun);
    fs::remove_all(openRun);
}

}  // namespace
