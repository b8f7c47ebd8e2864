// The check of a 3MF package before the 3MF library reads it. The library
// expands every component instance of the model while it parses, and
// inflates whatever the zip directory promises, so a small package can make
// it run for hours or ask for more memory than the machine has. The check
// opens the zip itself, inflates every entry with bounds of its own, and
// works out from the model parts' objects, components and build items what
// the build expands to.
#pragma once

#include <cstdint>

// Bounds of a package the viewer reads.
struct N3mfLimits {
    // Inflated bytes of all entries together, at most this many times the
    // package's size (plus a small allowance) and never past the absolute.
    uint64_t maxInflateRatio = 200;
    uint64_t maxInflatedBytes = uint64_t(4) << 30;
    // Mesh objects placed by the build, components expanded.
    uint64_t maxInstances = 100000;
    // Triangles of the build, instances counted, beyond those the model
    // part spells out: a file may hold many triangles, but not make many
    // from few.
    uint64_t maxAddedTriangles = 10000000;
};

// NStatusOk when the package at path (of the given size) is a zip whose
// model parts are well formed and whose build stays inside the limits;
// NStatusDamaged for a damaged zip, a model that is not well-formed XML, a
// component or item naming no object, a cycle of components, a
// relationship to a model part whose name does not end in ".model";
// NStatusTooLarge past a limit.
int check3mfPackage(const char* path, uint64_t size, const N3mfLimits& limits = N3mfLimits());
