/*
 * Lets a task run without a window: the input texts come from the fields given at construction,
 * and the run's lines, limits, chart and input error are kept in record_. Progress is not recorded
 * but passed to the callbacks of progressWatch_, where they are set. A cancel takes effect when
 * the run hands over settled lines.
 */
#include "merivo/batch/headless_task_view.h"

#include "merivo/number_text.h"

namespace merivo::batch {

HeadlessTaskView::HeadlessTaskView(TaskFields fields, std::string decimalSeparator, const std::atomic<bool>* cancel)
    : fields_(std::move(fields)), decimalSeparator_(std::move(decimalSeparator)), cancel_(cancel) {}

std::string HeadlessTaskView::FieldText(InputField field) const { return fields_.Text(field); }

// A later error replaces an earlier one.
void HeadlessTaskView::ReportInputError(const std::string& message, InputField focus) {
    record_.inputError = message;
    record_.inputErrorFocus = focus;
}

void HeadlessTaskView::SetProgressMaximum(std::int32_t maximum) {
    if (progressWatch_.maximumSet) progressWatch_.maximumSet(maximum);
}

void HeadlessTaskView::SetProgressPosition(std::int32_t position) {
    if (progressWatch_.positionSet) progressWatch_.positionSet(position);
}

// Ends the run by throwing out of the call that delivers settled lines; with a null cancel_ it
// never throws. Relaxed order is enough, as nothing else is read here on the strength of the flag.
void HeadlessTaskView::StopIfCancelled() const {
    if (cancel_ && cancel_->load(std::memory_order_relaxed)) throw RunCancelled{};
}

void HeadlessTaskView::AppendSettledLine(const std::string& line) {
    // Checked before the append, so the line that meets the cancel is not recorded.
    StopIfCancelled();
    record_.settled.Append(line);
}

void HeadlessTaskView::AppendSettledLines(const LineTexts& lines) {
    StopIfCancelled();
    record_.settled.Append(lines);
}

namespace {

// The lines' blocks join the list as they are, without a copy.
void Take(LineTexts& list, LineTexts&& lines) { list.Append(std::move(lines)); }

}  // namespace

void HeadlessTaskView::TakeSettledLines(LineTexts&& lines) {
    StopIfCancelled();
    Take(record_.settled, std::move(lines));
}

// Has no cancel check: a cancel set by now waits for the next settled lines.
void HeadlessTaskView::TakeStudiedLines(LineTexts&& lines) { Take(record_.studied, std::move(lines)); }

void HeadlessTaskView::ShowControlChart(const std::vector<float>& studiedSeries, float upperLimit, float lowerLimit) {
    record_.chartShown = true;
    record_.chartSeries = studiedSeries;
    record_.chartUpperLimit = upperLimit;
    record_.chartLowerLimit = lowerLimit;
}

// Kept as texts with this view's decimal separator, while the chart keeps its limits as numbers.
void HeadlessTaskView::LimitsComputed(float upperLimit, float lowerLimit) {
    record_.upperLimitText = FormatNumberText(upperLimit, decimalSeparator_);
    record_.lowerLimitText = FormatNumberText(lowerLimit, decimalSeparator_);
}

}  // namespace merivo::batch
