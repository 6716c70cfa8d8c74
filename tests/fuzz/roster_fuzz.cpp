// A class roster's file, as any bytes: it reads as a roster or fails with the
// roster's own error; the rows, each student's fields and the folder names
// keep what the reading promises. Text is checked through the C library's
// UTF-8 locale, not the engine's own decoder.

#include <clocale>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <cwctype>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "fuzz_check.h"
#include "merivo/roster.h"
#include "merivo/task_fields.h"

namespace {

using merivo::fuzzing::Require;

locale_t Utf8Locale() {
    static const locale_t locale = [] {
        const locale_t made = newlocale(LC_ALL_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
        if (made == static_cast<locale_t>(nullptr)) {
            std::fprintf(stderr, "the C library has no C.UTF-8 locale\n");
            std::abort();
        }
        return made;
    }();
    return locale;
}

// The characters of a UTF-8 text, or nothing when it is not well-formed.
std::optional<std::wstring> Characters(std::string_view utf8) {
    const locale_t previous = uselocale(Utf8Locale());
    std::wstring characters;
    std::mbstate_t state{};
    std::size_t pos = 0;
    bool wellFormed = true;
    while (pos < utf8.size()) {
        wchar_t c = 0;
        const std::size_t length = std::mbrtowc(&c, utf8.data() + pos, utf8.size() - pos, &state);
        if (length == 0) {  // a NUL byte
            characters += L'\0';
            ++pos;
            continue;
        }
        if (length > utf8.size() - pos) {
            wellFormed = false;
            break;
        }
        characters += c;
        pos += length;
    }
    uselocale(previous);
    if (!wellFormed) return std::nullopt;
    return characters;
}

// Latin, Greek and Cyrillic letters with their letter case set aside (the C
// library's upper case, then its lower case), as the case-blind file systems
// of Windows and macOS take them; other characters as they are. The Turkic
// capital I with a dot and small i without one are left as they are: their
// simple case mappings make them one with I and i, their full case folding
// does not.
std::wstring CaseBlind(const std::wstring& characters) {
    std::wstring blind;
    for (const wchar_t c : characters) {
        const bool cased =
            (c < 0x250 || (c >= 0x370 && c < 0x400) || (c >= 0x400 && c < 0x530)) && c != 0x130 && c != 0x131;
        blind += cased
                     ? static_cast<wchar_t>(towlower_l(towupper_l(static_cast<wint_t>(c), Utf8Locale()), Utf8Locale()))
                     : c;
    }
    return blind;
}

std::size_t Utf16Units(const std::wstring& characters) {
    std::size_t units = 0;
    for (const wchar_t c : characters) units += c > 0xFFFF ? 2 : 1;
    return units;
}

// A device name that Windows reserves in every folder, with or without an
// extension: CON, PRN, AUX, NUL, COM0-9, LPT0-9, and COM and LPT with a
// superscript 1, 2 or 3.
bool IsReservedDevice(const std::wstring& name) {
    std::wstring stem = name.substr(0, name.find(L'.'));
    while (!stem.empty() && stem.back() == L' ') stem.pop_back();
    for (wchar_t& c : stem) c = c < 0x80 ? static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c))) : c;
    if (stem == L"con" || stem == L"prn" || stem == L"aux" || stem == L"nul") return true;
    if (stem.size() != 4 || (stem.substr(0, 3) != L"com" && stem.substr(0, 3) != L"lpt")) return false;
    const wchar_t last = stem[3];
    return (last >= L'0' && last <= L'9') || last == L'\u00B9' || last == L'\u00B2' || last == L'\u00B3';
}

void CheckFolderName(const std::string& folder, std::string_view input) {
    const auto characters = Characters(folder);
    Require(characters.has_value(), "a folder name is UTF-8", input);
    Require(!characters->empty() && characters->size() <= 100, "a folder name has 1 to 100 characters", input);
    Require(folder.size() <= 255, "a folder name has at most 255 bytes of UTF-8 (Linux)", input);
    Require(Utf16Units(*characters) <= 255, "a folder name has at most 255 UTF-16 units (Windows)", input);
    for (const wchar_t c : *characters) {
        Require(c >= 0x20 && std::wstring_view(L"/\\:*?\"<>|").find(c) == std::wstring_view::npos,
                "a folder name holds no character that Linux or Windows refuses", input);
    }
    Require(characters->back() != L' ' && characters->back() != L'.', "a folder name does not end in a blank or a dot",
            input);
    Require(!IsReservedDevice(*characters), "a folder name is no device name of Windows", input);
}

void CheckRows(const merivo::Roster& roster, std::string_view input) {
    Require(!roster.rows.empty(), "a roster has a student", input);
    Require(roster.separator == ';' || roster.separator == ',' || roster.separator == '\t',
            "the separator is a semicolon, a comma or a tab", input);
    int previousRow = 0;
    for (const merivo::RosterRow& row : roster.rows) {
        Require(row.rowNumber > previousRow, "the rows come in order, numbered from 1", input);
        previousRow = row.rowNumber;
        for (const std::string* text : {&row.surname, &row.firstName, &row.patronymic}) {
            Require(Characters(*text).has_value(), "the names are UTF-8", input);
        }
        const auto fields = merivo::StudentFields(row, merivo::TaskFields{});
        if (const auto* message = std::get_if<std::string>(&fields)) {
            Require(!message->empty(), "a row that cannot run says why", input);
        } else {
            const auto& taken = std::get<merivo::TaskFields>(fields);
            Require(
                taken.surname == row.surname && taken.firstName == row.firstName && taken.patronymic == row.patronymic,
                "a row's fields hold its names", input);
        }
    }
}

void CheckFolders(const merivo::Roster& roster, std::string_view input) {
    const std::vector<std::string> folders = merivo::StudentFolderNames(roster.rows);
    Require(folders.size() == roster.rows.size(), "each row has its folder", input);
    std::set<std::wstring> seen;
    for (const std::string& folder : folders) {
        CheckFolderName(folder, input);
        Require(seen.insert(CaseBlind(*Characters(folder))).second, "no two rows share a folder, letter case aside",
                input);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    merivo::Roster roster;
    try {
        roster = merivo::ParseRoster(input);
    } catch (const merivo::RosterError& error) {
        Require(*error.what() != '\0', "a roster that cannot be read says why", input);
        return 0;
    }
    CheckRows(roster, input);
    CheckFolders(roster, input);
    return 0;
}
