/*
 * Finds the separator of a decoded text and cuts the text into numbered records of cells.
 * DetectSeparator looks only at the first line with content, and its answer is then passed to
 * SplitRecords, which walks the whole text once and keeps its state in a few flags. The two treat
 * quotes differently: detection toggles at each '"', while splitting lets a quote open only at the
 * start of a cell.
 */
#include "engine/roster/delimited_text.h"

#include <algorithm>
#include <array>
#include <string>

#include "merivo/roster.h"

namespace merivo {
namespace {

bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

// Moves past the line end at `pos`: CR LF counts as one.
std::size_t SkipLineEnd(std::string_view text, std::size_t pos) {
    // `pos` must be on a line end inside the text; a CR that is the last character counts alone.
    if (text[pos] == '\r' && pos + 1 < text.size() && text[pos + 1] == '\n') return pos + 2;
    return pos + 1;
}

// The first line that holds anything but blanks, line breaks inside quotes
// being part of it.
std::string_view FirstLine(std::string_view text) {
    std::size_t start = 0;
    bool quoted = false;
    for (std::size_t pos = 0; pos < text.size(); ++pos) {
        const char c = text[pos];
        // A doubled quote toggles twice and so leaves the state as it was.
        if (c == '"') quoted = !quoted;
        if (quoted || !IsLineEnd(c)) continue;
        const std::string_view line = text.substr(start, pos - start);
        if (!TrimBlanks(line).empty()) return line;
        // After CR LF the next line starts at the LF and is empty, so it is skipped as blank and
        // needs no case of its own.
        start = pos + 1;
    }
    return text.substr(start);
}

}  // namespace

// The result is a view into the argument's characters, so their owner must outlive it.
std::string_view TrimBlanks(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

char DetectSeparator(std::string_view text) {
    constexpr std::array<char, 3> kCandidates = {';', '\t', ','};
    std::array<int, 3> counts{};
    bool quoted = false;
    for (const char c : FirstLine(text)) {
        if (c == '"') quoted = !quoted;
        if (quoted) continue;
        for (std::size_t k = 0; k < kCandidates.size(); ++k) counts[k] += c == kCandidates[k] ? 1 : 0;
    }
    // max_element returns the first of equal counts, so the order of kCandidates settles ties:
    // "a;b,c" counts 1, 0, 1 and gives ';'.
    const auto most = std::max_element(counts.begin(), counts.end());
    return kCandidates[static_cast<std::size_t>(most - counts.begin())];
}

std::vector<DelimitedRecord> SplitRecords(std::string_view text, char separator) {
    std::vector<DelimitedRecord> records;
    DelimitedRecord record{1, {}};
    std::string cell;
    bool cellStarted = false;  // the cell holds something, so a '"' is taken as it stands
    bool quoted = false;
    bool afterClosingQuote = false;
    int quoteRow = 0;
    const auto endCell = [&] {
        record.cells.push_back(std::move(cell));
        // A moved-from string has an unspecified value; clearing it makes the next cell start
        // empty.
        cell.clear();
        cellStarted = false;
        afterClosingQuote = false;
    };
    // Ends the last cell too, so a blank line gives one empty cell and "a;" gives two. Row numbers
    // count records, not lines: a line break inside quotes does not advance them.
    const auto endRecord = [&] {
        endCell();
        const int next = record.rowNumber + 1;
        records.push_back(std::move(record));
        record = DelimitedRecord{next, {}};
    };
    std::size_t pos = 0;
    while (pos < text.size()) {
        const char c = text[pos];
        if (quoted) {
            // Tested before the closing quote, or the first '"' of a pair would end the cell:
            // "a""b" in quotes yields a"b.
            if (c == '"' && pos + 1 < text.size() && text[pos + 1] == '"') {
                cell += '"';
                pos += 2;
                continue;
            }
            if (c == '"') {
                quoted = false;
                afterClosingQuote = true;
            } else {
                cell += c;
            }
            ++pos;
            continue;
        }
        // A quote later in a cell, even after a leading blank, is ordinary text.
        if (c == '"' && !cellStarted) {
            quoted = true;
            // Set even if the quotes turn out to hold nothing, so a last line of just "" still
            // makes a record.
            cellStarted = true;
            quoteRow = record.rowNumber;
            ++pos;
        } else if (c == separator) {
            endCell();
            ++pos;
        } else if (IsLineEnd(c)) {
            endRecord();
            pos = SkipLineEnd(text, pos);
        } else {
            // Blanks before the separator are what a hand-aligned file holds.
            if (afterClosingQuote && c != ' ' && c != '\t') record.textAfterClosingQuote = true;
            cell += c;
            cellStarted = true;
            ++pos;
        }
    }
    if (quoted) {
        throw RosterError("Кавычка, открытая в строке " + std::to_string(quoteRow) + ", не закрыта до конца файла");
    }
    // The last line may lack its line end.
    if (cellStarted || !record.cells.empty()) endRecord();
    return records;
}

bool IsBlankRecord(const DelimitedRecord& record) {
    return std::all_of(record.cells.begin(), record.cells.end(),
                       [](const std::string& cell) { return TrimBlanks(cell).empty(); });
}

}  // namespace merivo
