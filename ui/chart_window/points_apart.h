#pragma once

// Which points of a dense line can carry a marker that the eye tells apart:
// those whose marker would touch no other point's marker. Where the points
// crowd, a marker at each would only make a solid mass over the line.

#include <cstddef>
#include <vector>

#include "plot_overlay.h"

namespace merivo::ui {

// The numbers of the points, in ascending order, that lie in the plot area
// and have no other point of the plot area nearer than `markerSize` pixels
// across or down (so that square markers of that size centred on them touch
// no other marker); point k stands at x = firstX + k, y = y[k], placed by
// `mapping`. A y that is not a finite number is no point.
std::vector<std::size_t> PointsApart(const std::vector<float>& y, double firstX, const PlotMapping& mapping,
                                     double markerSize);

}  // namespace merivo::ui
