#include "rule_break_list.h"

#include <algorithm>
#include <array>

#include <QCoreApplication>
#include <QStringList>

namespace merivo::ui {
namespace {

constexpr const char* kContext = "merivo::ui::RuleBreakList";

// The numbers of the points a line of the list holds.
constexpr std::size_t kPointsPerLine = 25;

constexpr std::array<const char*, kNelsonRuleCount> kMeanings = {
    QT_TRANSLATE_NOOP("merivo::ui::RuleBreakList", "точка за границей регулирования (дальше 3σ от центральной линии)"),
    QT_TRANSLATE_NOOP("merivo::ui::RuleBreakList", "%1 точек подряд по одну сторону от центральной линии"),
    QT_TRANSLATE_NOOP("merivo::ui::RuleBreakList", "шесть точек подряд монотонно растут или падают"),
    QT_TRANSLATE_NOOP("merivo::ui::RuleBreakList", "четырнадцать точек подряд попеременно растут и падают"),
    QT_TRANSLATE_NOOP("merivo::ui::RuleBreakList", "две из трёх точек подряд дальше 2σ по одну сторону"),
    QT_TRANSLATE_NOOP("merivo::ui::RuleBreakList", "четыре из пяти точек подряд дальше 1σ по одну сторону"),
    QT_TRANSLATE_NOOP("merivo::ui::RuleBreakList", "пятнадцать точек подряд в пределах 1σ от центральной линии"),
    QT_TRANSLATE_NOOP("merivo::ui::RuleBreakList",
                      "восемь точек подряд дальше 1σ по обе стороны, ни одной в пределах 1σ"),
};

QString Translated(const char* text) { return QCoreApplication::translate(kContext, text); }

QString RuleHeading(NelsonRule rule, const RuleSelection& rules) {
    return Translated(QT_TRANSLATE_NOOP("merivo::ui::RuleBreakList", "Правило %1 — %2"))
        .arg(static_cast<int>(rule))
        .arg(RuleMeaning(rule, rules));
}

QString PointNumbers(const std::vector<std::size_t>& points) {
    if (points.empty()) return Translated(QT_TRANSLATE_NOOP("merivo::ui::RuleBreakList", "нет"));
    QString text;
    // About eight characters a number.
    text.reserve(static_cast<qsizetype>(points.size()) * 8);
    for (std::size_t k = 0; k < points.size(); ++k) {
        if (k > 0) text += k % kPointsPerLine == 0 ? QLatin1Char('\n') : QLatin1Char(' ');
        text += QString::number(points[k] + 1);
    }
    return text;
}

}  // namespace

QString RuleMeaning(NelsonRule rule, const RuleSelection& rules) {
    const QString meaning = Translated(kMeanings[static_cast<std::size_t>(rule) - 1]);
    return rule == NelsonRule::RunOnOneSide ? meaning.arg(rules.runOnOneSideLength) : meaning;
}

QString RuleSelectionName(const RuleSelection& rules) {
    const bool westernElectric = rules.enabled == WesternElectricRules().enabled;
    return westernElectric
               ? Translated(QT_TRANSLATE_NOOP("merivo::ui::RuleBreakList", "четыре правила Western Electric"))
               : Translated(QT_TRANSLATE_NOOP("merivo::ui::RuleBreakList", "все восемь правил Нельсона"));
}

QString RuleBreakListText(const ControlChartAnalysis& analysis) {
    QStringList blocks;
    for (int number = 1; number <= kNelsonRuleCount; ++number) {
        const auto rule = static_cast<NelsonRule>(number);
        if (!analysis.rules.IsOn(rule)) continue;
        blocks << RuleHeading(rule, analysis.rules) + QLatin1Char(':') + QLatin1Char('\n') +
                      PointNumbers(analysis.breaks.Of(rule));
    }
    return blocks.join(QLatin1Char('\n'));
}

QString PointBreaksText(const ControlChartAnalysis& analysis, std::size_t position) {
    QStringList lines;
    for (int number = 1; number <= kNelsonRuleCount; ++number) {
        const auto rule = static_cast<NelsonRule>(number);
        const std::vector<std::size_t>& points = analysis.breaks.Of(rule);
        if (std::binary_search(points.begin(), points.end(), position)) lines << RuleHeading(rule, analysis.rules);
    }
    if (lines.isEmpty()) return {};
    lines.prepend(Translated(QT_TRANSLATE_NOOP("merivo::ui::RuleBreakList", "Точка %1 нарушает:")).arg(position + 1));
    return lines.join(QLatin1Char('\n'));
}

}  // namespace merivo::ui
