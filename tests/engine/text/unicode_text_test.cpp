#include "merivo/unicode_text.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/text/unicode_normalization.h"

namespace merivo {
namespace {

TEST(ToNfc, ComposesCanonicallyAndKeepsWhatHasNoComposedForm) {
    struct Case {
        const char* name;
        std::string text;
        std::string nfc;
    };
    const Case cases[] = {
        {"composed already", "Заданов Варлам Ёлкин", "Заданов Варлам Ёлкин"},
        {"И and a breve", "\u0418\u0306", "\u0419"},
        {"е and a diaeresis", "\u0435\u0308", "\u0451"},
        {"Latin with two marks in either order", "a\u0323\u0302", "\u1EAD"},
        {"the marks' canonical order first", "a\u0302\u0323", "\u1EAD"},
        {"a mark of the same class between blocks", "a\u0301\u0301", "\u00E1\u0301"},
        {"a mark with no composite", "x\u0301", "x\u0301"},
        {"a mark before any letter", "\u0301a", "\u0301a"},
        {"a singleton's decomposition", "\u2126", "\u03A9"},
        {"an excluded composition", "\u0915\u093C", "\u0915\u093C"},
        {"an excluded composite decomposed", "\u0958", "\u0915\u093C"},
        {"Hangul letters", "\u1100\u1161\u11A8", "\uAC01"},
        {"a Hangul syllable and a trailing letter", "\uAC00\u11A8", "\uAC01"},
        {"a letter outside the basic plane", "\U0001D15E", "\U0001D157\U0001D165"},
        {"an emoji", "😀", "😀"},
        {"bytes that are no UTF-8 stay and part the text",
         "\u0418\xFF\u0306"
         "a\u0301",
         "\u0418\xFF\u0306\u00E1"},
        {"empty", "", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(ToNfc(c.text), c.nfc) << c.name;
}

TEST(FirstInvalidUtf8, FindsTheFirstByteThatBeginsNoCharacter) {
    struct Case {
        std::string text;
        std::optional<std::size_t> position;
    };
    const Case cases[] = {
        {"Иванов", std::nullopt}, {"", std::nullopt},      {"ab\xFF", 2},     {"\xD0", 0}, {"a\xC0\x80", 1},
        {"\xED\xA0\x80", 0},      {"\xF4\x90\x80\x80", 0}, {"ok\xE2\x82", 2}, {"\x80", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(FirstInvalidUtf8(c.text), c.position) << c.text;
}

std::u32string Caseless(const std::u32string& text) { return unicode::CaselessKey(text); }

TEST(CaselessKey, TellsApartOnlyWhatDiffersBeyondCaseAndComposition) {
    const std::vector<std::pair<std::u32string, std::u32string>> same = {
        {U"Ґ", U"ґ"},
        {U"É", U"é"},
        {U"Ä", U"ä"},
        {U"Ә", U"ә"},
        {U"Σ", U"σ"},
        {U"Σ", U"ς"},
        {U"Straße", U"STRASSE"},
        {U"Ǆ", U"ǆ"},
        {U"Й", U"И\u0306"},
        {U"\u1E9E", U"ss"},
        {U"ﬃ", U"FFI"},
        {U"Ω", U"\u2126"},
    };
    for (const auto& [a, b] : same) EXPECT_EQ(Caseless(a), Caseless(b));
    const std::vector<std::pair<std::u32string, std::u32string>> different = {
        {U"Е", U"Ё"}, {U"И", U"Й"}, {U"e", U"é"}, {U"i", U"ı"}, {U"А", U"A"},
    };
    for (const auto& [a, b] : different) EXPECT_NE(Caseless(a), Caseless(b));
}

}  // namespace
}  // namespace merivo
