/*
 * Computes straight-line distance from float coordinate differences: (0, 0) to (3, 4) gives 5.
 */
#include "NemraCGLView.h"

#include <cmath>

double NemraCGLView::distanceBetweenTwoPoints(plat::Point a, plat::Point b) const {
    const float dx = static_cast<float>(b.x - a.x);
    const float dy = static_cast<float>(b.y - a.y);
    const float s = dx * dx + dy * dy;
    return std::sqrt(static_cast<double>(s));
}
