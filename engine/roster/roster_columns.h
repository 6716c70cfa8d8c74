#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/internal.h"
#include "merivo/roster.h"

namespace merivo {

// Where each input's column stands in the records, by TaskInput: the cell's
// index, or nothing for a column the roster does not have.
using ColumnPlaces = std::array<std::optional<std::size_t>, kTaskInputCount>;

// The places of the columns that the header names; nothing when it names
// none (the roster has no header). Throws RosterError when it names a column
// twice or lacks a required one.
std::optional<ColumnPlaces> HeaderColumns(const std::vector<std::string>& headerCells);

// A roster without a header: the names, in the table's order.
ColumnPlaces HeaderlessColumns();

}  // namespace merivo
