#include "merivo/ui/chart_window/chart_overlays.h"

namespace merivo::ui {

ChartOverlays& RememberedChartOverlays() {
    static ChartOverlays overlays;
    return overlays;
}

}  // namespace merivo::ui
