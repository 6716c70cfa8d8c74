#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/internal.h"
#include "merivo/roster.h"

namespace merivo {

inline constexpr std::size_t kRosterColumnCount = 9;

// Where each column stands in the records: the cell's index, or nothing for a
// column the roster does not have.
using ColumnPlaces = std::array<std::optional<std::size_t>, kRosterColumnCount>;

// The places of the columns that the header names; nothing when it names
// none (the roster has no header). Throws RosterError when it names a column
// twice or lacks a required one.
std::optional<ColumnPlaces> HeaderColumns(const std::vector<std::string>& headerCells);

// A roster without a header: surname, first name and patronymic, in that order.
ColumnPlaces HeaderlessColumns();

}  // namespace merivo
