// The fixed clean-up after every read: bounding box, merge of equal vertices
// with removal of the faces that become degenerate, unit normals.
#pragma once

#include "mesh/Nemra.h"

// What the reader left of the merge of equal vertices.
enum class NVertexMerge {
    // Vertices may share a position: the clean-up merges them.
    Needed,
    // No two live vertices share a position (-0 and +0 being one), and each
    // position's vertex comes where the merge would keep it (the first one
    // stored): the merge would change nothing, and only the faces with two
    // equal corners are removed. The STL reader leaves its meshes so.
    Done,
};

void cleanUpMesh(Nemra& mesh, NVertexMerge merge = NVertexMerge::Needed);

// Unit face normals and unit vertex normals (each vertex the sum of its
// faces' normals, in face order). Large meshes are done on several threads,
// with the very same result, bit for bit, as on one.
void computeNormals(Nemra& mesh);

// Deletes the live faces with two equal corners, as the library's
// RemoveDegenerateFace does, in ranges of faces side by side.
void removeDegenerateFaces(Nemra& mesh);
