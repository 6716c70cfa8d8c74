#include "engine/roster/delimited_text.h"

#include <gtest/gtest.h>

#include "merivo/roster.h"

namespace merivo {
namespace {

TEST(DetectSeparator, CountsOnlyOutsideQuotesInTheFirstLineThatIsNotBlank) {
    struct Case {
        const char* text;
        char separator;
    };
    const Case cases[] = {
        {"a;b;c", ';'},
        {"a,b,c", ','},
        {"a\tb\tc", '\t'},
        {"\"a;b;c\",d", ','},       // the quoted ones are a cell's
        {"\"a\nb;c;d\",e,f", ','},  // a quoted line break keeps the line going
        {" \t\n\r\na,b;c\n", ';'},  // blank lines first; a tie goes to ';'
        {"a\tb,c", '\t'},           // tab before comma on a tie
        {"a,b\nc;d;e;f", ','},      // the first line decides
        {"abc", ';'},               // nothing found
        {"", ';'},
    };
    for (const Case& c : cases) EXPECT_EQ(DetectSeparator(c.text), c.separator) << c.text;
}

TEST(SplitRecords, KeepsEmptyCellsAndCountsRowsByRecord) {
    const auto records = SplitRecords("a;;\"b\nc\"\n\n;x", ';');
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].rowNumber, 1);
    EXPECT_EQ(records[0].cells, (std::vector<std::string>{"a", "", "b\nc"}));
    EXPECT_EQ(records[1].rowNumber, 2);
    EXPECT_EQ(records[1].cells, std::vector<std::string>{""});
    EXPECT_TRUE(IsBlankRecord(records[1]));
    EXPECT_EQ(records[2].rowNumber, 3);
    EXPECT_EQ(records[2].cells, (std::vector<std::string>{"", "x"}));
}

// Text after a closing quote stays in its cell and marks the record; blanks
// before the separator, a doubled quote and a quote inside an unquoted cell
// are what spreadsheets and people write and mark nothing.
TEST(SplitRecords, MarksARecordWhoseQuotedCellGoesOnAfterItsClosingQuote) {
    struct Case {
        const char* text;
        std::vector<std::string> cells;
        bool marked;
    };
    const Case cases[] = {
        {"\"Иванов\"x;a", {"Ивановx", "a"}, true},  {"a;\"b\"\"c\"d", {"a", "b\"cd"}, true},
        {"\"a\" \"b\";c", {"a \"b\"", "c"}, true},  {"\"a\"\"\";b", {"a\"", "b"}, false},
        {"\"Иванов\" ;a", {"Иванов ", "a"}, false}, {"\"Иванов\"\t;a", {"Иванов\t", "a"}, false},
        {"Ко\"нец;a", {"Ко\"нец", "a"}, false},     {"\"a\";\"b\"", {"a", "b"}, false},
    };
    for (const Case& c : cases) {
        const auto records = SplitRecords(c.text, ';');
        ASSERT_EQ(records.size(), 1u) << c.text;
        EXPECT_EQ(records[0].cells, c.cells) << c.text;
        EXPECT_EQ(records[0].textAfterClosingQuote, c.marked) << c.text;
    }
    // Only the record that holds such a cell is marked.
    const auto records = SplitRecords("\"a\"x;b\n\"c\";d\n", ';');
    ASSERT_EQ(records.size(), 2u);
    EXPECT_TRUE(records[0].textAfterClosingQuote);
    EXPECT_FALSE(records[1].textAfterClosingQuote);
}

TEST(SplitRecords, QuoteClosedAtTheVeryEnd) {
    const auto records = SplitRecords("\"a\"\"\"", ',');
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].cells, std::vector<std::string>{"a\""});
    EXPECT_THROW(SplitRecords("\"a\"\"", ','), RosterError);
}

}  // namespace
}  // namespace merivo
