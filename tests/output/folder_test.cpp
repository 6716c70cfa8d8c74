// Folders reached without following links, and the lock that keeps a folder
// to one writer: a link where a folder goes is refused whatever it points to,
// a second lock is refused at once, and a lock goes with its holder however
// the holder ends.

#include "merivo/output/folder.h"

#ifndef _WIN32
#include <sys/wait.h>
#endif
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "merivo/output/atomic_files.h"
#include "merivo/output/folder_lock.h"
#include "support/symbolic_link.h"
#include "support/test_folder.h"

namespace merivo::output {
namespace {

using merivo::testing_support::OwnTestFolder;

namespace fs = std::filesystem;

// The tests work in the folder inside; outside stands for what links may point to and must come
// through untouched, with its one file.
class FolderTest : public testing::Test {
protected:
    void SetUp() override {
        folder_ = OwnTestFolder("merivo-folder");
        fs::remove_all(folder_);
        fs::create_directories(folder_ / "inside");
        fs::create_directories(folder_ / "outside");
        std::ofstream(folder_ / "outside" / "kept.txt") << "not ours";
    }
    void TearDown() override { fs::remove_all(folder_); }

    fs::path folder_;
};

TEST_F(FolderTest, AChildThatIsALinkIsRefused) {
    struct Case {
        const char* name;
        std::function<std::string(const fs::path&)> plant;  // why nothing was planted, if so
        const char* reason;
    };
    // The file first: it is checked also where the system makes no links.
    const Case cases[] = {
        {"a file",
         [](const fs::path& at) {
             std::ofstream(at) << "a file";
             return std::string();
         },
         "it is not a folder"},
        {"a link to a folder outside",
         [&](const fs::path& at) { return testing_support::PlantSymbolicLink(folder_ / "outside", at, true); },
         "it is a symbolic link, which is never followed"},
        {"a link to a file",
         [&](const fs::path& at) {
             return testing_support::PlantSymbolicLink(folder_ / "outside" / "kept.txt", at, false);
         },
         "it is a symbolic link, which is never followed"},
        {"a dangling link",
         [&](const fs::path& at) {
             return testing_support::PlantSymbolicLink(folder_ / "outside" / "none", at, false);
         },
         "it is a symbolic link, which is never followed"},
    };
    const Folder top = Folder::Open(folder_ / "inside");
    for (const Case& c : cases) {
        const fs::path at = folder_ / "inside" / "student";
        // Removes the entry itself; neither this nor the removal at the end of the loop follows a
        // link, so what it points to stays.
        fs::remove_all(at);
        const std::string notPlanted = c.plant(at);
        // Skipping returns from the whole test: where links cannot be made, the plain file has
        // already been checked, and the remaining cases and the final count are left out.
        if (!notPlanted.empty()) GTEST_SKIP() << notPlanted;
        // u8string gives char8_t, which does not convert to a std::string, so the UTF-8 bytes are
        // copied one by one.
        const std::u8string name = at.u8string();
        const std::string message = "Cannot open folder " + std::string(name.begin(), name.end()) + ": " + c.reason;
        // Both ways in have to refuse with the same message, the one that creates a missing folder
        // and the one that only opens an existing one.
        for (const bool create : {true, false}) {
            try {
                if (create) top.Child("student");
                else top.ExistingChild("student");
                ADD_FAILURE() << c.name << ": no failure";
            } catch (const OutputError& error) {
                EXPECT_EQ(error.what(), message) << c.name;
            }
        }
        fs::remove(at);
    }
    // Nothing outside was touched; no folder was made through a dangling link.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder_ / "outside"), fs::directory_iterator()), 1);
}

TEST_F(FolderTest, ChildrenAreMadeOnceAndEmptyOnesRemoved) {
    const Folder top = Folder::Open(folder_ / "inside");
    EXPECT_FALSE(top.ExistingChild("новая").has_value());
    EXPECT_TRUE(top.Child("новая").WasCreated());
    EXPECT_FALSE(top.Child("новая").WasCreated());
    EXPECT_EQ(top.Entry("новая"), FolderEntry::Folder);
    {
        AtomicFileGroup files;
        // The Folder given to the group is a temporary that is gone after this statement, so the
        // group has to manage its commit without it.
        files.Add(*top.ExistingChild("новая"), "a.txt").Write("a");
        files.Commit();
    }
    EXPECT_FALSE(top.RemoveFolderIfEmpty("новая"));
    top.ExistingChild("новая")->RemoveFile("a.txt");
    top.ExistingChild("новая")->RemoveFile("a.txt");  // nothing there: nothing happens
    EXPECT_TRUE(top.RemoveFolderIfEmpty("новая"));
    // A folder that is already missing counts as removed, so the second call gives true as well.
    EXPECT_TRUE(top.RemoveFolderIfEmpty("новая"));
    EXPECT_EQ(top.Entry("новая"), FolderEntry::Missing);
    // A child name has to be exactly one path component: an empty name, the folder itself, its
    // parent and a nested path are refused.
    for (const char* name : {"", ".", "..", "a/b"}) EXPECT_THROW(top.Child(name), OutputError) << name;
}

TEST_F(FolderTest, ASecondLockOfTheFolderIsRefusedAtOnceAndTheFileGoesWithTheLast) {
    const Folder inside = Folder::Open(folder_ / "inside");
    {
        const FolderLock first(inside);
        EXPECT_TRUE(fs::exists(folder_ / "inside" / FolderLock::kLockFileName));
        try {
            // The second lock comes from the same process through a Folder opened anew, so the
            // refusal must work between two holders in one process and not only between processes.
            const FolderLock second(Folder::Open(folder_ / "inside"));
            ADD_FAILURE() << "a second lock";
        } catch (const FolderBusyError& error) {
            EXPECT_EQ(error.what(), "Folder " + (folder_ / "inside").string() +
                                        " is being written by another run of Merivo; try again when it has finished");
            EXPECT_EQ(error.Folder(), folder_ / "inside");
        }
        // Another folder is another lock.
        const FolderLock other(Folder::Open(folder_ / "outside"));
    }
    // The lock's destructor removes the file at the end of the block, and a new lock can then be
    // taken as if none had been there.
    EXPECT_FALSE(fs::exists(folder_ / "inside" / FolderLock::kLockFileName));
    const FolderLock again(inside);
}

#ifdef _WIN32
TEST_F(FolderTest, AKilledHoldersLockGoesWithIt) { GTEST_SKIP() << "the holder is a fork()ed child killed by SIGKILL"; }
#else
TEST_F(FolderTest, AKilledHoldersLockGoesWithIt) {
    // The child writes one byte once it holds the lock, and the parent's read waits for it;
    // without that the parent could try before there was anything to refuse.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t holder = ::fork();
    if (holder == 0) {
        // SIGKILL cannot be caught and runs no destructor, so the lock is let go by the system and
        // not by this object.
        const FolderLock lock(Folder::Open(folder_ / "inside"));
        (void)!::write(ready[1], "l", 1);
        ::pause();
        ::_exit(0);
    }
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    EXPECT_THROW(FolderLock(Folder::Open(folder_ / "inside")), FolderBusyError);
    ::kill(holder, SIGKILL);
    ::waitpid(holder, nullptr, 0);
    ::close(ready[0]);
    ::close(ready[1]);
    // Its lock file stays, unlocked: the next writer takes it, and removes it when done.
    EXPECT_TRUE(fs::exists(folder_ / "inside" / FolderLock::kLockFileName));
    { const FolderLock next(Folder::Open(folder_ / "inside")); }
    EXPECT_FALSE(fs::exists(folder_ / "inside" / FolderLock::kLockFileName));
}
#endif  // _WIN32

}  // namespace
}  // namespace merivo::output
