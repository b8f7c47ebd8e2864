/*
 * Gives tests scratch folders, whole-file reads and writes, and small meshes held as plain lists
 * of triangles. Boxes of other sizes and places are made from the corners of cubeTriangles, so
 * they inherit its facet order and winding. The STL and OBJ writers turn such a list into file
 * contents in memory, and writeFile puts them on disk, usually under a TempDir path.
 */
#include "TestFiles.h"

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <utility>

TempDir::TempDir() {
    const char* base = std::getenv("TMPDIR");
    std::string templ = std::string(base && *base ? base : "/tmp") + "/nemra-test-XXXXXX";
    // mkdtemp replaces the X's in place, so templ holds the real folder name only after this call.
    if (!mkdtemp(templ.data()))
        throw std::runtime_error("mkdtemp failed");
    m_sPath = templ;
}

TempDir::~TempDir() {
    // Tests may have taken permissions away; give them back before removing.
    const std::string cmd =
        "chmod -R u+rwx '" + m_sPath + "' 2>/dev/null; rm -rf '" + m_sPath + "'";
    // The status is that of rm alone, since the semicolon drops chmod's. A failure is only
    // printed, because a destructor must not throw.
    if (std::system(cmd.c_str()) != 0)
        std::fprintf(stderr, "could not remove %s\n", m_sPath.c_str());
}

std::vector<std::string> TempDir::entries() const {
    return folderEntries(m_sPath);
}

std::vector<std::string> folderEntries(const std::string& folder) {
    std::vector<std::string> names;
    if (DIR* d = opendir(folder.c_str())) {
        while (dirent* e = readdir(d)) {
            if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
                names.push_back(e->d_name);
        }
        closedir(d);
    }
    // readdir promises no order; sorting lets a test compare against a fixed list.
    std::sort(names.begin(), names.end());
    return names;
}

// Compare two calls rather than trusting one number: standard streams and the listing's own
// descriptor count too.
int openDescriptors() {
    return static_cast<int>(folderEntries("/proc/self/fd").size());
}

void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A failed open also leaves the stream in a failed state, so this one check covers opening and
    // writing.
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

// A file that cannot be opened gives an empty string, just like an empty file.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Layout: 80 header bytes, a 4-byte count, then 50 bytes per triangle (12 normal, 36 corners, 2
// attribute). A cube of 12 facets takes 84 + 600 = 684 bytes. A longer header is cut at 80, a
// shorter one padded with zeros.
std::string binaryStl(const std::vector<Triangle>& triangles, const std::string& header) {
    std::string out(80, '\0');
    std::memcpy(out.data(), header.data(), std::min<size_t>(header.size(), 80));
    const uint32_t n = static_cast<uint32_t>(triangles.size());
    out.append(reinterpret_cast<const char*>(&n), 4);
    for (const Triangle& t : triangles) {
        const float normal[3] = {0, 0, 0};
        out.append(reinterpret_cast<const char*>(normal), 12);
        for (const auto& corner : t)
            out.append(reinterpret_cast<const char*>(corner.data()), 12);
        out.append(2, '\0');
    }
    return out;
}

std::string asciiStl(const std::vector<Triangle>& triangles, const std::string& name) {
    std::ostringstream s;
    // Nine significant digits bring any float back unchanged when the text is parsed.
    s.precision(9);
    s << "solid " << name << "\n";
    for (const Triangle& t : triangles) {
        s << "  facet normal 0 0 0\n    outer loop\n";
        for (const auto& c : t)
            s << "      vertex " << c[0] << " " << c[1] << " " << c[2] << "\n";
        s << "    endloop\n  endfacet\n";
    }
    s << "endsolid " << name << "\n";
    return s.str();
}

std::vector<Triangle> cubeTriangles(float h) {
    const float l = -h;
    // Two triangles per side, wound counter-clockwise seen from outside.
    return {
        Triangle{{{l, l, l}, {l, h, l}, {h, h, l}}}, Triangle{{{l, l, l}, {h, h, l}, {h, l, l}}},
        Triangle{{{l, l, h}, {h, l, h}, {h, h, h}}}, Triangle{{{l, l, h}, {h, h, h}, {l, h, h}}},
        Triangle{{{l, l, l}, {h, l, l}, {h, l, h}}}, Triangle{{{l, l, l}, {h, l, h}, {l, l, h}}},
        Triangle{{{l, h, l}, {l, h, h}, {h, h, h}}}, Triangle{{{l, h, l}, {h, h, h}, {h, h, l}}},
        Triangle{{{l, l, l}, {l, l, h}, {l, h, h}}}, Triangle{{{l, l, l}, {l, h, h}, {l, h, l}}},
        Triangle{{{h, l, l}, {h, h, l}, {h, h, h}}}, Triangle{{{h, l, l}, {h, h, h}, {h, l, h}}},
    };
}

std::string testData(const std::string& name) {
    return std::string(NEMRA_TEST_DATA_DIR) + "/" + name;
}

std::string sourcePath(const std::string& relative) {
    return std::string(NEMRA_SOURCE_DIR) + "/" + relative;
}

// Scales the unit cube, so hx = 2 spans -2 to 2. An odd number of negative factors would turn the
// winding inside out.
std::vector<Triangle> boxTriangles(float hx, float hy, float hz) {
    std::vector<Triangle> triangles = cubeTriangles(1.0f);
    for (Triangle& triangle : triangles) {
        for (auto& corner : triangle) {
            corner[0] *= hx;
            corner[1] *= hy;
            corner[2] *= hz;
        }
    }
    return triangles;
}

std::string objText(const std::vector<Triangle>& triangles) {
    std::string text = "# test mesh\n";
    for (const Triangle& triangle : triangles)
        for (const auto& corner : triangle)
            text += "v " + std::to_string(corner[0]) + " " + std::to_string(corner[1]) + " " +
                    std::to_string(corner[2]) + "\n";
    // OBJ counts vertices from 1 and none are shared here, so triangle 1 (the second) uses
    // vertices 4, 5 and 6.
    for (size_t i = 0; i < triangles.size(); ++i)
        text += "f " + std::to_string(3 * i + 1) + " " + std::to_string(3 * i + 2) + " " +
                std::to_string(3 * i + 3) + "\n";
    return text;
}

// Each cube coordinate is -1 or 1, and its sign picks lo or hi. With lo (0,0,0) and hi (1,2,3),
// corner (-1,1,-1) becomes (0,2,0). The winding faces outward only if lo is below hi on each axis.
std::vector<Triangle> boxTriangles(const std::array<float, 3>& lo, const std::array<float, 3>& hi) {
    std::vector<Triangle> box = cubeTriangles(1.0f);
    for (Triangle& t : box)
        for (auto& corner : t)
            for (int c = 0; c < 3; ++c)
                corner[c] = corner[c] < 0 ? lo[c] : hi[c];
    return box;
}

std::vector<Triangle> moved(std::vector<Triangle> triangles, float dx, float dy, float dz) {
    for (Triangle& t : triangles)
        for (auto& corner : t) {
            corner[0] += dx;
            corner[1] += dy;
            corner[2] += dz;
        }
    return triangles;
}

// Swapping two corners flips the facing and keeps the first corner; doing it twice restores the
// list.
std::vector<Triangle> reversed(std::vector<Triangle> triangles) {
    for (Triangle& t : triangles)
        std::swap(t[1], t[2]);
    return triangles;
}

std::vector<Triangle> joined(std::vector<Triangle> a, const std::vector<Triangle>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Box x spans 2x to 2x + 1, so n = 3 covers 0–1, 2–3 and 4–5, and the gaps keep the pieces from
// touching. Zero or a negative n gives an empty list.
std::vector<Triangle> boxRow(int n) {
    std::vector<Triangle> row;
    for (int x = 0; x < n; ++x)
        row = joined(std::move(row), boxTriangles({x * 2.0f, 0, 0}, {x * 2.0f + 1, 1, 1}));
    return row;
}
