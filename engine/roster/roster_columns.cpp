/*
 * Decides which cell of a record belongs to which task input, either by the names in a header or,
 * without one, by a fixed order. HeaderColumns returns nothing when it recognises no name, which
 * tells the caller to use HeaderlessColumns instead. Matching, the check for required columns and
 * its message all walk kTaskInputs, so a change to that table reaches them together.
 */
#include "engine/roster/roster_columns.h"

#include <utility>

#include "merivo/delimited_table.h"

namespace merivo {
namespace {

// The enum's value is the index into ColumnPlaces, so it must stay below kTaskInputCount.
std::size_t IndexOf(TaskInput input) { return static_cast<std::size_t>(input); }

// "«Фамилия», «Имя» и «Отчество»", or the English names "Surname, First name, Patronymic".
std::string RequiredColumnNames(bool english) {
    std::vector<std::string> names;
    for (const TaskInputDefinition& input : kTaskInputs) {
        if (!RequiredInRoster(input)) continue;
        names.push_back(english ? std::string(input.englishName) : "«" + std::string(input.name) + "»");
    }
    std::string text;
    for (std::size_t k = 0; k < names.size(); ++k) {
        if (k > 0) text += english ? ", " : k + 1 == names.size() ? " и " : ", ";
        text += names[k];
    }
    return text;
}

// Gathers all the missing names before throwing, so one message lists them together.
void RequireNamesColumns(const ColumnPlaces& places) {
    std::string missing;
    int count = 0;
    for (const TaskInputDefinition& input : kTaskInputs) {
        if (!RequiredInRoster(input) || places[IndexOf(input.input)]) continue;
        if (count++ > 0) missing += ", ";
        missing += "«" + std::string(input.name) + "»";
    }
    if (count == 0) return;
    throw RosterError(std::string("В заголовке списка нет ") +
                      (count == 1 ? "обязательного столбца " : "обязательных столбцов ") + missing +
                      "; нужны столбцы " + RequiredColumnNames(false) + " (или " + RequiredColumnNames(true) + ")");
}

}  // namespace

std::optional<TaskInput> RosterColumnNamed(std::string_view headerCell) {
    const std::string name = NormalizedColumnName(headerCell);
    // Blank cells and malformed UTF-8 both normalise to an empty name.
    if (name.empty()) return std::nullopt;
    for (const TaskInputDefinition& input : kTaskInputs) {
        if (!InRoster(input)) continue;
        // Both sides are normalised, so "FIRST_NAME" matches "First name".
        if (name == NormalizedColumnName(input.englishName) || name == NormalizedColumnName(input.name)) {
            return input.input;
        }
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
        // The English and the Russian name of one input lead to the same place, so a header with
        // both is refused too.
        if (place) {
            throw RosterError("Столбец «" + std::string(DefinitionOf(*column).name) +
                              "» указан в заголовке списка дважды");
        }
        place = cell;
    }
    // Must come before the check for required columns, or a roster without a header would be
    // refused for lacking them. One recognised name is enough to make the record a header.
    if (!namesAny) return std::nullopt;
    RequireNamesColumns(places);
    return places;
}

ColumnPlaces HeaderlessColumns() {
    ColumnPlaces places{};
    std::size_t next = 0;
    for (const TaskInputDefinition& input : kTaskInputs) {
        // Three required names get places 0, 1 and 2; the other inputs stay without a place.
        if (RequiredInRoster(input)) places[IndexOf(input.input)] = next++;
    }
    return places;
}

}  // namespace merivo
