/*
 * Checks how students' names become folder names that Windows and Linux both accept.
 * SafeFolderName cleans and shortens a single text; StudentFolderNames joins the three names of
 * each row with blanks, applies the same rules, and appends a number when the outcome is already
 * in use. The length tests measure results in characters, bytes and UTF-16 units with small
 * counters defined here, so that expectations do not lean on the code under test.
 */
#include "engine/roster/student_folders.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "merivo/roster.h"

namespace merivo {
namespace {

// Counts code points by skipping UTF-8 continuation bytes, those of the form 10xxxxxx. For "ж",
// bytes D0 B6, only D0 counts, giving 1. A combining mark counts as a character of its own.
std::size_t Characters(const std::string& utf8) {
    std::size_t count = 0;
    for (const unsigned char c : utf8) count += (c & 0xC0) != 0x80 ? 1 : 0;
    return count;
}

TEST(SafeFolderName, KeepsWhatBothSystemsAcceptAndReplacesTheRest) {
    struct Case {
        std::string text;
        std::string folder;
    };
    // Blanks and dots go from both ends, and a text with nothing left becomes "_". A device name
    // is recognised by the whole part before the first dot, blanks at its end aside, so "COM9 .x"
    // gets its mark while "NUL Иван" and "COM10" stay. The superscript digits U+00B9 and U+00B3
    // count as port numbers; U+00B4 is an accent and does not. One literal is split because
    // "\x01c" would be read as a single escape.
    const Case cases[] = {
        {"Заданов Варлам Ипатович", "Заданов Варлам Ипатович"},
        {"O'Brien Jean-Luc Fils", "O'Brien Jean-Luc Fils"},
        {"a/b\\c:d*e?f\"g<h>i|j", "a_b_c_d_e_f_g_h_i_j"},
        {"a\tb\x01"
         "c\x7F"
         "d\u0085e",
         "a_b_c_d_e"},
        {" ..Иванов Иван.. ", "Иванов Иван"},
        {"...", "_"},
        {"", "_"},
        {"CON", "CON_"},
        {"con.txt", "con_.txt"},
        {"Lpt1", "Lpt1_"},
        {"COM9 .x", "COM9_ .x"},
        {"CONSOLE", "CONSOLE"},
        {"COM10", "COM10"},
        {"COM\u00B9", "COM\u00B9_"},
        {"lpt\u00B3.txt", "lpt\u00B3_.txt"},
        {"COM\u00B4", "COM\u00B4"},
        {"NUL Иван", "NUL Иван"},
    };
    for (const Case& c : cases) EXPECT_EQ(SafeFolderName(c.text), c.folder) << c.text;
}

TEST(SafeFolderName, CutsLongNamesByCharactersNotBytes) {
    const std::string name(150, 'a');
    EXPECT_EQ(SafeFolderName(name), std::string(100, 'a'));
    std::string cyrillic;
    for (int k = 0; k < 120; ++k) cyrillic += "ж";
    // 120 letters of two bytes are 240 bytes, within 255, so the limit of 100 characters decides
    // and leaves 200 bytes.
    const std::string cut = SafeFolderName(cyrillic);
    EXPECT_EQ(Characters(cut), 100u);
    EXPECT_EQ(cut.size(), 200u);
    // A cut that ends on a blank or a dot drops it.
    EXPECT_EQ(SafeFolderName(std::string(99, 'a') + " b"), std::string(99, 'a'));
}

// Counts one unit for each lead byte and two when it is F0 or above, since a four-byte character
// needs a surrogate pair in UTF-16. The bytes must be unsigned for that comparison to work.
std::size_t Utf16Units(const std::string& utf8) {
    std::size_t units = 0;
    for (const unsigned char c : utf8) units += (c & 0xC0) == 0x80 ? 0 : c >= 0xF0 ? 2 : 1;
    return units;
}

// Repeats a whole UTF-8 sequence, which the count constructor of std::string cannot do because it
// repeats a single char.
std::string Times(const std::string& piece, int count) {
    std::string text;
    for (int k = 0; k < count; ++k) text += piece;
    return text;
}

// Whichever limit comes first: 100 characters, 255 bytes of UTF-8 (Linux),
// 255 UTF-16 units (Windows); a letter goes with its marks.
TEST(SafeFolderName, CutsAtTheFirstOfTheLimits) {
    struct Case {
        const char* name;
        std::string text;
        std::string folder;
    };
    // An emoji takes four bytes, so a 64th would make 256. In the fourth case 84 characters fill
    // 252 bytes; the letter alone would fit in the remaining three, but not together with its
    // mark. In the last case the letter would be character 100 and its mark 101, so both go.
    const Case cases[] = {
        {"120 emoji: 63 of them fit 252 bytes", Times("😀", 120), Times("😀", 63)},
        {"Chinese, three bytes each: 85 fit", Times("中", 90), Times("中", 85)},
        {"Cyrillic: the 100 characters first", Times("ж", 120), Times("ж", 100)},
        {"a letter whose mark does not fit goes too", Times("中", 84) + "é́", Times("中", 84)},
        {"marks after the limit go, their letter with them", std::string(99, 'a') + "é", std::string(99, 'a')},
    };
    for (const Case& c : cases) {
        const std::string folder = SafeFolderName(c.text);
        EXPECT_EQ(folder, c.folder) << c.name;
        EXPECT_LE(folder.size(), 255u) << c.name;
        // With at most 100 characters of at most two units each, this count cannot pass 200 once
        // the character limit holds.
        EXPECT_LE(Utf16Units(folder), 255u) << c.name;
        EXPECT_LE(Characters(folder), 100u) << c.name;
    }
}

TEST(SafeFolderName, ADeviceNameAtTheLimitLosesWholeCharactersForItsMark) {
    // "con." and 96 letters make exactly 100 characters, so the added underscore forces out one
    // letter, which is two bytes.
    std::string letters;
    for (int k = 0; k < 96; ++k) letters += "ж";
    // 100 characters; the mark after "con" pushes out the last letter.
    EXPECT_EQ(SafeFolderName("con." + letters), "con_." + letters.substr(0, letters.size() - 2));
    // Pushed out, the last character would leave a blank at the end.
    const std::string shorter = letters.substr(0, letters.size() - 4);
    // Here 4 + 94 + 2 characters make 100. The underscore pushes out "b", and the blank before it
    // is then trimmed as well.
    EXPECT_EQ(SafeFolderName("con." + shorter + " b"), "con_." + shorter);
}

RosterRow Row(std::string surname, std::string firstName, std::string patronymic) {
    RosterRow row;
    row.surname = std::move(surname);
    row.firstName = std::move(firstName);
    row.patronymic = std::move(patronymic);
    return row;
}

TEST(StudentFolderNames, SameNamesAreNumberedInRosterOrderLetterCaseAside) {
    // Clashes are looked for among the cleaned names: "c?" and "c*" differ in the roster but both
    // become "c_". The fifth row already ends in "(4)" and keeps its name, because the three equal
    // names before it only use up the plain form, (2) and (3).
    const std::vector<RosterRow> rows = {
        Row("Иванов", "Иван", "Иванович"),
        Row("ИВАНОВ", "ИВАН", "ИВАНОВИЧ"),
        Row("Петров", "Пётр", "Петрович"),
        Row("иванов", "иван", "иванович"),
        Row("Иванов", "Иван", "Иванович (4)"),
        Row("a", "b", "c?"),
        Row("a", "b", "c*"),
    };
    EXPECT_EQ(StudentFolderNames(rows), (std::vector<std::string>{
                                            "Иванов Иван Иванович",
                                            "ИВАНОВ ИВАН ИВАНОВИЧ (2)",
                                            "Петров Пётр Петрович",
                                            "иванов иван иванович (3)",
                                            "Иванов Иван Иванович (4)",
                                            "a b c_",
                                            "a b c_ (2)",
                                        }));
}

TEST(StudentFolderNames, NamesThatCaseFoldingOrCompositionMakeOneAreNumbered) {
    // Comparison uses a folded and composed form, while each folder keeps its row's own spelling.
    // Final sigma folds to the ordinary one, "ß" to "ss", and U+0418 with U+0306 composes to "Й",
    // so each second row of a pair gets a number.
    const std::vector<RosterRow> rows = {
        Row("Ґ", "А", "Б"),      Row("ґ", "а", "б"),       Row("É", "Ä", "Ә"), Row("é", "ä", "ә"),
        Row("Σ", "σ", "ς"),      Row("σ", "Σ", "Σ"),       Row("Й", "x", "y"), Row("\u0418\u0306", "x", "y"),
        Row("Straße", "a", "b"), Row("STRASSE", "a", "b"),
    };
    EXPECT_EQ(StudentFolderNames(rows),
              (std::vector<std::string>{"Ґ А Б", "ґ а б (2)", "É Ä Ә", "é ä ә (2)", "Σ σ ς", "σ Σ Σ (2)", "Й x y",
                                        "\u0418\u0306 x y (2)", "Straße a b", "STRASSE a b (2)"}));
}

TEST(StudentFolderNames, ANumberedNameOf255BytesStaysWithinIt) {
    const std::string surname = Times("😀", 70);
    const std::vector<RosterRow> rows = {Row(surname, "y", "z"), Row(surname, "y", "z")};
    const auto folders = StudentFolderNames(rows);
    EXPECT_EQ(folders[0], Times("😀", 63));
    // The suffix takes four bytes. After 63 emoji it would end at 256, so one whole emoji gives
    // way: 248 + 4 = 252.
    EXPECT_EQ(folders[1], Times("😀", 62) + " (2)");
    EXPECT_LE(folders[1].size(), 255u);
}

TEST(StudentFolderNames, TakenNamesAreNeverGiven) {
    const std::vector<RosterRow> rows = {Row("answers", "", ".csv")};
    // The full name "answers  .csv" keeps its inner blanks.
    EXPECT_EQ(StudentFolderNames(rows, {"ANSWERS  .CSV"}), std::vector<std::string>{"answers  .csv (2)"});
}

TEST(StudentFolderNames, NumberedNamesStayWithinTheLimit) {
    const std::string surname(98, 'x');
    const std::vector<RosterRow> rows = {Row(surname, "y", "z"), Row(surname, "y", "z")};
    const auto folders = StudentFolderNames(rows);
    EXPECT_EQ(folders[0], surname + " y");
    // The joined name is cut to 100 characters, 98 + 2, for the first row. For the second the base
    // is cut to 96 before " (2)" is added; cutting afterwards would remove the number and leave
    // two equal folders.
    EXPECT_EQ(folders[1], surname.substr(0, 96) + " (2)");
    EXPECT_EQ(Characters(folders[1]), 100u);
}

}  // namespace
}  // namespace merivo
