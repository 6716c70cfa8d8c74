#include "web/page_session.h"

#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "merivo/batch/headless_task_view.h"
#include "merivo/number_text.h"
#include "merivo/task.h"

namespace merivo::web {
namespace {

using nlohmann::json;

json Entries() {
    return {{"surname", "Иванов"}, {"firstName", "Иван"}, {"patronymic", "Иванович"},
            {"nominal", "5"},      {"count", "50"},       {"limitsKnown", true},
            {"upper", "10"},       {"lower", "10"},       {"defects", "5"},
            {"operation", 2},      {"separator", ","}};
}

// The page's figures and lists are those of the same run through the batch's
// view, which the command line and the class batch show.
TEST(PageSessionRun, ACompleteRunShowsWhatTheHeadlessRunShows) {
    PageSession session;
    int maximumCalls = 0;
    int positionCalls = 0;
    const json shown =
        session.Run(Entries(), {[&](std::int32_t) { ++maximumCalls; }, [&](std::int32_t) { ++positionCalls; }});

    TaskFields fields{.surname = "Иванов",
                      .firstName = "Иван",
                      .patronymic = "Иванович",
                      .nominal = "5",
                      .count = "50",
                      .upperPercent = "10",
                      .lowerPercent = "10",
                      .defectPercent = "5",
                      .controlOperation = *ControlOperationNumber::Of(2)};
    batch::HeadlessTaskView reference(fields, ",");
    RunTask(reference);
    const batch::RunRecord& expected = reference.Record();

    EXPECT_EQ(shown.at("outcome"), "complete");
    EXPECT_EQ(shown.at("seed"), *expected.seed);
    EXPECT_EQ(shown.at("defects"), *expected.defectsText);
    EXPECT_EQ(shown.at("mean"), *expected.meanText);
    EXPECT_EQ(shown.at("variance"), *expected.varianceText);
    EXPECT_EQ(shown.at("upperLimit"), *expected.upperLimitText);
    EXPECT_EQ(shown.at("lowerLimit"), *expected.lowerLimitText);
    EXPECT_NE(shown.at("mean").get<std::string>().find(','), std::string::npos) << "the chosen separator";
    std::string studied;
    for (const std::string_view line : expected.studied) studied += std::string(line) + "\n";
    EXPECT_EQ(session.ListText(0), studied);
    EXPECT_EQ(session.ChartPoints(), expected.chartSeries);
    EXPECT_EQ(shown.at("settledCount"), 50);
    EXPECT_EQ(shown.at("fileNameStem"), "Иванов Иван Иванович");
    EXPECT_EQ(maximumCalls, 1);
    EXPECT_GT(positionCalls, 0);
}

// A percentage that no spin button could hold is refused with the roster's
// message for its cell and the field to focus; the hidden limits are not read.
TEST(PageSessionRun, APercentageNoSpinButtonHoldsIsRefusedAtItsField) {
    struct Case {
        const char* entry;
        const char* text;
        bool limitsKnown;
        int field;  // 0: not refused
        const char* message;
    };
    const Case cases[] = {
        {"upper", "101", true, 5, "Не корректно введена верхняя граница по ТЗ (нужно целое число от 0 до 100)."},
        {"lower", "-1", true, 6, "Не корректно введена нижняя граница по ТЗ (нужно целое число от 0 до 100)."},
        {"defects", "abc", true, 7, "Не корректно введён процент брака (нужно целое число от 0 до 100)."},
        {"defects", "", false, 7, "Не корректно введён процент брака (нужно целое число от 0 до 100)."},
        {"upper", "abc", false, 0, ""},
        {"upper", " 007 ", true, 0, ""},
    };
    for (const Case& c : cases) {
        json entries = Entries();
        entries[c.entry] = c.text;
        entries["limitsKnown"] = c.limitsKnown;
        PageSession session;
        const json shown = session.Run(entries, {});
        if (c.field == 0) {
            EXPECT_EQ(shown.at("outcome"), "complete") << c.entry << " " << c.text;
            continue;
        }
        ASSERT_EQ(shown.at("outcome"), "inputError") << c.entry << " " << c.text;
        EXPECT_EQ(shown.at("inputError").at("field"), c.field);
        EXPECT_EQ(shown.at("inputError").at("message"), c.message);
        EXPECT_FALSE(shown.contains("seed")) << "refused before the run";
    }
}

TEST(PageSessionRun, AFailedCheckNamesItsFieldAndAFailureItsPatternAndValues) {
    PageSession session;
    json entries = Entries();
    entries["patronymic"] = "";
    json shown = session.Run(entries, {});
    EXPECT_EQ(shown.at("outcome"), "inputError");
    EXPECT_EQ(shown.at("inputError").at("field"), 3);
    EXPECT_EQ(shown.at("inputError").at("message"), "Поле <Отчество> пустое");

    entries = Entries();
    entries["nominal"] = "0x10";
    shown = session.Run(entries, {});
    EXPECT_EQ(shown.at("outcome"), "failure");
    EXPECT_EQ(shown.at("failure").at("message"), "'0x10' is not a valid floating point value");
    EXPECT_EQ(shown.at("failure").at("pattern"), kNotARealNumber);
    EXPECT_EQ(shown.at("failure").at("values"), json::array({"0x10"}));
    EXPECT_TRUE(shown.contains("seed")) << "the seed comes before the limits";
    EXPECT_FALSE(shown.contains("defects"));
    EXPECT_EQ(session.ListText(0), "");
    EXPECT_TRUE(session.ChartPoints().empty());

    entries = Entries();
    entries["operation"] = 5;
    EXPECT_EQ(session.Run(entries, {}).at("outcome"), "failure");
    EXPECT_EQ(session.Run(json::parse("[1]"), {}).at("outcome"), "failure") << "no entries at all";
}

// The overlays' figures: the limits from the moving ranges and the rules
// chosen (the four Western Electric ones are 1, 2, 5 and 6).
TEST(PageSessionAnalysis, TheChartsFiguresUnderEitherSetOfRules) {
    PageSession session;
    ASSERT_EQ(session.Run(Entries(), {}).at("outcome"), "complete");
    const json nelson = session.Analysis(0);
    const json western = session.Analysis(1);
    EXPECT_EQ(nelson.at("count"), 50);
    EXPECT_EQ(nelson.at("movingRanges").size(), 49u);
    ASSERT_TRUE(nelson.at("limits").is_object());
    const double centre = nelson.at("limits").at("centre");
    const double sigma = nelson.at("limits").at("sigma");
    EXPECT_DOUBLE_EQ(nelson.at("limits").at("upper").get<double>(), centre + 3 * sigma);
    EXPECT_EQ(nelson.at("rulesOn"), json::array({true, true, true, true, true, true, true, true}));
    EXPECT_EQ(western.at("rulesOn"), json::array({true, true, false, false, true, true, false, false}));
    EXPECT_EQ(western.at("breaks").at(2), json::array()) << "rule 3 is off";
    EXPECT_EQ(nelson.at("runOnOneSideLength"), 9);
    EXPECT_EQ(western.at("runOnOneSideLength"), 8);
    std::size_t histogramCount = 0;
    for (const auto& bin : nelson.at("histogram").at("counts")) histogramCount += bin.get<std::size_t>();
    EXPECT_EQ(histogramCount, 50u);
}

}  // namespace
}  // namespace merivo::web
