#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "merivo/basic_task_view.h"
#include "merivo/line_texts.h"
#include "merivo/task.h"
#include "merivo/task_fields.h"

namespace merivo::batch {

// What a run produced, as far as it came.
struct RunRecord {
    std::optional<std::uint32_t> seed;
    std::optional<std::string> upperLimitText;
    std::optional<std::string> lowerLimitText;
    std::optional<std::string> defectsText;
    std::optional<std::string> meanText;
    std::optional<std::string> varianceText;
    LineTexts studied;
    LineTexts settled;
    std::optional<std::string> inputError;
    // The field the failed check moves the focus to, with its message.
    std::optional<InputField> inputErrorFocus;
    // What the run handed to the chart, once it got that far.
    bool chartShown = false;
    std::vector<float> chartSeries;
    float chartUpperLimit = 0.0f;
    float chartLowerLimit = 0.0f;
};

// Thrown out of a run whose view was asked to stop.
struct RunCancelled {};

// What shows a run's progress, as the window's bar would: told of the
// maximum and of the position as the run sets each.
struct ProgressWatch {
    std::function<void(std::int32_t maximum)> maximumSet;
    std::function<void(std::int32_t position)> positionSet;
};

// The window's fields and results without a window: the fields hold the
// given texts, as the input tab would after the same entries, and the
// results are recorded as the window would show them.
class HeadlessTaskView final : public BasicTaskView {
public:
    // A set `cancel` stops the run at its next batch of settled lines (a
    // batch holds up to a thousand or so): the view throws RunCancelled.
    HeadlessTaskView(TaskFields fields, std::string decimalSeparator, const std::atomic<bool>* cancel = nullptr);

    const RunRecord& Record() const { return record_; }
    // The record, the view left without it.
    RunRecord TakeRecord() { return std::move(record_); }
    // Something that shows the progress, as the window's bar would.
    void WatchProgress(ProgressWatch watch) { progressWatch_ = std::move(watch); }

    std::string FieldText(InputField field) const override;
    bool LimitsKnown() const override { return fields_.limitsKnown; }
    ControlOperationNumber ControlOperation() const override { return fields_.controlOperation; }
    std::string DecimalSeparator() const override { return decimalSeparator_; }
    void ReportInputError(const std::string& message, InputField focus) override;
    void ClearSettledList() override { record_.settled.Clear(); }
    void ClearStudiedList() override { record_.studied.Clear(); }
    void SetDefectsText(const std::string& text) override { record_.defectsText = text; }
    std::string DefectsText() const override { return record_.defectsText.value_or("0"); }
    void SetProgressMaximum(std::int32_t maximum) override;
    void SetProgressPosition(std::int32_t position) override;
    void AppendSettledLine(const std::string& line) override;
    void AppendSettledLines(const LineTexts& lines) override;
    void SetMeanText(const std::string& text) override { record_.meanText = text; }
    void SetVarianceText(const std::string& text) override { record_.varianceText = text; }
    void AppendStudiedLine(const std::string& line) override { record_.studied.Append(line); }
    void AppendStudiedLines(const LineTexts& lines) override { record_.studied.Append(lines); }
    void TakeSettledLines(LineTexts&& lines) override;
    void TakeStudiedLines(LineTexts&& lines) override;
    void ShowControlChart(const std::vector<float>& studiedSeries, float upperLimit, float lowerLimit) override;
    // Nothing shows a progress bar unless its progress is watched; the lists
    // come whole unless a cancel or the progress is watched for, which only a
    // run that hands over its settled lines in batches lets the view see.
    bool ShowsProgress() const override { return static_cast<bool>(progressWatch_.positionSet); }
    bool TakesListsWhole() const override { return cancel_ == nullptr && !ShowsProgress(); }
    void NameSeedComputed(std::uint32_t seed) override { record_.seed = seed; }
    void LimitsComputed(float upperLimit, float lowerLimit) override;

private:
    void StopIfCancelled() const;

    TaskFields fields_;
    std::string decimalSeparator_;
    RunRecord record_;
    const std::atomic<bool>* cancel_;
    ProgressWatch progressWatch_;
};

}  // namespace merivo::batch
