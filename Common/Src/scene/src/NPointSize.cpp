#include "NPointSize.h"

#include <algorithm>
#include <cmath>

float automaticPointSize(float extentPixels, size_t points) {
    if (!(extentPixels > 0.0f) || !std::isfinite(extentPixels) || points == 0)
        return kSmallestPointSize;
    // Half as large again as the spacing of a square grid: the points of a
    // cloud lie unevenly, and those of a surface turned away crowd together.
    const float size = 1.5f * extentPixels / std::sqrt(float(points));
    return std::clamp(std::round(size), kSmallestPointSize, kLargestAutomaticPointSize);
}
