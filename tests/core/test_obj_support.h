// Helpers of the OBJ tests: polygons written as OBJ text, the open file
// descriptors of the process.
#pragma once

#include "TestFiles.h"

#include <dirent.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include <vcg/space/point3.h>

namespace objtest {

// Corners on a circle of radius 1 about the origin in the plane z = 0, turning
// counter-clockwise; with spikes, every second corner is at radius 0.5 (a
// star: concave, and not star-shaped from its first corner).
inline std::vector<vcg::Point3f> circle(int corners, bool spikes = false) {
    std::vector<vcg::Point3f> p;
    for (int i = 0; i < corners; ++i) {
        const double a = 2 * M_PI * i / corners;
        const double r = spikes && i % 2 ? 0.5 : 1.0;
        p.emplace_back(float(r * std::cos(a)), float(r * std::sin(a)), 0.0f);
    }
    return p;
}

// The corners as "v" lines with six decimals, as exporters write them, and
// one "f" statement over all of them.
inline std::string polygonObj(const std::vector<vcg::Point3f>& corners) {
    std::string text;
    char line[96];
    for (const vcg::Point3f& c : corners) {
        std::snprintf(line, sizeof line, "v %f %f %f\n", c[0], c[1], c[2]);
        text += line;
    }
    text += "f";
    for (size_t i = 1; i <= corners.size(); ++i)
        text += " " + std::to_string(i);
    return text + "\n";
}

// Three vertices of the unit right triangle, then the given lines.
inline std::string triangleObj(const std::string& more = "f 1 2 3\n") {
    return "v 0 0 0\nv 1 0 0\nv 0 1 0\n" + more;
}

} // namespace objtest
