#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "merivo/task.h"

namespace merivo {

// A TaskView whose operations do nothing: every field is empty, the limits are
// known, the first control operation is chosen, a full stop separates the
// decimals, and the defect count's field holds "0" until a run writes into it
// (a run reads that text back). A view that needs only a few operations, such
// as a test double or a headless driver, overrides just those.
class BasicTaskView : public TaskView {
public:
    std::string FieldText(InputField /*field*/) const override { return {}; }
    bool LimitsKnown() const override { return true; }
    ControlOperationNumber ControlOperation() const override { return ControlOperationNumber::First(); }
    std::string DecimalSeparator() const override { return "."; }
    void ReportInputError(const std::string& /*message*/, InputField /*focus*/) override {}
    void ClearSettledList() override {}
    void ClearStudiedList() override {}
    void SetDefectsText(const std::string& text) override { defectsText_ = text; }
    std::string DefectsText() const override { return defectsText_; }
    void SetProgressMaximum(std::int32_t /*maximum*/) override {}
    void SetProgressPosition(std::int32_t /*position*/) override {}
    void AppendSettledLine(const std::string& /*line*/) override {}
    void SetMeanText(const std::string& /*text*/) override {}
    void SetVarianceText(const std::string& /*text*/) override {}
    void AppendStudiedLine(const std::string& /*line*/) override {}
    void ShowControlChart(const std::vector<float>& /*studiedSeries*/, float /*upperLimit*/,
                          float /*lowerLimit*/) override {}

private:
    std::string defectsText_ = "0";
};

}  // namespace merivo
