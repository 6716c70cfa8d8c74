#include "merivo/number_text.h"

#include <bit>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "engine/fpu/soft_decimal_reading.h"
#include "engine/text/extended_number_text.h"
#include "engine/text/real_number_reading.h"
#include "merivo/task_error.h"

namespace merivo {
namespace {

// The number text of the extended value nearest to a decimal text.
std::string ExtendedText(const char* text) { return FormatExtendedNumberText(ReadSoftExtended(text).Bits(), "."); }

struct WholeNumberCase {
    const char* text;
    std::optional<std::int32_t> value;
    friend void PrintTo(const WholeNumberCase& c, std::ostream* os) { *os << "'" << c.text << "'"; }
};

class ReadWholeNumberTest : public testing::TestWithParam<WholeNumberCase> {};

TEST_P(ReadWholeNumberTest, ReadsOrRejects) {
    const auto& c = GetParam();
    EXPECT_EQ(TryReadWholeNumber(c.text), c.value) << "text: '" << c.text << "'";
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ReadWholeNumberTest,
    testing::Values(WholeNumberCase{"42", 42}, WholeNumberCase{" 42", 42}, WholeNumberCase{"   7", 7},
                    WholeNumberCase{"42 ", std::nullopt}, WholeNumberCase{"4 2", std::nullopt},
                    WholeNumberCase{"-7", -7}, WholeNumberCase{"+7", 7}, WholeNumberCase{"$1F", 31},
                    WholeNumberCase{"0x1F", 31}, WholeNumberCase{"0X1f", 31}, WholeNumberCase{"x1F", 31},
                    WholeNumberCase{"X1F", 31}, WholeNumberCase{"$", std::nullopt}, WholeNumberCase{"0x", std::nullopt},
                    WholeNumberCase{"$1G", std::nullopt}, WholeNumberCase{"", std::nullopt},
                    WholeNumberCase{"   ", std::nullopt}, WholeNumberCase{"-", std::nullopt},
                    WholeNumberCase{"5,5", std::nullopt}, WholeNumberCase{"5.5", std::nullopt},
                    WholeNumberCase{"abc", std::nullopt}, WholeNumberCase{"2147483647", 2147483647},
                    WholeNumberCase{"2147483648", std::nullopt}, WholeNumberCase{"-2147483648", INT32_MIN},
                    WholeNumberCase{"-2147483649", std::nullopt}, WholeNumberCase{"99999999999999999999", std::nullopt},
                    WholeNumberCase{"0000000000000000000042", 42}, WholeNumberCase{"\t42", std::nullopt}));

TEST(ReadWholeNumber, TakingFormNamesTheText) {
    EXPECT_EQ(ReadWholeNumber("100"), 100);
    try {
        ReadWholeNumber("2147483648");
        FAIL() << "no failure";
    } catch (const TaskError& error) {
        EXPECT_STREQ(error.what(), "'2147483648' is not a valid integer value");
    }
}

TEST(ReadRealNumber, ReadsWholeNumbersAndDecimals) {
    EXPECT_TRUE(ReadRealNumber("5", ".") == 5);
    EXPECT_TRUE(ReadRealNumber(" -100 ", ".") == -100);
    EXPECT_TRUE(ReadRealNumber("2147483647", ",") == 2147483647);
    EXPECT_TRUE(ReadRealNumber("5,5", ",") == 5.5);
    EXPECT_TRUE(ReadRealNumber("2.5E3", ".") == 2500);
    EXPECT_TRUE(ReadRealNumber("1e-2", ".") == Extended(1) / 100);
}

TEST(ReadRealNumber, RejectsWhatIsNotAReal) {
    for (const char* text : {"$1F", "0x1F", "", " ", "5,5", "1E", "1E+", "1 2", "--1", "abc", ".", "1.2.3"}) {
        try {
            ReadRealNumber(text, ".");
            ADD_FAILURE() << "accepted '" << text << "'";
        } catch (const TaskError& error) {
            EXPECT_EQ(std::string(error.what()), "'" + std::string(text) + "' is not a valid floating point value");
        }
    }
}

TEST(ReadRealNumber, UnderflowReadsAsTheNearestValueOverflowFails) {
    EXPECT_TRUE(ReadRealNumber("1E-5000", ".") == 0);
    EXPECT_TRUE(ReadRealNumber("-1E-5000", ".").Bits().Negative());
    EXPECT_EQ(ReadRealNumber("3,6451995318824746E-4951", ",").Bits(), (ExtendedBits{1, 0}));  // the least denormal
    // The text of the least normal value lies just below it, among the
    // subnormal values, and still reads back to a value with that text.
    const std::string leastNormal = "3.36210314311209E-4932";
    EXPECT_EQ(FormatExtendedNumberText(ExtendedBits{std::uint64_t{1} << 63, 1}, "."), leastNormal);
    EXPECT_EQ(FormatExtendedNumberText(ReadRealNumber(leastNormal, ".").Bits(), "."), leastNormal);

    for (const char* text : {"1E5000", "-1.2E4932"}) {
        try {
            ReadRealNumber(text, ".");
            ADD_FAILURE() << "accepted '" << text << "'";
        } catch (const TaskError& error) {
            EXPECT_EQ(std::string(error.what()), "'" + std::string(text) + "' is not a valid floating point value");
        }
    }
}

struct FormatCase {
    float value;
    const char* point;
    const char* comma;
    friend void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.point; }
};

class FormatNumberTextTest : public testing::TestWithParam<FormatCase> {};

TEST_P(FormatNumberTextTest, WritesTheSinglePrecisionValue) {
    const auto& c = GetParam();
    EXPECT_EQ(FormatNumberText(c.value, "."), c.point);
    EXPECT_EQ(FormatNumberText(c.value, ","), c.comma);
}

INSTANTIATE_TEST_SUITE_P(
    WorkedExamples, FormatNumberTextTest,
    testing::Values(FormatCase{5.1f, "5.09999990463257", "5,09999990463257"},
                    FormatCase{0.1f, "0.100000001490116", "0,100000001490116"},
                    FormatCase{4.8f, "4.80000019073486", "4,80000019073486"},
                    FormatCase{1.0f / 3.0f, "0.333333343267441", "0,333333343267441"}, FormatCase{100.0f, "100", "100"},
                    FormatCase{6.0f, "6", "6"}, FormatCase{123456789.0f, "123456792", "123456792"},
                    FormatCase{0.0001f, "9.99999974737875E-5", "9,99999974737875E-5"},
                    FormatCase{0.00012345f, "0.000123449994134717", "0,000123449994134717"},
                    FormatCase{1e16f, "1.00000002725642E16", "1,00000002725642E16"},
                    FormatCase{1e15f, "999999986991104", "999999986991104"}, FormatCase{-2.5f, "-2.5", "-2,5"},
                    FormatCase{-0.0f, "0", "0"}, FormatCase{0.0f, "0", "0"},
                    FormatCase{1e-10f, "1.00000001335143E-10", "1,00000001335143E-10"},
                    FormatCase{std::bit_cast<float>(std::uint32_t{1}), "1.40129846432482E-45", "1,40129846432482E-45"},
                    FormatCase{3.4028234663852886e38f, "3.40282346638529E38", "3,40282346638529E38"}));

TEST(FormatNumberText, RoundsTwiceFirstTo18ThenTo15Digits) {
    // Digits 16 to 19 are 4996: to 18 digits that is ...34450, whose 16th
    // digit 5 then carries; rounding once to 15 digits would keep ...344.
    EXPECT_EQ(ExtendedText("0.1234567890123444996"), "0.123456789012345");
    EXPECT_EQ(ExtendedText("0.1234567890123444949"), "0.123456789012344");
}

TEST(FormatNumberText, CarriesIntoANewDigitAndChangesNotation) {
    EXPECT_EQ(ExtendedText("999999999999999.9"), "1E15");
    EXPECT_EQ(ExtendedText("99999999999999.99"), "100000000000000");
    EXPECT_EQ(ExtendedText("0.000099999999999999999"), "0.0001");
    EXPECT_EQ(ExtendedText("1e15"), "1E15");
    EXPECT_EQ(ExtendedText("123456789012345"), "123456789012345");
}

TEST(FormatNumberText, SpecialValues) {
    EXPECT_EQ(FormatNumberText(std::numeric_limits<double>::infinity(), "."), "INF");
    EXPECT_EQ(FormatNumberText(-std::numeric_limits<double>::infinity(), "."), "-INF");
    EXPECT_EQ(FormatNumberText(-std::numeric_limits<double>::quiet_NaN(), "."), "NAN");
}

TEST(FormatNumberText, MultiByteSeparator) {
    const std::string arabicSeparator = "\xD9\xAB";
    EXPECT_EQ(FormatNumberText(2.5f, arabicSeparator), "2" + arabicSeparator + "5");
    EXPECT_TRUE(ReadRealNumber("2" + arabicSeparator + "5", arabicSeparator) == 2.5);
}

TEST(FindDecimalSeparatorFault, OneCharacterOfTheCodePageThatNoNumberTextHolds) {
    using enum SeparatorFault;
    struct Case {
        const char* separator;
        std::optional<SeparatorFault> fault;
    };
    const Case cases[] = {
        {".", std::nullopt},
        {",", std::nullopt},
        {"Ж", std::nullopt},
        {"/", std::nullopt},
        {"\u2013", std::nullopt},  // en dash, byte 0x96
        {"", NotOneCharacter},
        {",,", NotOneCharacter},
        {"\xFF", NotOneCharacter},      // not UTF-8
        {"\xD0", NotOneCharacter},      // a cut sequence
        {"\xC0\xAC", NotOneCharacter},  // the comma in an overlong form
        {"中", NotInWindows1251},
        {"😀", NotInWindows1251},
        {"\u0085", NotInWindows1251},  // a control character outside the page
        {"0", PartOfNumbersOrUnseen},
        {"5", PartOfNumbersOrUnseen},
        {"9", PartOfNumbersOrUnseen},
        {"+", PartOfNumbersOrUnseen},
        {"-", PartOfNumbersOrUnseen},
        {"E", PartOfNumbersOrUnseen},
        {"e", PartOfNumbersOrUnseen},
        {" ", PartOfNumbersOrUnseen},
        {"\u00A0", PartOfNumbersOrUnseen},  // no-break space
        {"\n", PartOfNumbersOrUnseen},
        {"\t", PartOfNumbersOrUnseen},
        {"\x7F", PartOfNumbersOrUnseen},
        {"\x01", PartOfNumbersOrUnseen},
    };
    for (const Case& c : cases) EXPECT_EQ(FindDecimalSeparatorFault(c.separator), c.fault) << c.separator;
    EXPECT_EQ(FindDecimalSeparatorFault(std::string_view("\0", 1)), PartOfNumbersOrUnseen);
}

// The C library's numeric locale, set to one with a decimal comma for the
// test's lifetime; `name` stays empty when no such locale is installed.
class DecimalCommaLocale {
public:
    DecimalCommaLocale() : saved_(std::setlocale(LC_NUMERIC, nullptr)) {
        for (const char* candidate : {"ru_RU.UTF-8", "de_DE.UTF-8", "Russian_Russia.1251", "German_Germany.1252"}) {
            if (std::setlocale(LC_NUMERIC, candidate) != nullptr && std::string(DecimalPoint()) == ",") {
                name = candidate;
                return;
            }
        }
        std::setlocale(LC_NUMERIC, saved_.c_str());
    }
    ~DecimalCommaLocale() { std::setlocale(LC_NUMERIC, saved_.c_str()); }
    DecimalCommaLocale(const DecimalCommaLocale&) = delete;
    DecimalCommaLocale& operator=(const DecimalCommaLocale&) = delete;

    static const char* DecimalPoint() { return std::localeconv()->decimal_point; }

    std::string name;

private:
    std::string saved_;
};

TEST(ReadRealNumber, TheCLibrarysNumericLocaleChangesNothing) {
    const DecimalCommaLocale locale;
    if (locale.name.empty()) GTEST_SKIP() << "no locale with a decimal comma is installed";
    EXPECT_TRUE(ReadRealNumber("2.5", ".") == 2.5) << locale.name;
    EXPECT_TRUE(ReadRealNumber("2,5", ",") == 2.5) << locale.name;
    EXPECT_TRUE(ReadRealNumber("1.25E2", ".") == 125) << locale.name;
    EXPECT_STREQ(DecimalCommaLocale::DecimalPoint(), ",") << "the caller's locale is kept";
}

}  // namespace
}  // namespace merivo
