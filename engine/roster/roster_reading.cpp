/*
 * Builds a Roster from the bytes of a list: the first record is tried as a header, the column
 * places that follow from it are fixed, and RowOf applies them to each student's record. Trouble
 * with the list as a whole throws RosterError, while a doubtful layout in one row is noted in that
 * row's layoutMessage and reading continues. The Name and Cell accessors tie each TaskInput to its
 * field, so RowOf can fill a row by walking kTaskInputs.
 */
#include <algorithm>
#include <span>
#include <stdexcept>
#include <string>

#include "engine/roster/roster_columns.h"
#include "merivo/delimited_table.h"
#include "merivo/roster.h"
#include "merivo/unicode_text.h"
#include "merivo/window_text.h"

namespace merivo {
namespace {

constexpr const char* kUtf8WithMarkName = MERIVO_WINDOW_TEXT("UTF-8 с BOM");

// A missing column, a row too short to reach it and a blank cell all give nothing. A cell with
// content is returned as it stands, with its outer blanks.
std::optional<std::string> OptionalCell(const std::vector<std::string>& cells,
                                        const std::optional<std::size_t>& place) {
    if (!place || *place >= cells.size() || TrimBlanks(cells[*place]).empty()) return std::nullopt;
    return cells[*place];
}

// A name as the run takes it: in normal form C, so that the answer key and
// the folder show the letters the seed is made of.
std::string NameCell(const std::vector<std::string>& cells, const std::optional<std::size_t>& place) {
    // A name that is absent becomes an empty string, so unlike an optional cell it can't be told
    // from an empty one. Form C joins a letter and its combining mark: U+0438 U+0306 becomes
    // U+0439.
    return place && *place < cells.size() ? ToNfc(cells[*place]) : std::string();
}

// The header's cells that name no task column, in the file's order; one with a
// blank header only when some row has a cell under it.
std::vector<std::size_t> OtherColumnPlaces(const std::vector<std::string>& headerCells, const ColumnPlaces& places,
                                           std::span<const DelimitedRecord> rows) {
    // `places` must come from this same header, as its indexes are used here unchecked.
    std::vector<bool> taken(headerCells.size(), false);
    for (const auto& place : places) {
        if (place) taken[*place] = true;
    }
    const auto anyCellUnder = [rows](std::size_t place) {
        return std::any_of(rows.begin(), rows.end(), [place](const DelimitedRecord& row) {
            return place < row.cells.size() && !TrimBlanks(row.cells[place]).empty();
        });
    };
    std::vector<std::size_t> others;
    for (std::size_t place = 0; place < headerCells.size(); ++place) {
        if (taken[place]) continue;
        // The rows are searched only for a blank header cell, such as a trailing separator leaves.
        if (!TrimBlanks(headerCells[place]).empty() || anyCellUnder(place)) others.push_back(place);
    }
    return others;
}

// A row of a roster with a header that has a cell where the header has no
// column: in a file of commas, most likely a name with a comma in it that
// was not quoted, which moves the row's later cells to the wrong columns.
bool HasCellsBeyondTheHeader(const DelimitedRecord& record, std::size_t headerCells) {
    const auto& cells = record.cells;
    // The min keeps the start inside the vector: a row shorter than the header gives an empty
    // range and so false. With 3 header cells and the row "a,b,c,d", only "d" is looked at.
    return std::any_of(cells.begin() + static_cast<std::ptrdiff_t>(std::min(headerCells, cells.size())), cells.end(),
                       [](const std::string& cell) { return !TrimBlanks(cell).empty(); });
}

RosterRow RowOf(const DelimitedRecord& record, const ColumnPlaces& places, const std::vector<std::size_t>& otherPlaces,
                std::optional<std::size_t> headerCells) {
    const auto& cells = record.cells;
    RosterRow row;
    row.rowNumber = record.rowNumber;
    // There is room for one message, and text after a closing quote takes precedence. The cells
    // are filled in either way. Without a header there is no width to compare with, so the second
    // test is skipped.
    if (record.textAfterClosingQuote) row.layoutMessage = kTextAfterClosingQuoteMessage;
    else if (headerCells && HasCellsBeyondTheHeader(record, *headerCells))
        row.layoutMessage = kCellsBeyondTheHeaderMessage;
    for (const TaskInputDefinition& input : kTaskInputs) {
        if (!InRoster(input)) continue;
        const std::optional<std::size_t>& place = places[static_cast<std::size_t>(input.input)];
        // Name and Cell throw for an input of the other kind, so their switches must agree with
        // RequiredInRoster: a new optional roster input needs a case in Cell.
        if (RequiredInRoster(input)) row.Name(input.input) = NameCell(cells, place);
        else row.Cell(input.input) = OptionalCell(cells, place);
    }
    for (const std::size_t place : otherPlaces) {
        // A short row still adds an empty entry, which keeps otherCells in step with the roster's
        // otherColumns.
        row.otherCells.emplace_back(place < cells.size() ? TrimBlanks(cells[place]) : std::string_view());
    }
    return row;
}

// Reports a caller's mistake, not a fault of the file, hence not a RosterError. Being noreturn, it
// lets the switches below end without a return value.
[[noreturn]] void NoSuchCell(TaskInput input) {
    throw std::invalid_argument("a roster has no cell of the kind for input " +
                                std::to_string(static_cast<int>(input)));
}

}  // namespace

std::string_view RosterEncodingName(RosterEncoding encoding) {
    switch (encoding) {
        case RosterEncoding::Utf8: return "UTF-8";
        case RosterEncoding::Utf8WithByteOrderMark: return kUtf8WithMarkName;
        case RosterEncoding::Windows1251: return "Windows-1251";
    }
    // Reached only by a value outside the enumerators above.
    return "?";
}

bool Roster::Has(TaskInput column) const { return std::find(columns.begin(), columns.end(), column) != columns.end(); }

std::string& RosterRow::Name(TaskInput input) {
    switch (input) {
        case TaskInput::Surname: return surname;
        case TaskInput::FirstName: return firstName;
        case TaskInput::Patronymic: return patronymic;
        default: NoSuchCell(input);
    }
}

// Relies on the other overload only choosing a member; if it ever wrote to the row, calling this
// on a const row would be undefined behaviour.
const std::string& RosterRow::Name(TaskInput input) const { return const_cast<RosterRow&>(*this).Name(input); }

std::optional<std::string>& RosterRow::Cell(TaskInput input) {
    switch (input) {
        case TaskInput::Nominal: return nominal;
        case TaskInput::LimitsKnown: return limitsKnown;
        case TaskInput::UpperPercent: return upperPercent;
        case TaskInput::LowerPercent: return lowerPercent;
        case TaskInput::DefectPercent: return defectPercent;
        case TaskInput::Count: return count;
        case TaskInput::Operation: return operation;
        default: NoSuchCell(input);
    }
}

const std::optional<std::string>& RosterRow::Cell(TaskInput input) const {
    return const_cast<RosterRow&>(*this).Cell(input);
}

Roster ParseRoster(std::string_view bytes) {
    DelimitedTable table = ParseDelimitedTable(bytes);
    Roster roster;
    roster.encoding = table.encoding;
    roster.separator = table.separator;
    const std::vector<DelimitedRecord>& records = table.records;
    // Blank records are already gone, so a file of blank lines ends here too, and front() below
    // has a record to return.
    if (records.empty()) throw RosterError("Список группы пуст: в файле нет ни одной строки");
    const std::optional<ColumnPlaces> header = HeaderColumns(records.front().cells);
    roster.hasHeader = header.has_value();
    const ColumnPlaces places = header.value_or(HeaderlessColumns());
    // Walks the places by input, so `columns` is in TaskInput order, whatever the order in the
    // file.
    for (std::size_t k = 0; k < places.size(); ++k) {
        if (places[k]) roster.columns.push_back(static_cast<TaskInput>(k));
    }
    const auto students = records.begin() + (header ? 1 : 0);
    std::vector<std::size_t> otherPlaces;
    // Without a header, cells past the names are neither kept nor reported.
    if (header) {
        otherPlaces =
            OtherColumnPlaces(records.front().cells, places, std::span<const DelimitedRecord>(records).subspan(1));
        for (const std::size_t place : otherPlaces) {
            // The name is empty for a column kept only because some row has a cell under its blank
            // header.
            roster.otherColumns.emplace_back(TrimBlanks(records.front().cells[place]));
        }
    }
    for (auto record = students; record != records.end(); ++record) {
        const auto headerCells = header ? std::optional(records.front().cells.size()) : std::nullopt;
        roster.rows.push_back(RowOf(*record, places, otherPlaces, headerCells));
    }
    // Only a roster with a header can get here, since otherwise the first record is itself a
    // student.
    if (roster.rows.empty()) throw RosterError("В списке группы нет ни одного студента: есть только заголовок");
    return roster;
}

Roster ReadRosterFile(const std::filesystem::path& path) {
    return ParseRoster(ReadTableFileBytes(path, kRosterFileWords));
}

}  // namespace merivo
