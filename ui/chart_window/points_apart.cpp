#include "points_apart.h"

#include <algorithm>
#include <cmath>

namespace merivo::ui {

std::vector<std::size_t> PointsApart(const std::vector<float>& y, double firstX, const PlotMapping& mapping,
                                     double markerSize) {
    const QRectF& plot = mapping.plot;
    if (!mapping.Valid() || !(markerSize > 0.0)) return {};
    // A grid of cells markerSize pixels square: points two cells apart are a
    // marker's size apart at least, so a point need only be held against the
    // points of its own cell and the eight around it.
    const int columns = static_cast<int>(std::ceil(plot.width() / markerSize)) + 1;
    const int rows = static_cast<int>(std::ceil(plot.height() / markerSize)) + 1;
    struct Cell {
        int points = 0;  // 2 stands for more
        std::size_t first = 0;
        bool apart = true;      // of the cell's one point
        bool nearLone = false;  // whether it or a cell around it holds one point only
    };
    std::vector<Cell> cells(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows));
    const auto index = [columns](int column, int row) {
        return static_cast<std::size_t>(row) * static_cast<std::size_t>(columns) + static_cast<std::size_t>(column);
    };
    // The place of point k within the plot area, and its cell; false for a
    // point that is none or lies outside.
    const QPointF origin = mapping.Map(firstX, 0.0) - plot.topLeft();
    const double acrossPerPoint = plot.width() / (mapping.maxX - mapping.minX);
    const double downPerUnit = plot.height() / (mapping.maxY - mapping.minY);
    const auto locate = [&](std::size_t k, double& across, double& down, std::size_t& cell) {
        across = origin.x() + static_cast<double>(k) * acrossPerPoint;
        down = origin.y() - static_cast<double>(y[k]) * downPerUnit;
        // Also false for a value that is not a finite number.
        if (!(across >= 0.0 && across <= plot.width() && down >= 0.0 && down <= plot.height())) return false;
        cell = index(static_cast<int>(across / markerSize), static_cast<int>(down / markerSize));
        return true;
    };

    double across = 0.0;
    double down = 0.0;
    std::size_t at = 0;
    for (std::size_t k = 0; k < y.size(); ++k) {
        if (!locate(k, across, down, at)) continue;
        Cell& cell = cells[at];
        if (cell.points == 0) cell.first = k;
        cell.points = std::min(cell.points + 1, 2);
    }
    bool anyLone = false;
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            if (cells[index(column, row)].points != 1) continue;
            anyLone = true;
            for (int r = std::max(0, row - 1); r <= std::min(rows - 1, row + 1); ++r) {
                for (int c = std::max(0, column - 1); c <= std::min(columns - 1, column + 1); ++c) {
                    cells[index(c, r)].nearLone = true;
                }
            }
        }
    }
    if (!anyLone) return {};
    // Every point near a lone one holds it to the distance between them.
    for (std::size_t k = 0; k < y.size(); ++k) {
        if (!locate(k, across, down, at) || !cells[at].nearLone) continue;
        const auto column = static_cast<int>(across / markerSize);
        const auto row = static_cast<int>(down / markerSize);
        for (int r = std::max(0, row - 1); r <= std::min(rows - 1, row + 1); ++r) {
            for (int c = std::max(0, column - 1); c <= std::min(columns - 1, column + 1); ++c) {
                Cell& near = cells[index(c, r)];
                if (near.points != 1 || near.first == k || !near.apart) continue;
                double loneAcross = 0.0;
                double loneDown = 0.0;
                std::size_t loneCell = 0;
                locate(near.first, loneAcross, loneDown, loneCell);
                if (std::max(std::abs(loneAcross - across), std::abs(loneDown - down)) < markerSize) near.apart = false;
            }
        }
    }
    std::vector<std::size_t> apart;
    for (const Cell& cell : cells) {
        if (cell.points == 1 && cell.apart) apart.push_back(cell.first);
    }
    std::sort(apart.begin(), apart.end());
    return apart;
}

}  // namespace merivo::ui
