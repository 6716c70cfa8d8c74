/*
 * Makes one folder name for each roster row, no two alike by their caseless key.
 * StudentFolderNames joins the row's name parts, SafeFolderName makes the text acceptable to the
 * file systems, and FolderNameKey gives the form in which names are compared. A name already used
 * is made again from the full text with a number after it, so the set of used keys must hold the
 * taken names before the first row and grow with each row.
 */
#include "engine/roster/student_folders.h"

#include <algorithm>
#include <array>
#include <set>

#include "engine/text/letter_case.h"
#include "engine/text/unicode_normalization.h"
#include "engine/text/utf8.h"
#include "merivo/roster.h"

namespace merivo {
namespace {

bool IsUnsafe(char32_t c) {
    constexpr std::u32string_view kUnsafe = U"/\\:*?\"<>|";
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || kUnsafe.find(c) != std::u32string_view::npos;
}

bool IsEndTrimmed(char c) { return c == ' ' || c == '.'; }

// The result points into the caller's text, which must outlive it.
std::string_view TrimEnds(std::string_view text) {
    while (!text.empty() && IsEndTrimmed(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsEndTrimmed(text.back())) text.remove_suffix(1);
    return text;
}

// The longest start of the UTF-8 text within the limits, less `reserved` of
// each. A letter whose marks do not all fit goes with them.
std::string_view FittingStart(std::string_view text, std::size_t reserved) {
    std::size_t characters = 0, units = 0;
    std::size_t pos = 0;
    std::size_t lastStarter = 0;  // where the last character of class 0 begins
    while (pos < text.size()) {
        const auto character = DecodeUtf8Character(text, pos);
        // A byte that does not decode advances by one, so the loop ends on malformed text too.
        const std::size_t length = character ? character->length : 1;
        const char32_t c = character ? character->codePoint : 0;
        const std::size_t characterUnits = c >= 0x10000 ? 2 : 1;
        // `reserved` is added on the left, since subtracting it from a limit would wrap when it is
        // the larger. With 4 reserved, the 97th character fails: 96 + 1 + 4 is 101, over 100.
        const bool fits = characters + 1 + reserved <= kMaxFolderNameCharacters &&
                          pos + length + reserved <= kMaxFolderNameBytes &&
                          units + characterUnits + reserved <= kMaxFolderNameUtf16Units;
        const bool mark = character && unicode::CombiningClass(c) != 0;
        // A mark that does not fit takes its letter along; when that letter begins the text, the
        // cut falls before the mark, as nothing would be left otherwise.
        if (!fits) return text.substr(0, mark && lastStarter > 0 ? lastStarter : pos);
        if (!mark) lastStarter = pos;
        ++characters;
        units += characterUnits;
        pos += length;
    }
    return text;
}

bool IsReservedDevice(std::string_view stem) {
    const std::string name = LowerCaseText(stem);
    if (name == "con" || name == "prn" || name == "aux" || name == "nul") return true;
    if (!name.starts_with("com") && !name.starts_with("lpt")) return false;
    // A digit, or a superscript one, two or three, which Windows reserves too.
    const std::string_view number = std::string_view(name).substr(3);
    // The superscripts take two bytes each in UTF-8, so they are compared as strings. "com" alone
    // and "com10" match nothing here.
    return (number.size() == 1 && number[0] >= '0' && number[0] <= '9') || number == "\u00B9" || number == "\u00B2" ||
           number == "\u00B3";
}

std::string WithSafeCharacters(std::string_view text) {
    std::string safe;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const auto character = DecodeUtf8Character(text, pos);
        if (!character || IsUnsafe(character->codePoint)) {
            safe += '_';
            pos += character ? character->length : 1;
            continue;
        }
        safe.append(text.substr(pos, character->length));
        pos += character->length;
    }
    return safe;
}

std::string FullName(const RosterRow& row) { return row.surname + " " + row.firstName + " " + row.patronymic; }

}  // namespace

std::string SafeFolderName(std::string_view text, std::size_t reserved) {
    const std::string safe = WithSafeCharacters(text);
    // Trimmed before the cut, so that leading blanks use up none of the limit, and after it, since
    // the cut can leave a blank or a dot at the end.
    std::string name(TrimEnds(FittingStart(TrimEnds(safe), reserved)));
    if (name.empty()) return "_";
    const std::size_t stemEnd = std::min(name.find('.'), name.size());
    if (IsReservedDevice(TrimEnds(std::string_view(name).substr(0, stemEnd)))) {
        // "CON" becomes "CON_"; the name stays within the limits, cut by whole
        // characters, and again ends in neither a blank nor a dot.
        const std::size_t deviceEnd = std::string_view(name).substr(0, stemEnd).find_last_not_of(' ') + 1;
        // For "con .txt" the stem is "con ", deviceEnd is 3 and the name becomes "con_ .txt".
        name.insert(deviceEnd, "_");
        name = std::string(TrimEnds(FittingStart(name, reserved)));
    }
    return name;
}

std::string FolderNameKey(std::string_view name) {
    std::u32string text;
    std::size_t pos = 0;
    while (pos < name.size()) {
        const auto character = DecodeUtf8Character(name, pos);
        // A byte that is no character stands for itself, apart from every character.
        text += character ? character->codePoint : 0xDC00 + static_cast<unsigned char>(name[pos]);
        pos += character ? character->length : 1;
    }
    std::string key;
    for (const char32_t c : unicode::CaselessKey(text)) AppendUtf8(key, c);
    return key;
}

std::vector<std::string> StudentFolderNames(const std::vector<RosterRow>& rows, const std::vector<std::string>& taken) {
    std::set<std::string> used;
    for (const std::string& name : taken) used.insert(FolderNameKey(name));
    std::vector<std::string> folders;
    folders.reserve(rows.size());
    for (const RosterRow& row : rows) {
        const std::string full = FullName(row);
        std::string folder = SafeFolderName(full);
        // The second of two like names ends in " (2)". Room for the suffix is kept by its own
        // length, 4 bytes for " (2)" and 5 for " (10)", so the whole name stays within the limits.
        for (int copy = 2; used.count(FolderNameKey(folder)) > 0; ++copy) {
            const std::string suffix = " (" + std::to_string(copy) + ")";
            folder = SafeFolderName(full, suffix.size()) + suffix;
        }
        used.insert(FolderNameKey(folder));
        folders.push_back(std::move(folder));
    }
    return folders;
}

}  // namespace merivo
