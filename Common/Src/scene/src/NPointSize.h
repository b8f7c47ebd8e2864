// The size Points draws its points with when the user has asked for none:
// as large as each point's share of the mesh's extent on the screen, were
// the points spread over a square, so that a sparse cloud fills its outline
// and a dense one draws single pixels.
#pragma once

#include <cstddef>

// The largest size chosen so; one asked for may be larger.
constexpr float kLargestAutomaticPointSize = 12.0f;
// The sizes a user may ask for.
constexpr float kSmallestPointSize = 1.0f;
constexpr float kLargestPointSize = 20.0f;

// Whole pixels, from 1 to kLargestAutomaticPointSize: extentPixels is the
// mesh's largest extent in pixels where its middle is, points the number of
// its live vertices. 1 for anything that is not a size or a count.
float automaticPointSize(float extentPixels, size_t points);
