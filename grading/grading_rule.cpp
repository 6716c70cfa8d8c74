/*
 * Reads the tolerance and points options and applies the tolerance to exact decimals.
 * ParseTolerance and ParsePoints give nothing for a text they do not accept. AllowedDistance turns
 * a tolerance into a distance for one expected value, and both WithinTolerance and ExpectedText go
 * through it, so an expected value is rounded for display only as far as the same tolerance would
 * accept. Points are held here as whole hundredths and become text in PointsText.
 */
#include "merivo/grading/grading_rule.h"

#include <algorithm>

namespace merivo::grading {
namespace {

constexpr int kMaxSignificantDigits = 30;
constexpr long long kMaxPointsHundredths = 1000LL * 100;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A whole number of points or one with one or two decimals after a point.
std::optional<long long> ParsePointsHundredths(std::string_view text) {
    const std::size_t point = text.find('.');
    const std::string_view whole = text.substr(0, point);
    const std::string_view fraction = point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
    // Four digits are enough for the largest number of points and keep the sum below far from
    // overflow. A third decimal is refused, not rounded.
    if (whole.empty() || whole.size() > 4 || fraction.size() > 2) return std::nullopt;
    // "3." is refused, while "3" without a point is fine.
    if (point != std::string_view::npos && fraction.empty()) return std::nullopt;
    if (!std::all_of(whole.begin(), whole.end(), IsDigit) || !std::all_of(fraction.begin(), fraction.end(), IsDigit)) {
        return std::nullopt;
    }
    long long hundredths = 0;
    for (const char c : whole) hundredths = hundredths * 10 + (c - '0');
    hundredths *= 100;
    // A single decimal means tenths: 2.5 adds 50 and 2.05 adds 5.
    if (!fraction.empty()) hundredths += (fraction[0] - '0') * 10 + (fraction.size() > 1 ? fraction[1] - '0' : 0);
    if (hundredths > kMaxPointsHundredths) return std::nullopt;
    return hundredths;
}

// Each phrase continues the sentence that RuleText begins and closes, hence the small letter and
// no full stop.
std::string ToleranceWords(const Tolerance& tolerance, std::string_view separator) {
    switch (tolerance.kind) {
        case Tolerance::Kind::Relative:
            return "не дальше от ключа, чем на " + tolerance.amount.Text(separator) + " его значения";
        case Tolerance::Kind::Absolute: return "не дальше от ключа, чем на " + tolerance.amount.Text(separator);
        case Tolerance::Kind::SignificantDigits:
            return "не дальше от ключа, чем на половину единицы его " + std::to_string(tolerance.digits) +
                   "-й значащей цифры";
    }
    return {};
}

}  // namespace

std::optional<Tolerance> ParseTolerance(std::string_view text) {
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos) return std::nullopt;
    const std::string_view kind = text.substr(0, colon);
    const std::string_view value = text.substr(colon + 1);
    Tolerance tolerance;
    tolerance.option = std::string(text);
    if (kind == "digits") {
        if (value.empty() || value.size() > 2 || !std::all_of(value.begin(), value.end(), IsDigit)) return std::nullopt;
        tolerance.kind = Tolerance::Kind::SignificantDigits;
        // The check above leaves one or two digits, so stoi can neither throw nor overflow; the
        // range is tested after it.
        tolerance.digits = std::stoi(std::string(value));
        tolerance.amount = {};
        if (tolerance.digits < 1 || tolerance.digits > kMaxSignificantDigits) return std::nullopt;
        return tolerance;
    }
    if (kind != "rel" && kind != "abs") return std::nullopt;
    // The option's own text: no blanks around, no sign.
    if (value.empty() || value.front() == ' ' || value.back() == ' ' || value.front() == '+' || value.front() == '-') {
        return std::nullopt;
    }
    // Point and comma are both read, whatever separator the output uses: rel:0.01 and rel:0,01
    // mean the same.
    const auto amount = DecimalValue::Parse(value, {".", ","});
    if (!amount) return std::nullopt;
    tolerance.amount = *amount;
    if (kind == "rel") {
        // A share of 1 would accept an answer of 0 for any expected value, so 1 and above are
        // refused, and so is 0. The absolute kind does take 0, which asks for the exact value.
        if (amount->IsZero() || *amount >= DecimalValue::Of("1")) return std::nullopt;
        tolerance.kind = Tolerance::Kind::Relative;
    } else {
        tolerance.kind = Tolerance::Kind::Absolute;
    }
    return tolerance;
}

DecimalValue AllowedDistance(const DecimalValue& expected, const Tolerance& tolerance) {
    switch (tolerance.kind) {
        // The magnitude keeps a negative expected value from giving a negative distance. For an
        // expected 0 the distance is 0, so only 0 itself passes.
        case Tolerance::Kind::Relative: return tolerance.amount * expected.Magnitude();
        case Tolerance::Kind::Absolute: return tolerance.amount;
        case Tolerance::Kind::SignificantDigits:
            // Half a unit of the last kept digit: 5 × 10^(leading place - digits).
            if (expected.IsZero()) return {};
            // For 1,2346 and 3 digits the leading place is 0, which gives 5 × 10^-3 = 0,005, half
            // of the third digit's unit of 0,01.
            return DecimalValue::Of("5", expected.LeadingPlace() - tolerance.digits);
    }
    return {};
}

bool WithinTolerance(const DecimalValue& answer, const DecimalValue& expected, const Tolerance& tolerance) {
    // The limit itself passes: 1,24 against 1,235 with abs:0.005 is exactly 0,005 away and counts
    // as right.
    return (answer - expected).Magnitude() <= AllowedDistance(expected, tolerance);
}

std::string ExpectedText(const DecimalValue& expected, const Tolerance& tolerance, std::string_view separator) {
    const DecimalValue allowed = AllowedDistance(expected, tolerance);
    // With no distance allowed, any rounding could show a value that would itself be marked wrong,
    // so all digits are given.
    if (allowed.IsZero()) return expected.Text(separator);
    // Rounding at 10^place moves a value by half a unit there at most, which
    // the tolerance takes while 10^place <= 2 × allowed: the coarsest such
    // place is the leading one of 2 × allowed.
    const int place = (allowed + allowed).LeadingPlace();
    // For 1,2346 and an allowed 0,005 the place is -2 and the text 1,23, which is 0,0046 off. Text
    // gets the place as well so that zeros there stay: 4,998 is shown as 5,00.
    return expected.RoundedAt(place).Text(separator, place);
}

std::optional<Points> ParsePoints(std::string_view text) {
    Points points;
    std::size_t start = 0;
    for (std::size_t k = 0; k < points.hundredths.size(); ++k) {
        const std::size_t comma = text.find(',', start);
        const bool last = k + 1 == points.hundredths.size();
        // The last value must have no comma after it and the others must have one, which refuses
        // too few values as well as too many. As commas part the values, their decimals can only
        // follow a point.
        if (last != (comma == std::string_view::npos)) return std::nullopt;
        const auto value = ParsePointsHundredths(text.substr(start, last ? std::string_view::npos : comma - start));
        if (!value) return std::nullopt;
        points.hundredths[k] = *value;
        // After the last value `comma` is npos and this wraps to 0, but the loop ends before
        // `start` is used again.
        start = comma + 1;
    }
    // Single answers may be worth 0, but not all of them together.
    if (points.Total() == 0) return std::nullopt;
    return points;
}

std::string PointsText(long long hundredths, std::string_view separator) {
    // Of takes digits only, so `hundredths` must not be negative. Normalising drops the needless
    // zeros: 250 is written 2,5 and 300 is written 3.
    return DecimalValue::Of(std::to_string(hundredths), -2).Text(separator);
}

std::string RuleText(const GradingRule& rule, std::string_view separator) {
    const Points& points = rule.points;
    return "Бракованные — точно; среднее и дисперсия — " + ToleranceWords(rule.tolerance, separator) + " (" +
           rule.tolerance.option +
           "). Допуск нужен потому, что ключ посчитан в собственной точности программы, а среднее и дисперсия, "
           "пересчитанные по settled.txt в электронной таблице (в двойной точности), расходятся с ним в 6-й–7-й "
           "значащей цифре. Баллы: бракованные " +
           PointsText(points.Of(Answer::Defects), separator) + ", среднее " +
           PointsText(points.Of(Answer::Mean), separator) + ", дисперсия " +
           PointsText(points.Of(Answer::Variance), separator) + ", всего " + PointsText(points.Total(), separator) +
           ".";
}

}  // namespace merivo::grading
