#include "merivo/batch/saved_list.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "support/file_bytes.h"

namespace merivo::batch {
namespace {

namespace fs = std::filesystem;
using merivo::testing_support::ReadBytes;

TEST(WriteSavedLists, EachLineInWindows1251WithCrLfAndNothingElse) {
    const fs::path folder =
        fs::temp_directory_path() / ("merivo_saved_list_test_" + std::to_string(::getpid())) / "новая папка";
    fs::remove_all(folder.parent_path());
    RunRecord record;
    record.studied = {"5,01", "-4.75E-5", ""};
    record.settled = {"5ж5"};  // a separator from the code page's upper half is one byte
    WriteSavedLists(folder, record);
    EXPECT_EQ(ReadBytes(folder / "studied.txt"), "5,01\r\n-4.75E-5\r\n\r\n");
    EXPECT_EQ(ReadBytes(folder / "settled.txt"),
              "5\xE6"
              "5\r\n");
    // Lists longer than a piece of the writing, ASCII and not.
    RunRecord large;
    std::string studiedBytes, settledBytes;
    for (int k = 0; k < 20000; ++k) {
        large.studied.Append(std::to_string(k) + ".5");
        studiedBytes += std::to_string(k) + ".5\r\n";
        large.settled.Append(std::to_string(k) + "ж5");
        settledBytes += std::to_string(k) + "\xE6" + "5\r\n";
    }
    WriteSavedLists(folder, large);
    EXPECT_EQ(ReadBytes(folder / "studied.txt"), studiedBytes);
    EXPECT_EQ(ReadBytes(folder / "settled.txt"), settledBytes);
    // An empty list is an empty file; the files are replaced as wholes.
    WriteSavedLists(folder, RunRecord{});
    EXPECT_EQ(fs::file_size(folder / "studied.txt"), 0u);
    EXPECT_EQ(fs::file_size(folder / "settled.txt"), 0u);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 2);
    fs::remove_all(folder.parent_path());
}

}  // namespace
}  // namespace merivo::batch
