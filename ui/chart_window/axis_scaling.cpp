#include "axis_scaling.h"

#include <algorithm>
#include <cmath>

#include <QFontMetricsF>
#include <QValueAxis>

#include "chart_style.h"
#include "merivo/ui/common/number_locale.h"

namespace merivo::ui {
namespace {

static_assert(kMarkerClearance == kDiamondSize / 2 + 1);

// About this many tick intervals across the data of an axis, fewer where
// the axis is too short to keep its labels this many pixels apart.
constexpr double kTickIntervals = 10.0;
constexpr double kFewestTickIntervals = 2.0;
constexpr double kLabelSpacing = 30.0;

// Room between the labels of a horizontal axis.
constexpr double kLabelGap = 16.0;

// How far apart the labels must stand: their height on a vertical axis, the
// width of the longest whole part and a decimal on a horizontal one.
double LabelSpacing(const QValueAxis* axis, double low, double high) {
    if (axis->orientation() != Qt::Horizontal) {
        return kLabelSpacing;
    }
    const double widest = std::floor(std::max(std::abs(low), std::abs(high)));
    const QString label = NumberLocale().toString(widest, 'f', 0) + QStringLiteral(".0");
    return std::max(kLabelSpacing, QFontMetricsF(axis->labelsFont()).horizontalAdvance(label) + kLabelGap);
}

void SetRangeAndTicks(QValueAxis* axis, double low, double high, double span, double pixels, bool wholeTicks) {
    const double intervals = std::clamp(pixels / LabelSpacing(axis, low, high), kFewestTickIntervals, kTickIntervals);
    double step = NiceStep(span / intervals);
    if (wholeTicks) {
        step = std::max(step, 1.0);
    }
    const int decimals = std::max(0, -static_cast<int>(std::floor(std::log10(step) + 1e-9)));

    axis->setTickType(QValueAxis::TicksDynamic);
    axis->setTickAnchor(0.0);
    axis->setTickInterval(step);
    axis->setLabelFormat(QStringLiteral("%.%1f").arg(decimals));
    axis->setRange(low, high);
}

}  // namespace

double NiceStep(double raw) {
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (const double factor : {1.0, 2.0, 5.0, 10.0}) {
        if (factor * power >= raw * (1.0 - 1e-12)) {
            return factor * power;
        }
    }
    return 10.0 * power;
}

void ScaleAxis(QValueAxis* axis, double low, double high, double pixels, bool wholeTicks) {
    double span = high - low;
    if (!(span > 0.0) || !std::isfinite(span)) {
        // All points on one value (or none usable): a unit on either side.
        low -= 1.0;
        high += 1.0;
        span = 2.0;
    }
    double padding = 0.0;
    if (pixels > 4.0 * kMarkerClearance) {
        // padding / (span + 2 padding) = clearance / pixels
        padding = span * kMarkerClearance / (pixels - 2.0 * kMarkerClearance);
    }
    SetRangeAndTicks(axis, low - padding, high + padding, span, pixels, wholeTicks);
}

void ScaleAxisFrom(QValueAxis* axis, double low, double high, double pixels, bool wholeTicks) {
    double span = high - low;
    if (!(span > 0.0) || !std::isfinite(span)) {
        high = low + 1.0;
        span = 1.0;
    }
    double padding = 0.0;
    if (pixels > 4.0 * kMarkerClearance) {
        padding = span * kMarkerClearance / (pixels - kMarkerClearance);
    }
    SetRangeAndTicks(axis, low, high + padding, span, pixels, wholeTicks);
}

}  // namespace merivo::ui
