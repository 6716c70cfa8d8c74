#include "analysis_report.h"

#include <charconv>
#include <optional>
#include <vector>

#include "round_trip_decimal.h"

namespace merivo::cli {
namespace {

// The figures in their order, with their JSON key and their caption.
struct Figure {
    const char* key;
    const char* caption;
    std::optional<double> value;
};

std::vector<Figure> FiguresOf(const ControlChartAnalysis& analysis) {
    const auto limit = [&](double IndividualsLimits::*field) -> std::optional<double> {
        if (!analysis.limits) return std::nullopt;
        return (*analysis.limits).*field;
    };
    const auto counted = [&](double CountedShares::*field) -> std::optional<double> {
        if (!analysis.counted) return std::nullopt;
        return (*analysis.counted).*field;
    };
    const ProcessCapability& c = analysis.capability;
    return {
        {"centre_line", "Центральная линия", limit(&IndividualsLimits::centre)},
        {"upper_control_limit", "Верхняя граница регулирования", limit(&IndividualsLimits::upper)},
        {"lower_control_limit", "Нижняя граница регулирования", limit(&IndividualsLimits::lower)},
        {"mean_moving_range", "Средний скользящий размах", limit(&IndividualsLimits::meanMovingRange)},
        {"sigma_from_moving_ranges", "Сигма по скользящим размахам", limit(&IndividualsLimits::sigma)},
        {"moving_range_upper_limit", "Верхняя граница карты размахов", limit(&IndividualsLimits::movingRangeUpper)},
        {"standard_deviation", "Стандартное отклонение", analysis.standardDeviation},
        {"cp", "Cp", c.cp},
        {"cpk", "Cpk", c.cpk},
        {"pp", "Pp", c.pp},
        {"ppk", "Ppk", c.ppk},
        {"expected_share_below", "Ожидаемая доля ниже нижней границы", c.expectedBelow},
        {"expected_share_above", "Ожидаемая доля выше верхней границы", c.expectedAbove},
        {"expected_share_outside", "Ожидаемая доля вне границ", c.expectedOutside},
        {"counted_share_below", "Фактическая доля ниже нижней границы", counted(&CountedShares::below)},
        {"counted_share_above", "Фактическая доля выше верхней границы", counted(&CountedShares::above)},
        {"counted_share_outside", "Фактическая доля вне границ", counted(&CountedShares::outside)},
    };
}

bool IsWesternElectric(const RuleSelection& rules) {
    const RuleSelection western = WesternElectricRules();
    return rules.enabled == western.enabled && rules.runOnOneSideLength == western.runOnOneSideLength;
}

template <typename Write>
void ForEachRuleOn(const ControlChartAnalysis& analysis, Write write) {
    for (int rule = 1; rule <= kNelsonRuleCount; ++rule) {
        const auto nelson = static_cast<NelsonRule>(rule);
        if (analysis.rules.IsOn(nelson)) write(rule, analysis.breaks.Of(nelson));
    }
}

}  // namespace

std::string DecimalText(double value) {
#if defined(__cpp_lib_to_chars)
    char text[64];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
#else
    return RoundTripDecimalText(value);
#endif
}

void WriteJsonAnalysis(std::ostream& out, const ControlChartAnalysis& analysis, int indent) {
    const std::string outer(static_cast<std::size_t>(indent), ' ');
    const std::string inner = outer + "  ";
    out << "{\n" << inner << "\"count\": " << analysis.count;
    out << ",\n"
        << inner << "\"rules\": \"" << (IsWesternElectric(analysis.rules) ? "western-electric" : "nelson") << "\"";
    for (const Figure& figure : FiguresOf(analysis)) {
        out << ",\n" << inner << '"' << figure.key << "\": ";
        if (figure.value) out << '"' << DecimalText(*figure.value) << '"';
        else out << "null";
    }
    out << ",\n" << inner << "\"rule_breaks\": {";
    const char* separator = "\n";
    ForEachRuleOn(analysis, [&](int rule, const std::vector<std::size_t>& points) {
        out << separator << inner << "  \"" << rule << "\": [";
        for (std::size_t k = 0; k < points.size(); ++k) out << (k == 0 ? "" : ", ") << points[k] + 1;
        out << "]";
        separator = ",\n";
    });
    out << "\n" << inner << "}\n" << outer << "}";
}

void WriteTextAnalysis(std::ostream& out, const ControlChartAnalysis& analysis) {
    out << "Анализ контрольной карты ("
        << (IsWesternElectric(analysis.rules) ? "четыре правила Western Electric" : "все восемь правил Нельсона")
        << "):\n";
    for (const Figure& figure : FiguresOf(analysis)) {
        out << figure.caption << ": " << (figure.value ? DecimalText(*figure.value) : std::string("нет")) << "\n";
    }
    ForEachRuleOn(analysis, [&](int rule, const std::vector<std::size_t>& points) {
        out << "Правило " << rule << ":";
        if (points.empty()) out << " нет";
        for (const std::size_t point : points) out << ' ' << point + 1;
        out << "\n";
    });
}

}  // namespace merivo::cli
