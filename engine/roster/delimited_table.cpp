/*
 * Takes a table file from disk to records: ReadTableFileBytes loads the raw bytes, and
 * ParseDelimitedTable decodes them, picks the separator and splits the text. NormalizedColumnName
 * then brings header cells to one spelling, so that columns can be matched by name. The functions
 * share no state, and the refusals written here are RosterErrors, worded with the TableFileWords
 * that the caller passes.
 */
#include "merivo/delimited_table.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>

#include "engine/roster/delimited_text.h"
#include "engine/roster/roster_text.h"
#include "engine/text/letter_case.h"
#include "engine/text/utf8.h"
#include "merivo/utf8_path.h"

namespace merivo {
namespace {

std::string FileError(std::string_view what, std::string_view file, const std::filesystem::path& path, int error) {
    return std::string(what) + " " + std::string(file) + " " + Utf8Text(path) + ": " + std::strerror(error);
}

}  // namespace

DelimitedTable ParseDelimitedTable(std::string_view bytes, const TableFileWords& words) {
    RosterText decoded = DecodeRosterBytes(bytes, words.contents);
    DelimitedTable table;
    table.encoding = decoded.encoding;
    table.separator = DetectSeparator(decoded.text);
    for (DelimitedRecord& record : SplitRecords(decoded.text, table.separator)) {
        // Blank records go only after the split has numbered them, so a blank second row leaves
        // records with row numbers 1 and 3.
        if (!IsBlankRecord(record)) table.records.push_back(std::move(record));
    }
    return table;
}

std::string ReadTableFileBytes(const std::filesystem::path& path, const TableFileWords& words) {
    const std::string file(words.file);
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    // This test comes before the one on `error`, which may be set for a missing path as well.
    if (status.type() == std::filesystem::file_type::not_found) {
        throw RosterError(std::string(words.fileCapitalised) + " не найден: " + Utf8Text(path));
    }
    if (error) throw RosterError(FileError("Не удаётся открыть", file, path, error.value()));
    if (std::filesystem::is_directory(status)) {
        throw RosterError(Utf8Text(path) + " — это папка, а не " + file);
    }
    if (!std::filesystem::is_regular_file(status)) {
        throw RosterError(Utf8Text(path) + " — не обычный файл, а " + std::string(words.contents) +
                          " читается только из файла");
    }
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    // Checked before the read, so an oversized file is not loaded into memory; a size equal to the
    // limit passes. If the size can't be had, the check is skipped and reading goes on.
    if (!error && size > kMaxRosterFileBytes) {
        throw RosterError("Файл " + Utf8Text(path) + " больше " +
                          std::to_string(kMaxRosterFileBytes / (std::uintmax_t{1024} * 1024)) + " МБ: это не " +
                          std::string(words.contents));
    }
    std::ifstream stream(path, std::ios::binary);
    if (!stream) throw RosterError(FileError("Не удаётся открыть", file, path, errno));
    // The extra parentheses keep this from being parsed as a function declaration.
    std::string bytes((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
    if (stream.bad()) throw RosterError(FileError("Не удаётся прочитать", file, path, errno));
    return bytes;
}

// Each run of spaces, tabs, '_' and '-' becomes one space, written only when a further character
// follows: "__ID - Number_" gives "id number", as the leading run finds `name` empty and the
// trailing one is never written out. Malformed UTF-8 gives an empty name, which callers take as no
// known column.
std::string NormalizedColumnName(std::string_view headerCell) {
    const std::string_view text = TrimBlanks(headerCell);
    std::string name;
    bool gap = false;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const auto character = DecodeUtf8Character(text, pos);
        if (!character) return {};
        pos += character->length;
        const char32_t c = character->codePoint;
        if (c == U' ' || c == U'\t' || c == U'_' || c == U'-') {
            gap = true;
            continue;
        }
        if (gap && !name.empty()) name += ' ';
        gap = false;
        AppendUtf8(name, c);
    }
    return LowerCaseText(name);
}

}  // namespace merivo
