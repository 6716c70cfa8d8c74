#pragma once

// A class roster: the students of one group as a spreadsheet program saves
// them, one row each, read into the fields of each student's run.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "merivo/task_fields.h"
#include "merivo/task_inputs.h"
#include "merivo/window_text.h"

namespace merivo {

// How the roster's bytes were read.
enum class RosterEncoding {
    Utf8,
    Utf8WithByteOrderMark,
    Windows1251,
};

// "UTF-8", "UTF-8 с BOM", "Windows-1251".
std::string_view RosterEncodingName(RosterEncoding encoding);

// The input whose column a header cell names, in Russian or English, in any
// case, with blanks around it and between its words not counted
// (NormalizedColumnName); nothing for a cell that names no input's column.
std::optional<TaskInput> RosterColumnNamed(std::string_view headerCell);

// A row whose cells cannot be taken as the file lays them out: the quotes or
// the separators in it say something else than its cells would.
inline constexpr char kTextAfterClosingQuoteMessage[] = MERIVO_WINDOW_TEXT(
    "В ячейке после закрывающей кавычки есть ещё текст: возьмите в кавычки всю ячейку или уберите кавычки.");
inline constexpr char kCellsBeyondTheHeaderMessage[] = MERIVO_WINDOW_TEXT(
    "В строке больше ячеек, чем столбцов в заголовке: проверьте, не разделила ли запятая или точка с запятой "
    "одну ячейку на две.");

// One student's row. The texts are UTF-8, exactly as the cells hold them; an
// optional cell that is empty (or holds only blanks) is absent and takes the
// class's setting.
struct RosterRow {
    // The row's number as a spreadsheet program shows it: the header, blank
    // rows and every earlier row counted, the first row being 1.
    int rowNumber = 0;
    std::string surname;
    std::string firstName;
    std::string patronymic;
    std::optional<std::string> nominal;
    std::optional<std::string> limitsKnown;
    std::optional<std::string> count;
    std::optional<std::string> upperPercent;
    std::optional<std::string> lowerPercent;
    std::optional<std::string> defectPercent;
    std::optional<std::string> operation;
    // The row's cells under the roster's other columns (Roster::otherColumns),
    // the blanks around them removed; empty where the row has no such cell.
    std::vector<std::string> otherCells;
    // Why the row's cells cannot be taken as the file lays them out (one of
    // the messages above); empty when they can.
    std::string layoutMessage;

    // The cell of a name (the inputs a roster must have), and of any other
    // input a roster can have a column for.
    std::string& Name(TaskInput input);
    const std::string& Name(TaskInput input) const;
    std::optional<std::string>& Cell(TaskInput input);
    const std::optional<std::string>& Cell(TaskInput input) const;
};

// The identifiers by which a course platform's grade book knows a student.
enum class IdentifierKind {
    Email,
    IdNumber,
    Username,
};

// The identifier a header cell names, in any case: "Email" (or "Email
// address") / "Адрес электронной почты", "ID number" / "Идентификационный
// номер", "Username" / "Логин"; nothing for any other cell.
std::optional<IdentifierKind> IdentifierNamed(std::string_view headerCell);

// The header that stands for the students in a grade book: the first that
// names an e-mail address, else the first that names an ID number, else the
// first that names a username; nothing when none names an identifier.
std::optional<std::size_t> IdentifierColumn(const std::vector<std::string>& headers);

struct Roster {
    RosterEncoding encoding = RosterEncoding::Utf8;
    char separator = ';';  // ';', ',' or '\t'
    bool hasHeader = true;
    std::vector<TaskInput> columns;  // the inputs the roster has a column for, in the table's order
    // The header cells (without the blanks around them) of the columns that
    // are none of the task's, in the file's order: e-mail addresses, ID
    // numbers, groups, whatever the class's list holds besides. A column with
    // a blank header is among them when some row has a cell in it. A roster
    // without a header has none.
    std::vector<std::string> otherColumns;
    std::vector<RosterRow> rows;  // at least one

    bool Has(TaskInput column) const;
};

// A roster that cannot be read as a whole; the message says why, in Russian.
class RosterError : public std::runtime_error {
public:
    explicit RosterError(const std::string& message) : std::runtime_error(message) {}
};

// Reads a roster from the bytes of its file. Throws RosterError when they are
// not a text, hold a line longer than kMaxRosterLineBytes, no student, or a
// header without a required column.
Roster ParseRoster(std::string_view bytes);

// Reads the roster file; also throws RosterError when the file is missing, a
// folder, cannot be read, or larger than kMaxRosterFileBytes.
Roster ReadRosterFile(const std::filesystem::path& path);

inline constexpr std::size_t kMaxRosterLineBytes = std::size_t{64} * 1024;
inline constexpr std::uintmax_t kMaxRosterFileBytes = std::uintmax_t{64} * 1024 * 1024;

// The fields of a row's run: its own cells where it has them, the class's
// settings (`classFields`, whose names are not used) where it has not. A row
// whose cells cannot be taken as the file lays them out gives its layout
// message first. A percentage or control operation that no spin button or radio button of the
// window could hold gives the row's message instead, and so does a name with a
// tab, a line break or another control character, which no field of the
// window holds; everything else is left to the run's own input checks, which
// read the texts exactly as the window's (blanks at a name's ends count, as
// they do in the window's field).
//
// The row's limits hold whatever the class's setting: a row that gives both
// percentages has known limits with them; one that gives only one of the two
// gets a message. A cell under "Границы известны" / "Limits known" (да or
// нет, yes or no, 1 or 0, in any case) says it explicitly: "да" without the
// row's percentages takes the class's, "нет" with them is a message.
std::variant<TaskFields, std::string> StudentFields(const RosterRow& row, const TaskFields& classFields);

// The folder of each row's files, in the roster's order: the full name
// (surname, first name and patronymic, a blank between them) as a folder name
// that Linux and Windows both accept, at most 100 characters. A row whose
// folder would be the same as an earlier row's, or as one of `taken`, letter
// case aside, gets " (2)", " (3)" and so on.
std::vector<std::string> StudentFolderNames(const std::vector<RosterRow>& rows,
                                            const std::vector<std::string>& taken = {});

// The key under which two folder names are one folder on a system that does
// not tell letter case apart (Windows, macOS).
std::string FolderNameKey(std::string_view name);

}  // namespace merivo
