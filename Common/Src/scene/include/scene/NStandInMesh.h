// The coarser copy of a mesh that is drawn in its place while the view moves:
// its live faces simplified by meshoptimizer's clustering to about a number
// of faces, each vertex one of the mesh's own, with normals of its own shape
// and, for a mesh with file colours, a colour each vertex.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/NCancel.h"
#include "mesh/Nemra.h"

struct NStandInMesh {
    // Three floats a vertex each.
    std::vector<float> positions;
    // Unit normals of the simplified shape, an area-weighted sum at each
    // vertex.
    std::vector<float> normals;
    // Four bytes a vertex: the file's colour there (a face colour of a face
    // at that corner where the file colours faces); empty without colours.
    std::vector<unsigned char> colours;
    // Three vertex indices a face.
    std::vector<std::uint32_t> indices;

    size_t faceCount() const { return indices.size() / 3; }
    size_t vertexCount() const { return positions.size() / 3; }
};

// What the simplification reads of a mesh, copied so that the mesh may
// change as soon as the copy is made: the corners of the live faces (of one
// in faceStride of them), numbered among the vertices they use, and those
// vertices' positions.
struct NStandInSource {
    std::vector<float> positions;
    std::vector<std::uint32_t> indices;
    std::vector<unsigned char> colours;
};

// Copies what the simplification needs, from every faceStride-th live face
// (a mesh many times the target's faces is clustered as well from a share of
// them, for a share of the memory and time); false when cancelled (the copy
// is then incomplete). Throws std::bad_alloc when short of memory.
bool copyStandInSource(const Nemra& mesh, NStandInSource& out, size_t faceStride = 1,
                       const NCancel* cancel = nullptr);

// The source's faces simplified to at most targetFaces, with the vertices no
// face uses dropped; perhaps none where the target is very small. Throws
// std::bad_alloc when short of memory.
// The source's corners are simplified in place, to save a second array of
// them: the source is left with its positions alone.
NStandInMesh simplifyForStandIn(NStandInSource& source, size_t targetFaces);
