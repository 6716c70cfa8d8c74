#include "engine/roster/roster_text.h"

#include <cstdio>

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
    auto text = DecodeWindows1251(bytes);
    if (!text) {
        const std::size_t unassigned = bytes.find('\x98');
        throw RosterError("Файл не является текстом ни в UTF-8, ни в Windows-1251: в строке " +
                          std::to_string(LineOf(bytes, unassigned)) + " встречается байт 0x98");
    }
    return {std::move(*text), RosterEncoding::Windows1251};
}

}  // namespace merivo
