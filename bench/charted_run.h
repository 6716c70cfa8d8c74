#pragma once

// The studied series of a run as its control chart receives it, for the
// benchmarks of what is drawn and worked out from it.

#include <cstdint>
#include <string>
#include <vector>

#include "merivo/batch/headless_task_view.h"
#include "merivo/task.h"
#include "merivo/task_fields.h"
#include "tests/support/control_operations.h"

namespace merivo {

struct ChartedRun {
    std::vector<float> series;
    float upper = 0.0f;
    float lower = 0.0f;
};

// A run of `count` measurements for Иванов Иван Иванович, nominal value 100,
// limits unknown (±20 %), 5 % defects, with control operation `operation`,
// as the window would show it.
inline batch::RunRecord RecordedRun(int operation, std::int64_t count) {
    TaskFields fields{.surname = "Иванов",
                      .firstName = "Иван",
                      .patronymic = "Иванович",
                      .nominal = "100",
                      .count = std::to_string(count),
                      .limitsKnown = false,
                      .defectPercent = "5",
                      .controlOperation = testing_support::OperationNumbered(operation)};
    batch::HeadlessTaskView view(std::move(fields), ".");
    RunTask(view, RunOptions{.pool = PoolStrategy::OnDemand});
    return view.Record();
}

// The studied series of that run as its control chart receives it.
inline ChartedRun RunForChart(int operation, std::int64_t count) {
    const batch::RunRecord record = RecordedRun(operation, count);
    return {record.chartSeries, record.chartUpperLimit, record.chartLowerLimit};
}

}  // namespace merivo
