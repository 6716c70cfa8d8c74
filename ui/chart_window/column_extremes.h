#pragma once

// Of a line through many points, the points that draw it at the resolution of
// a screen: in each pixel column its first, its lowest, its highest and its
// last point, in their order along the line. The line through them covers the
// pixels the line through every point covers, and has at most four corners a
// column however many points there are.

#include <cmath>
#include <cstddef>
#include <vector>

namespace merivo::ui {

// Where the points fall: the point at x lies in the pixel column
// floor(offset + x * scale).
struct PixelColumns {
    double offset = 0.0;
    double scale = 1.0;

    long long Of(double x) const { return static_cast<long long>(std::floor(offset + x * scale)); }
};

// The numbers of the points kept, in ascending order; point k stands at
// x = firstX + k, y = y[k]. A y that is not a finite number is no point.
template <typename Value>
std::vector<std::size_t> ColumnExtremes(const std::vector<Value>& y, double firstX, const PixelColumns& columns) {
    std::vector<std::size_t> kept;
    struct Column {
        long long at = 0;
        std::size_t first = 0, lowest = 0, highest = 0, last = 0;
    };
    Column column;
    bool open = false;
    const auto close = [&] {
        std::size_t corners[] = {column.first, column.lowest, column.highest, column.last};
        // The order along the line is the order of the numbers.
        if (corners[1] > corners[2]) std::swap(corners[1], corners[2]);
        for (const std::size_t k : corners) {
            if (kept.empty() || kept.back() != k) kept.push_back(k);
        }
    };
    for (std::size_t k = 0; k < y.size(); ++k) {
        if (!std::isfinite(y[k])) continue;
        const long long at = columns.Of(firstX + static_cast<double>(k));
        if (open && at == column.at) {
            if (y[k] < y[column.lowest]) column.lowest = k;
            if (y[k] > y[column.highest]) column.highest = k;
            column.last = k;
            continue;
        }
        if (open) close();
        column = Column{at, k, k, k, k};
        open = true;
    }
    if (open) close();
    return kept;
}

}  // namespace merivo::ui
