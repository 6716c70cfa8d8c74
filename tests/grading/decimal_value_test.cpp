// Decimal values: read as written, and sums, differences, products and
// roundings exact, where the nearest binary fractions are not.

#include "merivo/grading/decimal_value.h"

#include <optional>
#include <string>

#include <gtest/gtest.h>

namespace merivo::grading {
namespace {

// The value's text with a point, or "-" for a text that is no number.
std::string Read(std::string_view text) {
    // Both separators are offered, so the table can mix comma and point texts, but a text holding
    // both, such as "1.2,3", is still refused. Writing every result with a point lets "5,0123" and
    // "5.0123" share one expected text.
    const auto value = DecimalValue::Parse(text, {".", ","});
    return value ? value->Text(".") : "-";
}

// The text must be a number written with a point: the optional is dereferenced unchecked, and a
// comma is not among the separators here.
DecimalValue Value(std::string_view text) { return *DecimalValue::Parse(text, {"."}); }

TEST(DecimalValueParse, NumbersAsStudentsAndSpreadsheetsWriteThem) {
    // The second text is the normal form, not an echo: leading and trailing zeros go, an exponent
    // is written out, and "-0" loses its sign.
    const std::vector<std::pair<std::string_view, std::string_view>> cases = {
        {"5", "5"},
        {"5,0123", "5.0123"},
        {"5.0123", "5.0123"},
        {"  -0,50  ", "-0.5"},
        {"\t+12\t", "12"},
        {",5", "0.5"},
        {"5.", "5"},
        {"007,100", "7.1"},
        {"1,2345E-5", "0.000012345"},
        {"1.5e3", "1500"},
        {"2E+2", "200"},
        {"-0", "0"},
        {"\xC2\xA0"
         "3,5\xC2\xA0",
         "3.5"},  // no-break spaces around
        {"\xE2\x88\x92"
         "2,5",
         "-2.5"},  // the minus sign U+2212
        // Not numbers.
        {"", "-"},
        {"   ", "-"},
        {",", "-"},
        {"-", "-"},
        {"1,2,3", "-"},
        {"1.2,3", "-"},
        {"1 234,5", "-"},
        {"5,0 см", "-"},
        {"около 5", "-"},
        {"1e", "-"},
        {"1e+", "-"},
        {"1e5.5", "-"},
        {"1e401", "-"},
        {"0x1F", "-"},
        {"--5", "-"},
        {"5-", "-"},
    };
    // The quotes in the failure message make leading and trailing blanks visible.
    for (const auto& [text, read] : cases) EXPECT_EQ(Read(text), read) << "'" << text << "'";
}

TEST(DecimalValueParse, OnlyTheGivenSeparators) {
    // A comma is refused unless the caller lists it, even though it is the only separator in the
    // text.
    EXPECT_FALSE(DecimalValue::Parse("5,5", {"."}).has_value());
    EXPECT_EQ(DecimalValue::Parse("5·5", {"·"})->Text(","), "5,5");  // a separator of two bytes in UTF-8
    EXPECT_EQ(DecimalValue::Parse("5", {""})->Text("."), "5");
}

TEST(DecimalValueArithmetic, IsExactWhereBinaryFractionsAreNot) {
    // In double precision 1.24 - 1.235 is 0.005000000000000115.
    EXPECT_EQ(Value("1.24") - Value("1.235"), Value("0.005"));
    EXPECT_EQ(Value("0.1") + Value("0.2"), Value("0.3"));
    // The product needs 15 decimal places, five from the first factor and ten from the second, and
    // none may be rounded away.
    EXPECT_EQ(Value("0.00001") * Value("5.0123456789"), Value("0.000050123456789"));
    EXPECT_EQ(Value("-3") * Value("2.5"), Value("-7.5"));
    // Equality goes by value, not by the digits written: 2.5 and 2.50 cancel to the same zero that
    // a default-constructed value holds.
    EXPECT_EQ(Value("2.5") - Value("2.50"), DecimalValue());
    // The sum spans the places from 300 down to -300, so 601 digits must survive the first step. A
    // double would drop the small term there and end at 0.
    EXPECT_EQ(Value("1e-300") + Value("1e300") - Value("1e300"), Value("1e-300"));
    EXPECT_EQ((Value("1") - Value("3")).Text("."), "-2");
    EXPECT_EQ((Value("-1") - Value("-3")).Text("."), "2");
    EXPECT_EQ((Value("-0.5") + Value("0.25")).Text("."), "-0.25");
}

TEST(DecimalValueArithmetic, Ordering) {
    // The texts have different numbers of decimals, so the digits must be lined up by place before
    // they are compared.
    EXPECT_LT(Value("0.005"), Value("0.0050001"));
    // Below zero the larger magnitude is the smaller value.
    EXPECT_LT(Value("-2"), Value("-1.5"));
    EXPECT_LT(Value("-0.001"), DecimalValue());
    EXPECT_GT(Value("10"), Value("9.99999"));
    EXPECT_EQ(Value("1.50") <=> Value("1.5"), std::strong_ordering::equal);
}

TEST(DecimalValue, Places) {
    // Places are powers of ten: the 3 of 345 stands for hundreds, place 2, and the 1 of 0.00123
    // for thousandths, place -3.
    EXPECT_EQ(Value("345").LeadingPlace(), 2);
    EXPECT_EQ(Value("0.00123").LeadingPlace(), -3);
    EXPECT_EQ(Value("-7.5").LeadingPlace(), 0);
    EXPECT_EQ(Value("1.25").LastPlace(), -2);
    // The last place is that of the last digit other than zero, so the zeros of 300 do not count.
    EXPECT_EQ(Value("300").LastPlace(), 2);
}

TEST(DecimalValue, RoundedAtAPlaceHalvesAwayFromZero) {
    struct Case {
        const char* value;
        int place;
        const char* rounded;
    };
    // Two edges matter here. A carry may add a digit, as 9.995 becomes 10, and the place may lie
    // above the leading digit: at place 2, 49 falls to 0 while 50 is exactly half and rises to
    // 100.
    const std::vector<Case> cases = {
        {"5.0123456789", -2, "5.01"},
        {"5.015", -2, "5.02"},
        {"-5.015", -2, "-5.02"},
        {"5.0149", -2, "5.01"},
        {"9.995", -2, "10"},
        {"0.0004", -2, "0"},
        {"0.005", -2, "0.01"},
        {"1234", 2, "1200"},
        {"1250", 2, "1300"},
        {"49", 2, "0"},
        {"50", 2, "100"},
        {"7", 0, "7"},
        {"0.000012345", -7, "0.0000123"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Value(c.value).RoundedAt(c.place), Value(c.rounded)) << c.value << " at " << c.place;
    }
}

TEST(DecimalValue, TextDownToAPlaceKeepsTrailingZeros) {
    // The second argument is the place down to which digits are written at least: -2 asks for two
    // decimals, so 5 gains two zeros.
    EXPECT_EQ(Value("5").Text(",", -2), "5,00");
    EXPECT_EQ(Value("5.1").Text(",", -3), "5,100");
    EXPECT_EQ(Value("5.1234").Text(",", -2), "5,1234");  // never fewer digits than it has
    EXPECT_EQ(Value("0.0012").Text(","), "0,0012");
    EXPECT_EQ(Value("-0.5").Text(","), "-0,5");
    EXPECT_EQ(Value("12300").Text(","), "12300");
    EXPECT_EQ(Value("1234").RoundedAt(2).Text(",", 2), "1200");  // a place above the ones never cuts the zeros
    EXPECT_EQ(DecimalValue().Text(",", -2), "0,00");
    EXPECT_EQ(DecimalValue().Text(","), "0");
}

}  // namespace
}  // namespace merivo::grading
