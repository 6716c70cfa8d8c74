#include "merivo/chart_module/chart_file_module.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include <QString>

#include "chart_file.h"

namespace {

void CopyReason(const std::string& text, char* reason, size_t reasonSize) {
    if (reason == nullptr || reasonSize == 0) return;
    const size_t length = std::min(text.size(), reasonSize - 1);
    std::memcpy(reason, text.data(), length);
    reason[length] = '\0';
}

}  // namespace

// The module's C name, which programs look up by it.
extern "C" __attribute__((visibility("default"))) int
merivo_draw_control_chart_bytes(  // NOLINT(readability-identifier-naming)
    const MerivoChartFileRequest* request, MerivoChartBytesSink sink, void* context, char* reason, size_t reasonSize) {
    try {
        merivo::ui::ChartFileOverlays overlays;
        overlays.controlLimits = request->controlLimits != 0;
        overlays.ruleViolations = request->ruleViolations != 0;
        overlays.movingRangeChart = request->movingRangeChart != 0;
        overlays.histogram = request->histogram != 0;
        overlays.westernElectricRules = request->westernElectricRules != 0;
        const std::vector<float> series(request->studiedSeries, request->studiedSeries + request->count);
        merivo::ui::ChartSubject subject;
        if (request->fullName != nullptr) subject.fullName = QString::fromUtf8(request->fullName);
        subject.seed = request->seed;
        subject.operation = request->controlOperation;
        std::string bytes;
        const auto failure = merivo::ui::DrawControlChartBytes(request->fileName, series, request->upperLimit,
                                                               request->lowerLimit, overlays, subject, bytes);
        if (!failure) return sink(context, bytes.data(), bytes.size()) == 0 ? 0 : 1;
        CopyReason(*failure, reason, reasonSize);
    } catch (const std::exception& error) {
        CopyReason(error.what(), reason, reasonSize);
    }
    return 1;
}
