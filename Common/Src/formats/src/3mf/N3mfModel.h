// What the 3MF reader takes from a package: the mesh objects' vertices and
// triangles, the components objects, the build items, each with its
// transform; and the bounds a package must stay inside before any of it is
// placed into a mesh.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/NBulkMemory.h"

// Bounds of a package the viewer reads.
struct N3mfLimits {
    // Inflated bytes of each entry, at most this many times its own
    // compressed bytes (plus a small allowance); of all entries together,
    // never past the absolute.
    uint64_t maxInflateRatio = 200;
    uint64_t maxInflatedBytes = uint64_t(4) << 30;
    // Mesh objects placed by the build, components expanded.
    uint64_t maxInstances = 100000;
    // Triangles of the build, instances counted, beyond those the model
    // part spells out: a file may hold many triangles, but not make many
    // from few.
    uint64_t maxAddedTriangles = 10000000;

    // Model parts of at least this many bytes are held whole and their
    // runs of vertices and triangles of at least minCutRun bytes parsed in
    // pieces of at least minCutPiece side by side (a few pieces a core, so
    // that no core waits long for a slower one). What is read is the same
    // whatever these are; only the time differs.
    uint64_t minWholePart = 8 << 20;
    uint64_t minCutRun = 4 << 20;
    uint64_t minCutPiece = 512 << 10;
};

// A transform: x' = m * (x, y, z, 1), three rows of four.
struct N3mfPlacement {
    double m[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
    bool identity = true;

    // This placement after the other: first other, then this.
    N3mfPlacement after(const N3mfPlacement& o) const {
        if (o.identity)
            return *this;
        if (identity)
            return o;
        N3mfPlacement p;
        p.identity = false;
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 4; ++c)
                p.m[r][c] = m[r][0] * o.m[0][c] + m[r][1] * o.m[1][c] + m[r][2] * o.m[2][c] +
                            (c == 3 ? m[r][3] : 0.0);
        return p;
    }
    void apply(const float* v, float* out) const {
        for (int r = 0; r < 3; ++r)
            out[r] = float(m[r][0] * v[0] + m[r][1] * v[1] + m[r][2] * v[2] + m[r][3]);
    }
};

// A property index or group id a triangle or object does not give.
constexpr uint32_t kNo3mfProperty = UINT32_MAX;
// A property index given but not readable as one: past the end of any
// group, so the corner stays uncoloured.
constexpr uint32_t kUnreadable3mfProperty = UINT32_MAX - 1;

// The properties a triangle gives itself: its group (pid) and its corners'
// indices in it (p1, p2, p3).
struct N3mfTriangleProperties {
    uint32_t pid = kNo3mfProperty;
    uint32_t p[3] = {kNo3mfProperty, kNo3mfProperty, kNo3mfProperty};
};

// One entry of a colour group, as bytes; known false where the file's
// colour could not be read (the corners it is given to stay uncoloured).
struct N3mfColour {
    unsigned char rgba[4] = {255, 255, 255, 255};
    bool known = false;
};

// An object used by another, or placed by the build.
struct N3mfUse {
    uint32_t objectId = 0;
    N3mfPlacement placement;
};

struct N3mfObject {
    bool isMesh = false;
    NBulkVector<float> positions;  // x, y, z of each vertex
    NBulkVector<uint32_t> corners; // three vertex indices a triangle
    std::vector<N3mfUse> components;
    // The property of its triangles where they give none (pid, pindex).
    uint32_t pid = kNo3mfProperty, pindex = kNo3mfProperty;
    // The triangles' own properties in triangle order, up to the last
    // triangle that gives any: empty for a mesh whose triangles give none.
    std::vector<N3mfTriangleProperties> properties;
};

// One model part: its objects by id, and its build in the order given.
struct N3mfModel {
    std::unordered_map<uint32_t, N3mfObject> objects;
    std::vector<N3mfUse> build;
    // The property groups that are colours, by id: base materials (their
    // display colours) and colour groups. Other property groups (textures,
    // composites, multiproperties) are not read: a triangle of theirs is
    // uncoloured.
    std::unordered_map<uint32_t, std::vector<N3mfColour>> colourGroups;
    // The bytes of the part, where it was held whole to be read: for the
    // reader to let go of when it suits it (giving back the pages of a
    // large part takes milliseconds).
    NBulkVector<char> heldPart;
};

// What the build of a model comes to, components expanded.
struct N3mfTotals {
    uint64_t vertices = 0;
    uint64_t triangles = 0;
    uint64_t instances = 0; // mesh objects placed
};

// Reads the package at path (of the given size) into model, which receives
// the model part the package's root relationship names. NStatusOk when the
// package is a zip whose entries inflate to what its directory says, whose
// model parts are well-formed 3MF (every number a number, every vertex
// index inside its object, every coordinate and transform finite) and whose
// build names objects that exist, without cycles, nested at most 32 levels,
// inside the limits (totals then holds what it comes to); NStatusDamaged,
// NStatusTooLarge or NStatusOutOfMemory otherwise; why, where not null, then
// says what of the package was wrong where it can ("it is not a zip
// package", "the package has no model part 3D/3dmodel.model").
int read3mfPackage(const char* path, uint64_t size, N3mfModel& model, N3mfTotals& totals,
                   const N3mfLimits& limits = N3mfLimits(), std::string* why = nullptr);
