#include "chart_style.h"

namespace merivo::ui {

QPen ControlLimitPen() {
    QPen pen(kControlLimitBlue, kLimitLineWidth, Qt::DashLine);
    pen.setCapStyle(Qt::FlatCap);
    return pen;
}

QPen CentreLinePen() {
    QPen pen(kControlLimitBlue, kLimitLineWidth, Qt::DashDotLine);
    pen.setCapStyle(Qt::FlatCap);
    return pen;
}

}  // namespace merivo::ui
