#include <array>
#include <string_view>

#include "merivo/delimited_table.h"
#include "merivo/roster.h"

namespace merivo {
namespace {

struct IdentifierNames {
    IdentifierKind kind;
    std::array<std::string_view, 3> names;  // as NormalizedColumnName gives them; "" for none
};

// The names that Moodle's own lists give the columns, in English and in
// Russian: its user export and the grade book's export write "Email address".
constexpr std::array<IdentifierNames, 3> kIdentifiers = {{
    {IdentifierKind::Email, {"email", "email address", "адрес электронной почты"}},
    {IdentifierKind::IdNumber, {"id number", "идентификационный номер", ""}},
    {IdentifierKind::Username, {"username", "логин", ""}},
}};

}  // namespace

std::optional<IdentifierKind> IdentifierNamed(std::string_view headerCell) {
    const std::string name = NormalizedColumnName(headerCell);
    if (name.empty()) return std::nullopt;
    for (const IdentifierNames& identifier : kIdentifiers) {
        for (const std::string_view known : identifier.names) {
            if (!known.empty() && name == known) return identifier.kind;
        }
    }
    return std::nullopt;
}

std::optional<std::size_t> IdentifierColumn(const std::vector<std::string>& headers) {
    for (const IdentifierNames& identifier : kIdentifiers) {
        for (std::size_t place = 0; place < headers.size(); ++place) {
            if (IdentifierNamed(headers[place]) == identifier.kind) return place;
        }
    }
    return std::nullopt;
}

}  // namespace merivo
