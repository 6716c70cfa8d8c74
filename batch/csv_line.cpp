/*
 * Builds one line of separated text, quoting a cell that holds the separator, a quote or a line
 * break.
 */
#include "merivo/batch/csv_line.h"

namespace merivo::batch {
namespace {

void AppendCell(std::string& line, std::string_view text, char separator) {
    if (text.find_first_of(std::string{separator, '"', '\r', '\n'}) == std::string_view::npos) {
        line += text;
        return;
    }
    line += '"';
    for (const char c : text) {
        // A quote inside a quoted cell is doubled: a"b comes out as "a""b".
        if (c == '"') line += '"';
        line += c;
    }
    line += '"';
}

}  // namespace

std::string CsvLine(const std::vector<std::string>& cells, char separator, std::string_view lineEnd) {
    std::string line;
    for (std::size_t k = 0; k < cells.size(); ++k) {
        // The index decides, not the line's length, so an empty first cell still gets its
        // separator.
        if (k > 0) line += separator;
        AppendCell(line, cells[k], separator);
    }
    line += lineEnd;
    return line;
}

}  // namespace merivo::batch
