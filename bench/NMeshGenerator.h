// Closed test meshes for the benchmarks: a torus of an exact facet count,
// the same bytes on every run, written as binary STL, ASCII STL or OBJ.
#pragma once

#include <string>

struct NTorusSize {
    int ring; // steps around the z axis
    int tube; // steps around the tube
    long facets() const { return 2L * ring * tube; }
};

// The grid for a torus of about the given facet count, exact for 10K, 100K,
// 1M and 5M.
NTorusSize torusForFacets(long facets);

enum class NMeshFormat { BinaryStl, AsciiStl, Obj };

// Writes the torus (ring radius 1, tube radius 0.35, about the z axis) to
// path. The file appears under its name only once complete. Returns false
// when it could not be written.
bool writeTorus(const std::string& path, NTorusSize size, NMeshFormat format);

// Writes a unit cube (12 facets, binary STL) turned off its axes, so that no
// picture of it can be mistaken for an axis-aligned cube. Returns false when
// it could not be written.
bool writeTurnedCube(const std::string& path);
