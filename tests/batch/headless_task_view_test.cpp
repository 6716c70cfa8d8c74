#include "merivo/batch/headless_task_view.h"

#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "merivo/task.h"
#include "merivo/task_fields.h"

namespace merivo::batch {
namespace {

TaskFields FieldsOfCount(const char* count) {
    TaskFields fields;
    fields.surname = "Иванов";
    fields.firstName = "Иван";
    fields.patronymic = "Иванович";
    fields.nominal = "5";
    fields.count = count;
    fields.limitsKnown = false;
    fields.defectPercent = "5";
    return fields;
}

struct SeenProgress {
    std::vector<std::int32_t> maximums;
    std::vector<std::int32_t> positions;
};

ProgressWatch WatchInto(SeenProgress& seen) {
    return {[&seen](std::int32_t maximum) { seen.maximums.push_back(maximum); },
            [&seen](std::int32_t position) { seen.positions.push_back(position); }};
}

// A watched view is shown the bar as the window's would be: the maximum is the
// whole pool, the position moves in steps of 10,000 and ends at the largest
// multiple of 10,000 within the pool (55 measurements: 50,000 of 55,000).
TEST(HeadlessTaskViewProgress, AWatchedRunShowsTheBarsMaximumAndSteps) {
    HeadlessTaskView view(FieldsOfCount("55"), ".");
    SeenProgress seen;
    view.WatchProgress(WatchInto(seen));
    EXPECT_TRUE(view.ShowsProgress());
    RunTask(view, RunOptions{.pool = PoolStrategy::OnDemand, .threads = 1});
    ASSERT_FALSE(view.Record().inputError.has_value());
    EXPECT_EQ(seen.maximums, std::vector<std::int32_t>{55000});
    ASSERT_FALSE(seen.positions.empty());
    for (std::size_t k = 0; k < seen.positions.size(); ++k) {
        EXPECT_EQ(seen.positions[k] % 10000, 0) << k;
        if (k > 0) {
            EXPECT_GE(seen.positions[k], seen.positions[k - 1]) << k;
        }
    }
    EXPECT_EQ(seen.positions.back(), 50000);
}

TEST(HeadlessTaskViewProgress, AnUnwatchedViewShowsNoProgress) {
    HeadlessTaskView view(FieldsOfCount("55"), ".");
    EXPECT_FALSE(view.ShowsProgress());
}

// The failed check's field is kept with its message, as the window moves its
// focus there; a run that passes the checks keeps none.
TEST(HeadlessTaskViewInputError, TheFailedChecksFieldIsKeptWithItsMessage) {
    struct Case {
        const char* count;
        bool emptySurname;
        InputField focus;
        const char* message;
    };
    const Case cases[] = {
        {"abc", false, InputField::MeasurementCount, "Не корректно введено количество измерений."},
        {"100", true, InputField::Surname, "Поле <Фамилия> пустое"},
        {"49", false, InputField::MeasurementCount, "Вы задали очень маленькое число измерений (менее 50)."},
    };
    for (const Case& c : cases) {
        TaskFields fields = FieldsOfCount(c.count);
        if (c.emptySurname) fields.surname.clear();
        HeadlessTaskView view(fields, ".");
        RunTask(view);
        ASSERT_TRUE(view.Record().inputError.has_value()) << c.count;
        EXPECT_EQ(*view.Record().inputError, c.message);
        EXPECT_EQ(view.Record().inputErrorFocus, c.focus) << c.message;
    }
    HeadlessTaskView passing(FieldsOfCount("50"), ".");
    RunTask(passing);
    EXPECT_FALSE(passing.Record().inputErrorFocus.has_value());
}

}  // namespace
}  // namespace merivo::batch
