#include <algorithm>
#include <span>

#include "engine/roster/roster_columns.h"
#include "merivo/delimited_table.h"
#include "merivo/roster.h"
#include "merivo/unicode_text.h"
#include "merivo/window_text.h"

namespace merivo {
namespace {

constexpr const char* kUtf8WithMarkName = MERIVO_WINDOW_TEXT("UTF-8 с BOM");

std::optional<std::string> OptionalCell(const std::vector<std::string>& cells,
                                        const std::optional<std::size_t>& place) {
    if (!place || *place >= cells.size() || TrimBlanks(cells[*place]).empty()) return std::nullopt;
    return cells[*place];
}

// A name as the run takes it: in normal form C, so that the answer key and
// the folder show the letters the seed is made of.
std::string NameCell(const std::vector<std::string>& cells, const std::optional<std::size_t>& place) {
    return place && *place < cells.size() ? ToNfc(cells[*place]) : std::string();
}

// The header's cells that name no task column, in the file's order; one with a
// blank header only when some row has a cell under it.
std::vector<std::size_t> OtherColumnPlaces(const std::vector<std::string>& headerCells, const ColumnPlaces& places,
                                           std::span<const DelimitedRecord> rows) {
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
        if (!TrimBlanks(headerCells[place]).empty() || anyCellUnder(place)) others.push_back(place);
    }
    return others;
}

RosterRow RowOf(const DelimitedRecord& record, const ColumnPlaces& places,
                const std::vector<std::size_t>& otherPlaces) {
    const auto at = [&places](RosterColumn column) { return places[static_cast<std::size_t>(column)]; };
    const auto& cells = record.cells;
    RosterRow row;
    row.rowNumber = record.rowNumber;
    row.surname = NameCell(cells, at(RosterColumn::Surname));
    row.firstName = NameCell(cells, at(RosterColumn::FirstName));
    row.patronymic = NameCell(cells, at(RosterColumn::Patronymic));
    row.nominal = OptionalCell(cells, at(RosterColumn::Nominal));
    row.count = OptionalCell(cells, at(RosterColumn::Count));
    row.upperPercent = OptionalCell(cells, at(RosterColumn::Upper));
    row.lowerPercent = OptionalCell(cells, at(RosterColumn::Lower));
    row.defectPercent = OptionalCell(cells, at(RosterColumn::Defects));
    row.operation = OptionalCell(cells, at(RosterColumn::Operation));
    for (const std::size_t place : otherPlaces) {
        row.otherCells.emplace_back(place < cells.size() ? TrimBlanks(cells[place]) : std::string_view());
    }
    return row;
}

}  // namespace

std::string_view RosterEncodingName(RosterEncoding encoding) {
    switch (encoding) {
        case RosterEncoding::Utf8: return "UTF-8";
        case RosterEncoding::Utf8WithByteOrderMark: return kUtf8WithMarkName;
        case RosterEncoding::Windows1251: return "Windows-1251";
    }
    return "?";
}

bool Roster::Has(RosterColumn column) const {
    return std::find(columns.begin(), columns.end(), column) != columns.end();
}

Roster ParseRoster(std::string_view bytes) {
    DelimitedTable table = ParseDelimitedTable(bytes);
    Roster roster;
    roster.encoding = table.encoding;
    roster.separator = table.separator;
    const std::vector<DelimitedRecord>& records = table.records;
    if (records.empty()) throw RosterError("Список группы пуст: в файле нет ни одной строки");
    const std::optional<ColumnPlaces> header = HeaderColumns(records.front().cells);
    roster.hasHeader = header.has_value();
    const ColumnPlaces places = header.value_or(HeaderlessColumns());
    for (std::size_t k = 0; k < places.size(); ++k) {
        if (places[k]) roster.columns.push_back(static_cast<RosterColumn>(k));
    }
    const auto students = records.begin() + (header ? 1 : 0);
    std::vector<std::size_t> otherPlaces;
    if (header) {
        otherPlaces = OtherColumnPlaces(records.front().cells, places, {students, records.end()});
        for (const std::size_t place : otherPlaces) {
            roster.otherColumns.emplace_back(TrimBlanks(records.front().cells[place]));
        }
    }
    for (auto record = students; record != records.end(); ++record) {
        roster.rows.push_back(RowOf(*record, places, otherPlaces));
    }
    if (roster.rows.empty()) throw RosterError("В списке группы нет ни одного студента: есть только заголовок");
    return roster;
}

Roster ReadRosterFile(const std::filesystem::path& path) {
    return ParseRoster(ReadTableFileBytes(path, kRosterFileWords));
}

}  // namespace merivo
