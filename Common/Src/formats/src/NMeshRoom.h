// Room for a mesh's vertices and faces made before a reader adds them: the
// containers reserved, and every page of them touched by threads side by
// side (prefaultInParts), since one thread taking the page faults of a large
// mesh costs more than filling it.
#pragma once

#include <cstddef>

#include "base/NBulkMemory.h"
#include "mesh/Nemra.h"

inline void makeRoomForVertices(Nemra& mesh, size_t vertices) {
    mesh.vert.reserve(mesh.vert.size() + vertices);
    prefaultInParts(mesh.vert.data() + mesh.vert.size(), vertices * sizeof(NVertex));
}

inline void makeRoomForFaces(Nemra& mesh, size_t faces) {
    mesh.face.reserve(mesh.face.size() + faces);
    prefaultInParts(mesh.face.data() + mesh.face.size(), faces * sizeof(NFace));
}
