// Plain value types that cross the platform layer: points, sizes and
// rectangles in doubles, and the bytes of a file.
#pragma once

#include <vector>

namespace plat {

struct Point {
    double x = 0;
    double y = 0;
};

struct Size {
    double width = 0;
    double height = 0;
};

struct Rect {
    Point origin;
    Size size;
};

using Bytes = std::vector<unsigned char>;

} // namespace plat
