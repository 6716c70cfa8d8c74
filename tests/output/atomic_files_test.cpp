// Files written whole or not at all: a group commits every file or leaves
// every target as it was, and leaves no temporary file behind, whether it
// fails, is abandoned or is ended by a signal (those in a child process).

#include "merivo/output/atomic_files.h"

#ifndef _WIN32
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#endif
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "merivo/output/folder.h"
#include "merivo/output/signal_stop.h"
#include "output/output_platform.h"
#include "support/test_folder.h"

namespace merivo::output {
namespace {

using merivo::testing_support::OwnTestFolder;

namespace fs = std::filesystem;

// Every entry of the folder with its content (a folder's as "<folder>").
std::map<std::string, std::string> Contents(const fs::path& folder) {
    std::map<std::string, std::string> contents;
    // Hidden names are listed too, so a temporary file left behind shows up as an extra entry and
    // breaks the comparison. The listing does not go into subfolders.
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.is_directory()) {
            contents[entry.path().filename().string()] = "<folder>";
            continue;
        }
        std::ifstream in(entry.path(), std::ios::binary);
        contents[entry.path().filename().string()] = {std::istreambuf_iterator<char>(in), {}};
    }
    return contents;
}

void Put(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

class AtomicFileGroupTest : public testing::Test {
protected:
    void SetUp() override {
        folder_ = OwnTestFolder("merivo-atomic");
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        Put(folder_ / "a.txt", "old a\r\n");
        Put(folder_ / "b.txt", "old b\r\n");
    }
    void TearDown() override { fs::remove_all(folder_); }

    const std::map<std::string, std::string> old_ = {{"a.txt", "old a\r\n"}, {"b.txt", "old b\r\n"}};
    fs::path folder_;
};

TEST_F(AtomicFileGroupTest, CommitReplacesEveryTargetWithExactlyItsBytes) {
    // Small writes, and one larger than the file's buffer.
    const std::string large(300000, 'x');
    {
        AtomicFileGroup files;
        auto& a = files.Add(folder_ / "a.txt");
        for (int k = 0; k < 1000; ++k) a.Write(std::to_string(k) + "\r\n");
        auto& b = files.Add(folder_ / "b.txt");
        // The short piece may still wait in the buffer when the large one arrives; the expected
        // content demands that the pieces reach the file in the order they were written.
        b.Write("head");
        b.Write(large);
        b.Write("tail");
        auto& c = files.Add(folder_ / "c.txt");  // a new file
        // Nothing is written, yet the commit still has to create the file, with no bytes in it.
        c.Write("");
        files.Commit();
    }
    std::string expectedA;
    for (int k = 0; k < 1000; ++k) expectedA += std::to_string(k) + "\r\n";
    const std::map<std::string, std::string> expected = {
        {"a.txt", expectedA}, {"b.txt", "head" + large + "tail"}, {"c.txt", ""}};
    EXPECT_EQ(Contents(folder_), expected);
}

#ifdef _WIN32
TEST_F(AtomicFileGroupTest, NewFilesTakeTheirPermissionsFromTheUmask) {
    GTEST_SKIP() << "Windows has no umask: a new file takes the access rules of its folder";
}
#else
TEST_F(AtomicFileGroupTest, NewFilesTakeTheirPermissionsFromTheUmask) {
    // The mask takes write from the group and everything from others: 0666 without 027 is 0640. It
    // belongs to the whole process, so the old one goes back right after the commit, before a
    // failed check can leave the test.
    const mode_t saved = ::umask(027);
    {
        AtomicFileGroup files;
        files.Add(folder_ / "a.txt").Write("new");
        files.Commit();
    }
    ::umask(saved);
    struct stat status {};
    ASSERT_EQ(::stat((folder_ / "a.txt").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0640u);
}
#endif  // _WIN32

TEST_F(AtomicFileGroupTest, AGroupThatIsNotCommittedLeavesEveryTargetAsItWas) {
    // Each entry leaves the group at a different stage, and none commits, so the clean-up is the
    // work of the group's destructor.
    const std::function<void(AtomicFileGroup&)> abandoned[] = {
        [](AtomicFileGroup&) {},
        [this](AtomicFileGroup& files) { files.Add(folder_ / "a.txt"); },
        [this](AtomicFileGroup& files) {
            files.Add(folder_ / "a.txt").Write(std::string(200000, 'n'));
            files.Add(folder_ / "b.txt").Write("new b");
        },
        // The second file cannot even be created: the first one's temporary
        // file goes as well.
        [this](AtomicFileGroup& files) {
            files.Add(folder_ / "a.txt").Write("new a");
            // EXPECT_THROW catches the failure, so the group lives on with its first file until
            // the caller's block ends.
            EXPECT_THROW(files.Add(folder_ / "missing" / "b.txt"), OutputError);
        },
    };
    for (const auto& use : abandoned) {
        {
            AtomicFileGroup files;
            use(files);
        }
        EXPECT_EQ(Contents(folder_), old_);
    }
}

TEST_F(AtomicFileGroupTest, FailuresNameTheFileAndTheSystemsReason) {
    struct Case {
        const char* name;
        fs::path target;
        std::string message;
    };
    fs::create_directories(folder_ / "b-folder");
    const Case cases[] = {
        {"missing folder", folder_ / "missing" / "a.txt",
         "Cannot create file " + (folder_ / "missing" / "a.txt").string() + ": " + std::strerror(ENOENT)},
        {"a folder at the target", folder_ / "b-folder",
         "Cannot replace file " + (folder_ / "b-folder").string() + ": " + std::strerror(EISDIR)},
    };
    for (const Case& c : cases) {
        try {
            // The group lives inside the try block, so unwinding has destroyed it by the time the
            // folder is compared. The target a.txt is added first and is valid: its replacement
            // must not happen when the next one fails.
            AtomicFileGroup files;
            files.Add(folder_ / "a.txt").Write("new a");
            files.Add(c.target).Write("new");
            files.Commit();
            ADD_FAILURE() << c.name << ": no failure";
        } catch (const OutputError& error) {
            EXPECT_EQ(error.what(), c.message) << c.name;
        }
        // Nothing was replaced, not even the file before the failing one.
        auto expected = old_;
        expected["b-folder"] = "<folder>";
        EXPECT_EQ(Contents(folder_), expected) << c.name;
    }
}

// The temporary names of a target, as a process with that number and start
// time names them.
std::string TemporaryNameOf(const std::string& target, std::uint64_t process, std::uint64_t start) {
    // For a.txt, process 4194321 and start 5 this gives .a.txt.4194321-5-0badcafe-7.tmp: a hidden
    // name with the target, the owner's number and start, eight hexadecimal digits and a count.
    return "." + target + "." + std::to_string(process) + "-" + std::to_string(start) + "-0badcafe-7.tmp";
}

#ifdef _WIN32
constexpr std::uint64_t kNoSuchProcess = 0xFFFFFFF0u;  // Windows numbers its processes by fours
#else
constexpr std::uint64_t kNoSuchProcess = 4194304 + 17;  // beyond Linux's largest process number
#endif

TEST_F(AtomicFileGroupTest, OnlyTheTemporaryFilesOfProcessesThatNoLongerRunAreRemoved) {
    // A group of this process, which still runs: its file stays.
    AtomicFileGroup live;
    live.Add(folder_ / "a.txt").Write("half");
    std::string liveName;
    for (const auto& [name, bytes] : Contents(folder_)) {
        if (name.starts_with(".a.txt.")) liveName = name;
    }
    ASSERT_FALSE(liveName.empty());
    const platform::ProcessIdentity self = platform::ThisProcess();
    struct Case {
        std::string name;
        bool removed;
        const char* why;
    };
    // A name is removed only if it has the full form, belongs to this target and its owner is
    // gone. The second case depends on the start time: the same process number with another start
    // means an earlier process, but where this process's start is given as 0, the number alone
    // proves nothing and the file is expected to stay.
    const Case cases[] = {
        {TemporaryNameOf("a.txt", kNoSuchProcess, 5), true, "its process is gone"},
        {TemporaryNameOf("a.txt", self.id, self.start + 1), self.start != 0,
         "this process's number, but another start: an earlier process that had the number"},
        {TemporaryNameOf("a.txt", self.id, self.start), false, "this process's own"},
        {TemporaryNameOf("b.txt", kNoSuchProcess, 5), false, "another target's"},
        {".a.txt.0123456789abcdef-7.tmp", false, "an older program's name, which names no owner"},
        {".a.txt." + std::to_string(kNoSuchProcess) + "-5-0badcafx-7.tmp", false, "not hexadecimal"},
        {".a.txt." + std::to_string(kNoSuchProcess) + "-5-0badcafe-.tmp", false, "no count"},
        {".a.txt.backup", false, "the user's"},
    };
    // Each planted file holds its own reason, so a failed comparison prints why the file should
    // have stayed or gone.
    for (const Case& c : cases) Put(folder_ / c.name, c.why);

    RemoveLeftoverTemporaryFiles(folder_ / "a.txt");
    auto expected = old_;
    // The four bytes written to the live group are still in its buffer, so its temporary file is
    // there but empty.
    expected[liveName] = "";
    for (const Case& c : cases) {
        if (!c.removed) expected[c.name] = c.why;
    }
    EXPECT_EQ(Contents(folder_), expected);
    RemoveLeftoverTemporaryFiles(folder_ / "missing" / "a.txt");  // a folder that is not there: nothing happens
}

TEST(OpenOrCreate, CreatesMissingFoldersAndNamesTheOneItCannotCreate) {
    const fs::path base = fs::temp_directory_path() / ("merivo-folders-" + std::to_string(::getpid()));
    fs::remove_all(base);
    EXPECT_TRUE(Folder::OpenOrCreate(base / "x" / "y").WasCreated());
    EXPECT_TRUE(fs::is_directory(base / "x" / "y"));
    EXPECT_FALSE(Folder::OpenOrCreate(base / "x" / "y").WasCreated());  // already there
    Put(base / "file", "");
    try {
        Folder::OpenOrCreate(base / "file" / "z");
        ADD_FAILURE() << "no failure";
    } catch (const OutputError& error) {
        EXPECT_EQ(std::string(error.what()).rfind("Cannot create folder " + (base / "file" / "z").string() + ": ", 0),
                  0u)
            << error.what();
    }
    fs::remove_all(base);
}

// --- Signals, in a child process. ---

#ifdef _WIN32
TEST(Signals, LeftOutOnWindows) {
    GTEST_SKIP() << "these tests raise POSIX signals in fork()ed children; on Windows the temporary files are removed "
                    "by a console control handler, which needs a console and a second process to check";
}
#else
struct ChildEnd {
    bool bySignal;
    int number;  // the signal or the exit code
};

// Runs the body in a forked copy of the test process. A failed expectation in there does not reach
// the parent, so bodies report through their exit code: 0 for a body that returned, 3 or 4 for a
// point that should not be reached. Leaving by _exit keeps the child from running the test
// program's exit handlers and from flushing output buffers it inherited.
ChildEnd RunInChild(const std::function<void()>& body) {
    const pid_t child = ::fork();
    if (child == 0) {
        body();
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // An exit code that imitates a signal is not accepted as one: bySignal is true only if the
    // signal itself ended the child.
    if (WIFSIGNALED(status)) return {true, WTERMSIG(status)};
    return {false, WEXITSTATUS(status)};
}

class SignalTest : public AtomicFileGroupTest, public testing::WithParamInterface<int> {};

TEST_P(SignalTest, RemovesTheTemporaryFilesAndEndsTheProcessWithTheSignalsStatus) {
    const int signal = GetParam();
    const ChildEnd end = RunInChild([&] {
        AtomicFileGroup files;
        files.Add(folder_ / "a.txt").Write(std::string(200000, 'n'));
        files.Add(folder_ / "b.txt").Write("new b");
        // Neither a fatal signal nor _exit runs destructors, so the temporary files can only go
        // through what is done on the signal, not through the group's own clean-up.
        std::raise(signal);
        ::_exit(3);  // the signal did not end the process
    });
    EXPECT_TRUE(end.bySignal) << "exit code " << end.number;
    EXPECT_EQ(end.number, signal);
    EXPECT_EQ(Contents(folder_), old_);
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalTest, testing::Values(SIGINT, SIGTERM, SIGHUP),
                         [](const auto& info) { return std::string(sigabbrev_np(info.param)); });

TEST_F(AtomicFileGroupTest, ASignalTheProcessIgnoresStaysIgnored) {
    const ChildEnd end = RunInChild([&] {
        ::signal(SIGHUP, SIG_IGN);  // as nohup leaves it
        // The signal is ignored before the group is made, and setting up the group must not put a
        // handler in place of that. The raise then does nothing, the commit goes through and the
        // body returns, hence exit code 0.
        AtomicFileGroup files;
        files.Add(folder_ / "a.txt").Write("new a");
        std::raise(SIGHUP);
        files.Commit();
    });
    EXPECT_FALSE(end.bySignal);
    EXPECT_EQ(end.number, 0);
    EXPECT_EQ(Contents(folder_), (std::map<std::string, std::string>{{"a.txt", "new a"}, {"b.txt", "old b\r\n"}}));
}

// Under a stop scope the first signal asks to stop: the work goes on, winds
// down as after a failure, and the process ends with the signal afterwards; a
// second signal ends it at once, its temporary files removed.
TEST_F(AtomicFileGroupTest, AStopScopeTakesTheFirstSignalAsARequestToStop) {
    struct Case {
        const char* name;
        std::vector<int> signals;
        int ending;
    };
    // With SIGINT alone the group winds down and the process ends by SIGINT. With SIGTERM after
    // it, the second raise ends the process on the spot, so the status is SIGTERM's although
    // SIGINT asked first.
    const Case cases[] = {{"one signal", {SIGINT}, SIGINT}, {"a second one", {SIGINT, SIGTERM}, SIGTERM}};
    for (const Case& c : cases) {
        const ChildEnd end = RunInChild([&] {
            const SignalStopScope scope;
            {
                // This block makes the uncommitted group remove its temporary files before
                // EndIfStoppedBySignal ends the process, which would skip the destructor.
                AtomicFileGroup files;
                files.Add(folder_ / "a.txt").Write(std::string(200000, 'n'));
                for (const int signal : c.signals) std::raise(signal);
                if (!SignalStopScope::Requested() || SignalStopScope::Signal() != SIGINT) ::_exit(4);
            }
            EndIfStoppedBySignal();
            ::_exit(3);  // not reached: the stop's signal ends the process
        });
        EXPECT_TRUE(end.bySignal) << c.name << ": exit code " << end.number;
        EXPECT_EQ(end.number, c.ending) << c.name;
        EXPECT_EQ(Contents(folder_), old_) << c.name;
    }
}

TEST(DeferredSignals, HoldASignalBackUntilTheLastSectionEnds) {
    // The pipe tells the parent how far the child got before the signal ended it: a is written
    // inside both sections, b after the inner one has ended, and c only if the end of the outer
    // one let the signals pass without effect.
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    const ChildEnd end = RunInChild([&] {
        platform::PrepareProcessForOutput();
        {
            const platform::DeferredSignals outer;
            {
                const platform::DeferredSignals inner;
                std::raise(SIGTERM);
                std::raise(SIGINT);  // the first one that waited wins
                (void)!::write(pipeEnds[1], "a", 1);
            }
            (void)!::write(pipeEnds[1], "b", 1);
        }
        (void)!::write(pipeEnds[1], "c", 1);
        ::_exit(3);
    });
    ::close(pipeEnds[1]);
    // The parent has closed its own writing end and the child is gone, so the loop stops at end of
    // file; otherwise the last read would wait for ever. The bytes the child wrote stay in the
    // pipe until they are read.
    std::string seen;
    char byte = 0;
    while (::read(pipeEnds[0], &byte, 1) == 1) seen += byte;
    ::close(pipeEnds[0]);
    EXPECT_EQ(seen, "ab");
    EXPECT_TRUE(end.bySignal);
    EXPECT_EQ(end.number, SIGTERM);
}
#endif  // _WIN32

}  // namespace
}  // namespace merivo::output
