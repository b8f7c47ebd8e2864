// Small helpers for tests: a temporary folder that removes itself, and
// writers for the mesh files the tests feed to the readers.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

using Triangle = std::array<std::array<float, 3>, 3>;

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return m_sPath; }
    std::string file(const std::string& name) const { return m_sPath + "/" + name; }
    // Names of the entries in the folder, sorted.
    std::vector<std::string> entries() const;

private:
    std::string m_sPath;
};

// Names of the entries of a folder, hidden ones too, sorted; none when it is
// missing.
std::vector<std::string> folderEntries(const std::string& folder);

// Number of descriptors the process holds open (the listing's own included,
// which is the same on every call).
int openDescriptors();

void writeFile(const std::string& path, const std::string& bytes);
std::string readFile(const std::string& path);

std::string binaryStl(const std::vector<Triangle>& triangles, const std::string& header = "");
std::string asciiStl(const std::vector<Triangle>& triangles, const std::string& name = "test");

// The 12 facets of the closed axis-aligned cube from -h to h on every axis.
std::vector<Triangle> cubeTriangles(float h = 1.0f);
// The closed axis-aligned box from -h to h on each axis, 12 facets.
std::vector<Triangle> boxTriangles(float hx, float hy, float hz);
// The closed axis-aligned box from lo to hi, 12 facets.
std::vector<Triangle> boxTriangles(const std::array<float, 3>& lo, const std::array<float, 3>& hi);
// The facets as an OBJ file's text: three vertices and one face each.
std::string objText(const std::vector<Triangle>& triangles);

// The triangles moved by (dx, dy, dz); turned over (each one's winding
// reversed); a followed by b.
std::vector<Triangle> moved(std::vector<Triangle> triangles, float dx, float dy, float dz);
std::vector<Triangle> reversed(std::vector<Triangle> triangles);
std::vector<Triangle> joined(std::vector<Triangle> a, const std::vector<Triangle>& b);
// n unit boxes in a row along x, one apart: a mesh of n pieces, 12n faces.
std::vector<Triangle> boxRow(int n);

// Path of a file in tests/data.
std::string testData(const std::string& name);

// Path of a file or folder of the source tree, relative to its root.
std::string sourcePath(const std::string& relative);
