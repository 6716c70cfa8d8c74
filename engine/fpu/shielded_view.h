/*
 * Wraps a view in another one of the same interface, so that a computation can call window code in
 * the middle of its work. Each override hands its call to one private template, which saves the
 * thread's floating-point state, makes the call and restores the state on the way out. The wrapper
 * holds only a reference, so the wrapped view has to outlive it.
 */
#pragma once

#include <utility>

#include "engine/fpu/floating_point_environment.h"
#include "engine/internal.h"
#include "merivo/task.h"

namespace merivo {

// Forwards every call to the window, keeping the run's floating-point
// environment apart from the window's: whatever flags the window's own code
// raises (painting, layout) are not taken for faults of the run, and the run's
// control word is back in place when the call returns.
class ShieldedView final : public TaskView {
private:
    // Runs the callable under a guard whose destructor restores the state. The result is made
    // before the guard ends, so flags raised in making it are dropped too, and the state also
    // comes back when the call throws. Flags the run had raised before the call survive it, so a
    // fault still waiting for its check is not lost.
    template <typename F>
    static auto Call(F&& call) {
        const KeptFloatingPointState kept;
        return call();
    }

public:
    explicit ShieldedView(TaskView& view) : view_(view) {}

    std::string FieldText(InputField field) const override {
        return Call([&] { return view_.FieldText(field); });
    }
    bool LimitsKnown() const override {
        return Call([&] { return view_.LimitsKnown(); });
    }
    ControlOperationNumber ControlOperation() const override {
        return Call([&] { return view_.ControlOperation(); });
    }
    std::string DecimalSeparator() const override {
        return Call([&] { return view_.DecimalSeparator(); });
    }
    void ReportInputError(const std::string& message, InputField focus) override {
        // Capturing by reference is enough, here and in the other methods, since the callable runs
        // before Call returns and is not stored.
        Call([&] { view_.ReportInputError(message, focus); });
    }
    void ClearSettledList() override {
        Call([&] { view_.ClearSettledList(); });
    }
    void ClearStudiedList() override {
        Call([&] { view_.ClearStudiedList(); });
    }
    void SetDefectsText(const std::string& text) override {
        Call([&] { view_.SetDefectsText(text); });
    }
    std::string DefectsText() const override {
        return Call([&] { return view_.DefectsText(); });
    }
    void SetProgressMaximum(std::int32_t maximum) override {
        Call([&] { view_.SetProgressMaximum(maximum); });
    }
    void SetProgressPosition(std::int32_t position) override {
        Call([&] { view_.SetProgressPosition(position); });
    }
    void AppendSettledLine(const std::string& line) override {
        Call([&] { view_.AppendSettledLine(line); });
    }
    void SetMeanText(const std::string& text) override {
        Call([&] { view_.SetMeanText(text); });
    }
    void SetVarianceText(const std::string& text) override {
        Call([&] { view_.SetVarianceText(text); });
    }
    void AppendStudiedLine(const std::string& line) override {
        Call([&] { view_.AppendStudiedLine(line); });
    }
    // A batch of lines is one call: the environment is kept apart once for
    // all of its lines.
    void AppendSettledLines(const LineTexts& lines) override {
        Call([&] { view_.AppendSettledLines(lines); });
    }
    void AppendStudiedLines(const LineTexts& lines) override {
        Call([&] { view_.AppendStudiedLines(lines); });
    }
    void TakeSettledLines(LineTexts&& lines) override {
        // Inside the lambda `lines` is a named variable and so an lvalue; std::move makes it an
        // rvalue again, which the parameter of the wrapped method requires.
        Call([&] { view_.TakeSettledLines(std::move(lines)); });
    }
    void TakeStudiedLines(LineTexts&& lines) override {
        Call([&] { view_.TakeStudiedLines(std::move(lines)); });
    }
    bool ShowsProgress() const override {
        return Call([&] { return view_.ShowsProgress(); });
    }
    bool TakesListsWhole() const override {
        return Call([&] { return view_.TakesListsWhole(); });
    }
    // The series is passed on by reference without a copy, so the guard costs the same however
    // long it is.
    void ShowControlChart(const std::vector<float>& studiedSeries, float upperLimit, float lowerLimit) override {
        Call([&] { view_.ShowControlChart(studiedSeries, upperLimit, lowerLimit); });
    }
    void NameSeedComputed(std::uint32_t seed) override {
        Call([&] { view_.NameSeedComputed(seed); });
    }
    void LimitsComputed(float upperLimit, float lowerLimit) override {
        Call([&] { view_.LimitsComputed(upperLimit, lowerLimit); });
    }

private:
    TaskView& view_;
};

}  // namespace merivo
