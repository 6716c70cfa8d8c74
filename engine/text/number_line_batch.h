#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

#include "engine/internal.h"
#include "merivo/line_texts.h"
#include "merivo/number_text.h"
#include "merivo/task.h"

namespace merivo {

// The number texts of one of the window's lists on their way there, a batch
// at a time: each text is written straight into the batch's buffer, and the
// window is called (its floating-point environment kept apart from the run's)
// once per batch instead of once per line. Whoever stops adding early, by a
// failure too, flushes first, so that the window shows every line made.
template <void (TaskView::*AppendLines)(const LineTexts&)>
class NumberLineBatch {
public:
    // Small enough that a cancel requested through the window is seen soon.
    static constexpr std::size_t kLines = 1024;

    NumberLineBatch(TaskView& view, std::string_view decimalSeparator)
        : view_(view), decimalSeparator_(decimalSeparator) {}

    void Add(float value) {
        AppendNumberText(lines_.Buffer(), value, decimalSeparator_);
        lines_.EndLine();
        if (lines_.Size() == kLines) Flush();
    }

    // The batch is handed over from a second buffer, so that the lines are
    // taken from this one once, whatever the window's call throws.
    void Flush() {
        if (lines_.Empty()) return;
        std::swap(lines_, handedOver_);
        lines_.Clear();
        (view_.*AppendLines)(handedOver_);
    }

private:
    TaskView& view_;
    std::string decimalSeparator_;
    LineTexts lines_;
    LineTexts handedOver_;
};

using SettledLineBatch = NumberLineBatch<&TaskView::AppendSettledLines>;
using StudiedLineBatch = NumberLineBatch<&TaskView::AppendStudiedLines>;

}  // namespace merivo
