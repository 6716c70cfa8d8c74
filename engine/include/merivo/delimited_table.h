#pragma once

// A table as a spreadsheet program saves it (CSV or text), read by the rules
// of the class roster: its encoding, its separator, its quoted cells. The
// roster is one such table; a file of the students' submitted answers is
// another.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "merivo/roster.h"

namespace merivo {

// One record of a delimited text and the row it starts on, as a spreadsheet
// program counts rows (records, not lines: a quoted cell may hold line breaks).
struct DelimitedRecord {
    int rowNumber = 0;
    std::vector<std::string> cells;
    // A quoted cell of the record goes on after its closing quote ("Иванов"x):
    // the text is kept in the cell, but the quotes meant something else.
    bool textAfterClosingQuote = false;
};

// A table's records that hold anything but blanks, in the file's order, and
// how its bytes were read.
struct DelimitedTable {
    RosterEncoding encoding = RosterEncoding::Utf8;
    char separator = ';';  // ';', ',' or '\t'
    std::vector<DelimitedRecord> records;
};

// How the messages about a table's file name the file and what it holds.
struct TableFileWords {
    std::string_view file;             // "файл списка группы"
    std::string_view fileCapitalised;  // "Файл списка группы"
    std::string_view contents;         // "список группы"
};

inline constexpr TableFileWords kRosterFileWords = {"файл списка группы", "Файл списка группы", "список группы"};

// Reads a table from its file's bytes: UTF-8 with or without byte-order mark
// or Windows-1251, the separator that the first line holds most outside
// quotes, cells quoted as RFC 4180 describes; blank records left out. Throws
// RosterError when the bytes are no text or a quote is never closed.
DelimitedTable ParseDelimitedTable(std::string_view bytes, const TableFileWords& words = kRosterFileWords);

// The bytes of a table's file. Throws RosterError, in the words given, when
// the file is missing, a folder or no regular file, cannot be read, or larger
// than kMaxRosterFileBytes.
std::string ReadTableFileBytes(const std::filesystem::path& path, const TableFileWords& words);

// A header cell as its column is recognised: lower case, blanks around
// removed, every run of blanks, '_' or '-' inside made one space, so that
// "First_Name" and " first  name " both become "first name". Empty for a text
// that is not UTF-8.
std::string NormalizedColumnName(std::string_view headerCell);

// The text without the blanks (spaces and tabs) around it.
std::string_view TrimBlanks(std::string_view text);

}  // namespace merivo
