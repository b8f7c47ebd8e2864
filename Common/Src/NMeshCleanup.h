// The fixed clean-up after every read: bounding box, merge of equal vertices
// with removal of the faces that become degenerate, unit normals.
#pragma once

#include "Nemra.h"

void cleanUpMesh(Nemra& mesh);

// Unit face normals and unit vertex normals (each vertex the sum of its
// faces' normals, in face order). Large meshes are done on several threads,
// with the very same result, bit for bit, as on one.
void computeNormals(Nemra& mesh);
