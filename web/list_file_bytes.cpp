#include "list_file_bytes.h"

#include <array>

#include "merivo/windows1251.h"

namespace merivo::web {
namespace {

// A line feed and the line and paragraph separators (U+2028, U+2029) in UTF-8.
constexpr std::array<std::string_view, 3> kLineBreaks = {"\n", "\xE2\x80\xA8", "\xE2\x80\xA9"};

// The length of the line break at `at`, 0 when none begins there.
std::size_t LineBreakAt(std::string_view text, std::size_t at) {
    for (const std::string_view lineBreak : kLineBreaks) {
        if (text.substr(at, lineBreak.size()) == lineBreak) return lineBreak.size();
    }
    return 0;
}

}  // namespace

std::string ListFileBytes(std::string_view boxTextUtf8) {
    std::string bytes;
    bytes.reserve(boxTextUtf8.size() + boxTextUtf8.size() / 8);
    std::size_t lineStart = 0;
    for (std::size_t at = 0; at < boxTextUtf8.size();) {
        const std::size_t breakLength = LineBreakAt(boxTextUtf8, at);
        if (breakLength == 0) {
            ++at;
            continue;
        }
        std::size_t lineEnd = at;
        // A CR before a line break is part of that break.
        if (lineEnd > lineStart && boxTextUtf8[lineEnd - 1] == '\r') --lineEnd;
        bytes += EncodeWindows1251(boxTextUtf8.substr(lineStart, lineEnd - lineStart));
        bytes += "\r\n";
        at += breakLength;
        lineStart = at;
    }
    bytes += EncodeWindows1251(boxTextUtf8.substr(lineStart));
    return bytes;
}

}  // namespace merivo::web
