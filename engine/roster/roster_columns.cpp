#include "engine/roster/roster_columns.h"

#include <utility>

#include "merivo/delimited_table.h"

namespace merivo {
namespace {

struct ColumnNames {
    RosterColumn column;
    std::string_view russian;  // as the header shows it
    std::string_view english;  // in lower case
};

constexpr std::array<ColumnNames, kRosterColumnCount> kColumns = {{
    {RosterColumn::Surname, "Фамилия", "surname"},
    {RosterColumn::FirstName, "Имя", "first name"},
    {RosterColumn::Patronymic, "Отчество", "patronymic"},
    {RosterColumn::Nominal, "Номинал", "nominal"},
    {RosterColumn::Count, "Количество", "count"},
    {RosterColumn::Upper, "Верхний допуск", "upper"},
    {RosterColumn::Lower, "Нижний допуск", "lower"},
    {RosterColumn::Defects, "Брак", "defects"},
    {RosterColumn::Operation, "Операция", "operation"},
}};

constexpr std::size_t kRequiredColumns = 3;

std::size_t IndexOf(RosterColumn column) { return static_cast<std::size_t>(column); }

void RequireNamesColumns(const ColumnPlaces& places) {
    std::string missing;
    int count = 0;
    for (std::size_t k = 0; k < kRequiredColumns; ++k) {
        if (places[k]) continue;
        if (count++ > 0) missing += ", ";
        missing += "«" + std::string(kColumns[k].russian) + "»";
    }
    if (count == 0) return;
    throw RosterError(std::string("В заголовке списка нет ") +
                      (count == 1 ? "обязательного столбца " : "обязательных столбцов ") + missing +
                      "; нужны столбцы «Фамилия», «Имя» и «Отчество» (или Surname, First name, Patronymic)");
}

}  // namespace

std::string_view RosterColumnName(RosterColumn column) { return kColumns[IndexOf(column)].russian; }

std::optional<RosterColumn> RosterColumnNamed(std::string_view headerCell) {
    const std::string name = NormalizedColumnName(headerCell);
    if (name.empty()) return std::nullopt;
    for (const ColumnNames& names : kColumns) {
        if (name == names.english || name == NormalizedColumnName(names.russian)) return names.column;
    }
    return std::nullopt;
}

std::optional<ColumnPlaces> HeaderColumns(const std::vector<std::string>& headerCells) {
    ColumnPlaces places{};
    bool namesAny = false;
    for (std::size_t cell = 0; cell < headerCells.size(); ++cell) {
        const auto column = RosterColumnNamed(headerCells[cell]);
        if (!column) continue;
        namesAny = true;
        auto& place = places[IndexOf(*column)];
        if (place) {
            throw RosterError("Столбец «" + std::string(RosterColumnName(*column)) +
                              "» указан в заголовке списка дважды");
        }
        place = cell;
    }
    if (!namesAny) return std::nullopt;
    RequireNamesColumns(places);
    return places;
}

ColumnPlaces HeaderlessColumns() {
    ColumnPlaces places{};
    for (std::size_t k = 0; k < kRequiredColumns; ++k) places[k] = k;
    return places;
}

}  // namespace merivo
