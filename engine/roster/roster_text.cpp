#include "engine/roster/roster_text.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

#include "engine/text/utf8.h"
#include "merivo/windows1251.h"

namespace merivo {
namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

std::string Hex(unsigned char byte) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", byte);
    return text;
}

bool IsControl(unsigned char byte) {
    return (byte < 0x20 && byte != '\t' && byte != '\r' && byte != '\n') || byte == 0x7F;
}

// The line of the file (counting every line end, CR LF as one) that the byte
// at `pos` is on.
int LineOf(std::string_view bytes, std::size_t pos) {
    int line = 1;
    for (std::size_t k = 0; k < pos; ++k) {
        if (bytes[k] == '\n' || (bytes[k] == '\r' && (k + 1 >= bytes.size() || bytes[k + 1] != '\n'))) ++line;
    }
    return line;
}

void RejectUtf16(std::string_view bytes) {
    if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF")) {
        throw RosterError(
            "Файл сохранён в кодировке UTF-16; сохраните список как CSV в кодировке UTF-8 или Windows-1251");
    }
}

// Control characters and line lengths, counted in the file's own bytes.
void CheckLines(std::string_view bytes, std::string_view contents) {
    std::size_t lineStart = 0;
    int line = 1;
    for (std::size_t pos = 0; pos <= bytes.size(); ++pos) {
        const bool end = pos == bytes.size() || bytes[pos] == '\n' || bytes[pos] == '\r';
        if (!end) {
            const auto byte = static_cast<unsigned char>(bytes[pos]);
            if (IsControl(byte)) {
                throw RosterError("Файл не является текстовым: в строке " + std::to_string(line) +
                                  " встречается управляющий символ " + Hex(byte));
            }
            continue;
        }
        if (pos - lineStart > kMaxRosterLineBytes) {
            throw RosterError("Строка " + std::to_string(line) + " файла длиннее " +
                              std::to_string(kMaxRosterLineBytes / 1024) + " КБ: это не " + std::string(contents));
        }
        if (pos < bytes.size() && bytes[pos] == '\r' && pos + 1 < bytes.size() && bytes[pos + 1] == '\n') ++pos;
        lineStart = pos + 1;
        ++line;
    }
}

// The position of the first byte that does not begin a well-formed UTF-8
// character, or npos when every byte does.
std::size_t FirstInvalidUtf8(std::string_view bytes) {
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        const auto character = DecodeUtf8Character(bytes, pos);
        if (!character) return pos;
        pos += character->length;
    }
    return std::string_view::npos;
}

// The file's lines as CheckLines counts them: CR LF, a lone CR or a lone LF
// ends one.
struct Line {
    int number;
    std::string_view bytes;
};

std::vector<Line> LinesOf(std::string_view bytes) {
    std::vector<Line> lines;
    std::size_t start = 0;
    int number = 1;
    for (std::size_t pos = 0; pos <= bytes.size(); ++pos) {
        if (pos < bytes.size() && bytes[pos] != '\n' && bytes[pos] != '\r') continue;
        lines.push_back({number++, bytes.substr(start, pos - start)});
        if (pos < bytes.size() && bytes[pos] == '\r' && pos + 1 < bytes.size() && bytes[pos + 1] == '\n') ++pos;
        start = pos + 1;
    }
    return lines;
}

bool IsAscii(std::string_view bytes) {
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// A file whose lines beyond ASCII are not all of one encoding: its first such
// line sets the encoding, and the first line after it in the other one is
// named. A Windows-1251 line is seldom valid UTF-8 by chance (its small
// letters, 0xE0 to 0xFF, would each have to begin a sequence).
void RejectMixedEncodings(std::string_view bytes) {
    std::optional<Line> first;
    bool firstIsUtf8 = false;
    for (const Line& line : LinesOf(bytes)) {
        if (IsAscii(line.bytes)) continue;
        const std::size_t invalid = FirstInvalidUtf8(line.bytes);
        const bool utf8 = invalid == std::string_view::npos;
        if (!first) {
            first = line;
            firstIsUtf8 = utf8;
            continue;
        }
        if (utf8 == firstIsUtf8) continue;
        const std::string numbers =
            "строка " + std::to_string(line.number) + " записана " +
            (utf8 ? "в UTF-8"
                  : "не в UTF-8 (в ней байт " + Hex(static_cast<unsigned char>(line.bytes[invalid])) + ")") +
            ", а строка " + std::to_string(first->number) + " до неё — " + (firstIsUtf8 ? "в UTF-8" : "в Windows-1251");
        throw RosterError("Строки файла записаны в разных кодировках: " + numbers +
                          "; сохраните список целиком в одной кодировке, UTF-8 или Windows-1251");
    }
}

}  // namespace

RosterText DecodeRosterBytes(std::string_view bytes, std::string_view contents) {
    RejectUtf16(bytes);
    const bool marked = bytes.starts_with(kUtf8Mark);
    if (marked) bytes.remove_prefix(kUtf8Mark.size());
    CheckLines(bytes, contents);
    const std::size_t invalid = FirstInvalidUtf8(bytes);
    if (invalid == std::string_view::npos) {
        return {std::string(bytes), marked ? RosterEncoding::Utf8WithByteOrderMark : RosterEncoding::Utf8};
    }
    if (marked) {
        throw RosterError("Файл помечен как UTF-8, но в строке " + std::to_string(LineOf(bytes, invalid)) +
                          " содержит байт " + Hex(static_cast<unsigned char>(bytes[invalid])) +
                          ", недопустимый в UTF-8");
    }
    RejectMixedEncodings(bytes);
    auto text = DecodeWindows1251(bytes);
    if (!text) {
        const std::size_t unassigned = bytes.find('\x98');
        throw RosterError("Файл не является текстом ни в UTF-8, ни в Windows-1251: в строке " +
                          std::to_string(LineOf(bytes, unassigned)) + " встречается байт 0x98");
    }
    return {std::move(*text), RosterEncoding::Windows1251};
}

}  // namespace merivo
