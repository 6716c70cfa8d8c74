#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "merivo/grading/decimal_value.h"

namespace merivo::grading {

// The three answers a student finds, in the answer key's order.
enum class Answer {
    Defects,
    Mean,
    Variance,
};
inline constexpr std::array<Answer, 3> kAnswers = {Answer::Defects, Answer::Mean, Answer::Variance};

// How far a mean or a variance may be from the key's and still be right. The
// key holds the figures in the program's own precision; the same figures
// recomputed in double precision from the saved list, as a spreadsheet does,
// differ from them in the 7th significant digit.
struct Tolerance {
    enum class Kind {
        Relative,           // |answer - key| <= amount × |key|
        Absolute,           // |answer - key| <= amount
        SignificantDigits,  // the key rounded to `digits` significant digits differs from it no more
    };
    Kind kind = Kind::Relative;
    DecimalValue amount = *DecimalValue::Parse("1e-5", {"."});
    int digits = 0;
    // As the option writes it: "rel:1e-5", "abs:0.005", "digits:4".
    std::string option = "rel:1e-5";
};

// "rel:X" with 0 < X < 1, "abs:X" with X >= 0, "digits:K" with K from 1 to
// 30; X a decimal text with a point or a comma ("1e-5", "0.005"). Nothing
// otherwise.
std::optional<Tolerance> ParseTolerance(std::string_view text);

// The largest distance from `expected` that the tolerance takes.
DecimalValue AllowedDistance(const DecimalValue& expected, const Tolerance& tolerance);

bool WithinTolerance(const DecimalValue& answer, const DecimalValue& expected, const Tolerance& tolerance);

// The expected value as the feedback shows it: rounded to the precision the
// rule needs, the coarsest decimal place at which any value rounded there is
// still within the tolerance of it (two decimals for abs:0.005, K significant
// digits for digits:K), with its trailing zeros ("5,00"). A rule that takes
// only the value itself shows all its digits.
std::string ExpectedText(const DecimalValue& expected, const Tolerance& tolerance, std::string_view separator);

// Points for each answer, in hundredths: whole numbers of points or with at
// most two decimals.
struct Points {
    std::array<long long, 3> hundredths = {100, 100, 100};

    long long Of(Answer answer) const { return hundredths[static_cast<std::size_t>(answer)]; }
    long long Total() const { return hundredths[0] + hundredths[1] + hundredths[2]; }
};

// "D,M,V": three numbers of points from 0 to 1000 with at most two decimals
// after a point ("2,1.5,1.5"), not all zero. Nothing otherwise.
std::optional<Points> ParsePoints(std::string_view text);

// Hundredths of a point as a decimal text: "3", "2,5", "0,25".
std::string PointsText(long long hundredths, std::string_view separator);

// The whole rule: the defect count exactly, the mean and the variance within
// the tolerance, and what each answer is worth.
struct GradingRule {
    Tolerance tolerance;
    Points points;
};

// The rule in words, for the summary and the grade files, with the reason for
// the tolerance: "Бракованные — точно; среднее и дисперсия — ...".
std::string RuleText(const GradingRule& rule, std::string_view separator);

}  // namespace merivo::grading
