#include "web/list_file_bytes.h"

#include <string>

#include <gtest/gtest.h>

namespace merivo::web {
namespace {

// The page saves a list box's text as the window's "Сохранить" does.
TEST(ListFileBytes, EveryLineBreakIsCrLfAndEveryCharacterOneByteOfTheCodePage) {
    struct Case {
        const char* name;
        std::string text;
        std::string bytes;
    };
    const Case cases[] = {
        {"a run's list", "5.01\n-4.75E-5\n", "5.01\r\n-4.75E-5\r\n"},
        {"empty", "", ""},
        {"a last line without its break", "1\n2", "1\r\n2"},
        {"a CR before a break belongs to it", "1\r\n2\r\n", "1\r\n2\r\n"},
        {"a CR alone stays", "1\r2\n", "1\r2\r\n"},
        {"line and paragraph separators end lines",
         "1\xE2\x80\xA8"
         "2\xE2\x80\xA9",
         "1\r\n2\r\n"},
        {"a CR before a separator belongs to it", "1\r\xE2\x80\xA8", "1\r\n"},
        {"a Cyrillic separator is one byte", "5ж01\n",
         "5\xE6"
         "01\r\n"},
        {"beyond the code page", "€😀x\n", "\x88?x\r\n"},
        {"malformed UTF-8",
         "\xFF"
         "1\n",
         "?1\r\n"},
        {"empty lines", "\n\n", "\r\n\r\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(ListFileBytes(c.text), c.bytes) << c.name;
}

}  // namespace
}  // namespace merivo::web
