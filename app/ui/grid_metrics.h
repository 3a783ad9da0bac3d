#pragma once

#include <algorithm>
#include <cmath>

namespace keyquill {

// How equal tiles fill a width W: as many columns of at least `minTileWidth` as fit with
// `spacing` s between them, at most `maxColumns`, and the tiles share what is left. Every grid
// of cards and tiles lays its columns out by it.
struct GridMetrics {
    double minTileWidth;
    double spacing;
    int maxColumns;

    // floor((W + s) / (w + s)), clamped to 1 … maxColumns.
    int columns(double width) const {
        const int fit = int(std::floor((width + spacing) / (minTileWidth + spacing)));
        return std::clamp(fit, 1, std::max(1, maxColumns));
    }
    // (W − (columns − 1) × s) / columns, never below 0.
    double tileWidth(double width, int columns) const {
        return std::max(0.0, (width - (columns - 1) * spacing) / columns);
    }
};

} // namespace keyquill
