// The face-face adjacency of a mesh and what the facts count with it, built
// as the mesh library builds them (the same links, the same counts), with a
// cancel checked every few thousand elements so that a worker no longer
// wanted stops at once even on millions of faces.
#pragma once

#include <cstddef>

#include "base/NCancel.h"
#include "mesh/Nemra.h"

// Calls visit(i, element) for every live element of the container (the
// mesh's vert or face), in memory order, checking the cancel every few
// thousand elements. False when cancelled: the walk stopped there.
template <class Container, class Visit>
bool forEachLive(Container& elements, const NCancel* cancel, const Visit& visit) {
    for (size_t i = 0; i < elements.size(); ++i) {
        if (stopAt(cancel, i))
            return false;
        if (!elements[i].IsD())
            visit(i, elements[i]);
    }
    return true;
}

// Links every live face to its neighbours across each edge (a ring of faces
// around an edge of more than two, in the faces' memory order); an edge of
// one face links to the face itself. False when cancelled: the links are
// then unfinished.
bool linkFaceFace(Nemra& mesh, const NCancel* cancel = nullptr);

// With the links made: the pieces the live faces form through their edges.
// False when cancelled, count then unset.
bool countComponents(const Nemra& mesh, int& count, const NCancel* cancel = nullptr);

// With the links made: the vertices whose faces do not form one fan, not
// counting those on an edge of more than two faces. False when cancelled.
bool countNonManifoldVertices(Nemra& mesh, int& count, const NCancel* cancel = nullptr);
