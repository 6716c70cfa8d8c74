// The grading rule: the tolerance options, the answers each takes (decided
// on the decimal digits as written), the expected value shown to the
// precision the rule needs, and the points.

#include "merivo/grading/grading_rule.h"

#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace merivo::grading {
namespace {

// Takes the point alone as separator and dereferences unchecked, so the text must be a valid
// number.
DecimalValue Value(std::string_view text) { return *DecimalValue::Parse(text, {"."}); }

// A function that returns a value cannot use ASSERT_TRUE, so a refused option is recorded as a
// failure and the default tolerance stands in. The test then goes on without touching an empty
// optional.
Tolerance TheTolerance(std::string_view option) {
    const auto tolerance = ParseTolerance(option);
    EXPECT_TRUE(tolerance.has_value()) << option;
    return tolerance.value_or(Tolerance{});
}

TEST(ParseTolerance, TheThreeKindsAndTheirRanges) {
    const auto relative = ParseTolerance("rel:1e-5");
    ASSERT_TRUE(relative.has_value());
    EXPECT_EQ(relative->kind, Tolerance::Kind::Relative);
    EXPECT_EQ(relative->amount, Value("0.00001"));
    // The option is kept as typed, beside the parsed amount, so that it can be quoted back.
    EXPECT_EQ(relative->option, "rel:1e-5");
    // The amount may be written with a comma as well as a point.
    const auto absolute = ParseTolerance("abs:0,005");
    ASSERT_TRUE(absolute.has_value());
    EXPECT_EQ(absolute->kind, Tolerance::Kind::Absolute);
    EXPECT_EQ(absolute->amount, Value("0.005"));
    const auto digits = ParseTolerance("digits:4");
    ASSERT_TRUE(digits.has_value());
    EXPECT_EQ(digits->kind, Tolerance::Kind::SignificantDigits);
    EXPECT_EQ(digits->digits, 4);

    // The edges of the ranges: a relative amount lies strictly between 0 and 1, an absolute one
    // may be 0, and digits run from 1 to 30.
    for (const char* taken : {"rel:0.0001", "rel:0.999", "abs:0", "abs:12", "digits:1", "digits:30"}) {
        EXPECT_TRUE(ParseTolerance(taken).has_value()) << taken;
    }
    // Stricter than the parsing of answers: a plus sign or a blank before the number is refused
    // here, though DecimalValue::Parse takes both. The kind must be in lower case and spelt in
    // full.
    for (const char* refused :
         {"rel:0", "rel:1", "rel:2", "rel:-1e-5", "rel:+1e-5", "abs:-0.1", "abs:", "rel: 1e-5", "abs:x", "digits:0",
          "digits:31", "digits:3.5", "digits:", "digits:-2", "relative:1e-5", "1e-5", "", "REL:1e-5"}) {
        EXPECT_FALSE(ParseTolerance(refused).has_value()) << refused;
    }
    // The default is the relative tolerance of 1e-5.
    EXPECT_EQ(Tolerance{}.kind, Tolerance::Kind::Relative);
    EXPECT_EQ(Tolerance{}.amount, Value("1e-5"));
}

// The expected value stands before the answer here, while WithinTolerance takes the answer first.
struct ToleranceCase {
    const char* tolerance;
    const char* expected;
    const char* answer;
    bool taken;
};

TEST(WithinTolerance, DecidedOnTheDigitsAsWritten) {
    // The distances worked out by hand; "bound" is what the tolerance allows.
    const std::vector<ToleranceCase> cases = {
        // bound 0.000050123456789
        {"rel:1e-5", "5.0123456789", "5.0123457", true},   // off in the 8th digit: 2.11e-8
        {"rel:1e-5", "5.0123456789", "5.01239", true},     // 0.0000443211
        {"rel:1e-5", "5.0123456789", "5.0122956", true},   // 0.0000500789
        {"rel:1e-5", "5.0123456789", "5.0122955", false},  // 0.0000501789
        {"rel:1e-5", "5.0123456789", "5.0124", false},     // 0.0000543211
        {"rel:1e-5", "-5.0123456789", "-5.01239", true},
        {"rel:1e-5", "-5.0123456789", "5.0123456789", false},
        {"rel:1e-5", "5.0123456789", "5.01", false},  // rounded to two decimals
        // bound 0.002, both ends taken
        {"rel:0.001", "2", "2.002", true},
        {"rel:0.001", "2", "1.998", true},
        {"rel:0.001", "2", "2.0020001", false},
        {"rel:1e-5", "0", "0", true},
        {"rel:1e-5", "0", "0.0000000001", false},
        // bound 0.005: 1.24 - 1.235 is exactly 0.005 (in double a little more)
        {"abs:0.005", "1.235", "1.24", true},
        {"abs:0.005", "1.235", "1.23", true},
        {"abs:0.005", "1.235", "1.2401", false},
        {"abs:0.005", "1.235", "1.2299", false},
        {"abs:0.005", "5.0123456789", "5.01", true},
        {"abs:0", "1.235", "1.2350", true},
        {"abs:0", "1.235", "1.2350000001", false},
        // half a unit of the 3rd significant digit: 0.00005, 0.005, 5
        {"digits:3", "0.0123456", "0.0123", true},
        {"digits:3", "0.0123456", "0.01235", true},
        {"digits:3", "0.0123456", "0.0124", false},
        {"digits:3", "9.996", "10.0", true},
        {"digits:3", "9.996", "9.99", false},
        {"digits:1", "45", "50", true},
        {"digits:1", "45", "40", true},
        {"digits:1", "45", "51", false},
        {"digits:3", "0", "0.0001", false},
    };
    for (const ToleranceCase& c : cases) {
        EXPECT_EQ(WithinTolerance(Value(c.answer), Value(c.expected), TheTolerance(c.tolerance)), c.taken)
            << c.tolerance << ": " << c.answer << " for " << c.expected;
    }
}

TEST(ExpectedText, ToThePrecisionTheRuleNeeds) {
    struct Case {
        const char* tolerance;
        const char* expected;
        const char* shown;
    };
    // The cases fit one rule: round at the coarsest place whose half unit is within the bound. For
    // abs:0.01 half a tenth, 0.05, is too much and half a hundredth, 0.005, fits, so 5.0123 shows
    // as 5,01. A bound of 0 allows no rounding, and the value is shown in full.
    const std::vector<Case> cases = {
        {"abs:0.005", "5.0123456789", "5,01"},
        {"abs:0.005", "4.996", "5,00"},
        {"abs:0.01", "5.0123", "5,01"},
        {"abs:0.1", "5.0123", "5,0"},
        {"abs:0.5", "7.3", "7"},
        {"abs:0", "5.0123", "5,0123"},
        {"rel:1e-5", "5.0123456789", "5,0123"},       // a bound of 5.0123e-5
        {"rel:1e-5", "1.00000123", "1,00000"},        // a bound of 1.0000012e-5
        {"rel:1e-5", "123456.789", "123457"},         // a bound of 1.23456789
        {"rel:1e-5", "-0.0123456789", "-0,0123457"},  // a bound of 1.2345e-7
        {"rel:1e-5", "0", "0"},
        {"digits:4", "0.0123456", "0,01235"},
        {"digits:3", "9.996", "10,00"},
        {"digits:2", "1234", "1200"},
    };
    for (const Case& c : cases) {
        const Tolerance tolerance = TheTolerance(c.tolerance);
        // The comma asked for here is the separator the round trip below has to parse with.
        const std::string shown = ExpectedText(Value(c.expected), tolerance, ",");
        EXPECT_EQ(shown, c.shown) << c.tolerance << " " << c.expected;
        // The value shown is an answer the rule takes.
        EXPECT_TRUE(WithinTolerance(*DecimalValue::Parse(shown, {","}), Value(c.expected), tolerance)) << shown;
    }
}

TEST(ParsePoints, ThreeNumbersOfPoints) {
    using Hundredths = std::array<long long, 3>;
    // Points are held as whole hundredths, so 0.05 is 5 and sums stay exact. The commas part the
    // three numbers, which leaves the point as the decimal separator.
    const std::vector<std::pair<const char*, Hundredths>> taken = {
        {"1,1,1", {100, 100, 100}},   {"2,1.5,1.5", {200, 150, 150}}, {"0,0,1", {0, 0, 100}},
        {"1000,0,0", {100000, 0, 0}}, {"0.25,0.05,3", {25, 5, 300}},
    };
    for (const auto& [text, hundredths] : taken) {
        const auto points = ParsePoints(text);
        // Stops the test on a refused text, since the next line dereferences the result.
        ASSERT_TRUE(points.has_value()) << text;
        EXPECT_EQ(points->hundredths, hundredths) << text;
    }
    // Refused are, among others, three zeros, more than 1000 points, more than two decimals, a
    // sign, a blank, and a point without digits on both sides.
    for (const char* refused : {"0,0,0", "1,1", "1,1,1,1", "1.234,1,1", "-1,1,1", "1001,1,1", "1.,1,1", ".5,1,1", "",
                                "1,,1", "a,b,c", "1;1;1", " 1,1,1"}) {
        EXPECT_FALSE(ParsePoints(refused).has_value()) << refused;
    }
    // The default of 300 hundredths is 3 points in all.
    EXPECT_EQ(Points{}.Total(), 300);
}

TEST(PointsText, WholeOrWithTheDecimalsItNeeds) {
    // The number is in hundredths: 250 is written 2,5 without its trailing zero, and 300 without
    // any decimals.
    EXPECT_EQ(PointsText(300, ","), "3");
    EXPECT_EQ(PointsText(250, ","), "2,5");
    EXPECT_EQ(PointsText(25, "."), "0.25");
    EXPECT_EQ(PointsText(0, ","), "0");
}

TEST(RuleText, NamesTheToleranceItsReasonAndThePoints) {
    // The points are given with a decimal point, but the text below must show them with the comma
    // passed to RuleText.
    GradingRule rule{TheTolerance("abs:0.005"), *ParsePoints("2,1,1.5")};
    const std::string text = RuleText(rule, ",");
    EXPECT_THAT(text, testing::HasSubstr("Бракованные — точно"));
    // The amount appears twice: with the reader's separator, and as the option was typed.
    EXPECT_THAT(text, testing::HasSubstr("среднее и дисперсия — не дальше от ключа, чем на 0,005 (abs:0.005)"));
    EXPECT_THAT(text, testing::HasSubstr("в 6-й–7-й значащей цифре"));
    // The total is worked out from the three parts: 2 + 1 + 1.5 = 4.5.
    EXPECT_THAT(text, testing::HasSubstr("бракованные 2, среднее 1, дисперсия 1,5, всего 4,5"));
}

}  // namespace
}  // namespace merivo::grading
