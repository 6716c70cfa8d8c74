#include "merivo/line_texts.h"

#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

namespace merivo {
namespace {

std::vector<std::string> Copied(const LineTexts& lines) { return {lines.begin(), lines.end()}; }

std::string AllTexts(const LineTexts& lines) {
    std::string all;
    for (std::size_t block = 0; block < lines.BlockCount(); ++block) all += lines.BlockTexts(block);
    return all;
}

TEST(LineTexts, EachLineKeepsItsOwnBytesWhateverTheyAre) {
    const std::vector<std::vector<std::string>> cases = {
        {},
        {""},
        {"", "", ""},
        {"80.6123199462891", "-4.75E-5", "1,5"},
        {"a line\nwith a break", "\r\n", std::string("\0zero", 5)},
        {"Иванов", "5ж5", ""},
    };
    for (const auto& expected : cases) {
        LineTexts appended;
        LineTexts written;
        std::string all;
        for (const std::string& line : expected) {
            appended.Append(line);
            written.Buffer() += line;
            written.EndLine();
            all += line;
        }
        ASSERT_EQ(appended.Size(), expected.size());
        EXPECT_EQ(appended.Empty(), expected.empty());
        for (std::size_t k = 0; k < expected.size(); ++k) EXPECT_EQ(appended[k], expected[k]) << k;
        EXPECT_EQ(Copied(appended), expected);
        EXPECT_EQ(AllTexts(appended), all);
        EXPECT_EQ(written, appended);
    }
}

TEST(LineTexts, ListsAreEqualOnlyWithTheSameLinesNotJustTheSameBytes) {
    EXPECT_EQ((LineTexts{"ab", "c"}), (LineTexts{"ab", "c"}));
    EXPECT_NE((LineTexts{"ab", "c"}), (LineTexts{"a", "bc"}));
    EXPECT_NE((LineTexts{"", "x"}), (LineTexts{"x", ""}));
    EXPECT_NE((LineTexts{"x"}), (LineTexts{"x", ""}));
    EXPECT_NE(LineTexts{}, (LineTexts{""}));
}

TEST(LineTexts, AListAppendedAfterAnotherKeepsItsLines) {
    LineTexts list{"1", "22"};
    list.Append(LineTexts{"333", "", "4"});
    EXPECT_EQ(list, (LineTexts{"1", "22", "333", "", "4"}));
    list.Append(LineTexts{});
    EXPECT_EQ(list.Size(), 5u);
    LineTexts empty;
    empty.Append(list);
    EXPECT_EQ(empty, list);
    list.Clear();
    EXPECT_TRUE(list.Empty());
    EXPECT_EQ(AllTexts(list), "");
    list.Append("again");
    EXPECT_EQ(Copied(list), std::vector<std::string>{"again"});
}

// Lists of several blocks, however they were made: line by line, written
// into the buffer, appended to a list that ends within a block, and blocks
// taken whole from another list.
TEST(LineTexts, ListsOfSeveralBlocksKeepEveryLineWhicheverWayTheyAreMade) {
    constexpr std::size_t kBlock = LineTexts::kBlockLines;
    std::vector<std::string> expected;
    for (std::size_t k = 0; k < 3 * kBlock + 17; ++k) expected.push_back(k % 5 == 0 ? "" : std::to_string(k * 7919));
    const auto part = [&](std::size_t first, std::size_t end) {
        LineTexts lines;
        for (std::size_t k = first; k < end; ++k) lines.Append(expected[k]);
        return lines;
    };

    LineTexts byLine = part(0, expected.size());
    LineTexts written;
    for (const std::string& line : expected) {
        written.Buffer() += line;
        written.EndLine();
    }
    LineTexts copied = part(0, 5);  // ends within a block: what follows is copied
    copied.Append(part(5, kBlock + 3));
    copied.Append(part(kBlock + 3, expected.size()));
    LineTexts taken = part(0, kBlock);  // ends on a block: the blocks are taken
    taken.Append(part(kBlock, 3 * kBlock));
    taken.Append(part(3 * kBlock, expected.size()));
    LineTexts takenIntoPartial = part(0, 9);
    takenIntoPartial.Append(part(9, expected.size()));

    for (const LineTexts* lines : {&byLine, &written, &copied, &taken, &takenIntoPartial}) {
        ASSERT_EQ(lines->Size(), expected.size());
        EXPECT_EQ(Copied(*lines), expected);
        EXPECT_EQ(lines->BlockCount(), 4u);
        EXPECT_TRUE(*lines == byLine);
    }
    std::string all;
    for (const std::string& line : expected) all += line;
    EXPECT_EQ(AllTexts(taken), all);
    EXPECT_EQ(taken[kBlock], expected[kBlock]);
    EXPECT_EQ(taken[3 * kBlock + 16], expected.back());
}

}  // namespace
}  // namespace merivo
