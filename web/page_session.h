#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "merivo/batch/headless_task_view.h"

namespace merivo::web {

// The page's runs, one after the other: the last one's record, from which
// the page takes its lists, its chart and the chart's overlays.
class PageSession {
public:
    // The form as a new main window shows it, and the control operations.
    static nlohmann::json StartForm();

    // Presses "Старт" with the form's entries and returns what the run showed
    // (see merivo/web/page_interface.h for both).
    nlohmann::json Run(const nlohmann::json& entries, batch::ProgressWatch progress);

    // The last run's list as its box holds it: each line followed by a line feed.
    std::string ListText(int list) const;
    const std::vector<float>& ChartPoints() const { return record_.chartSeries; }
    // The analysis of the last run's chart under the rules (0 Nelson, 1 Western Electric).
    nlohmann::json Analysis(int rules) const;

private:
    batch::RunRecord record_;
};

}  // namespace merivo::web
