// The mesh type: vcglib's triangle-mesh container over the viewer's own
// vertex and face types.
//
// Deleted elements stay in the containers until the next load empties them;
// every walk over vert or face skips the ones whose IsD() is true.
#pragma once

#include <vector>

#include <vcg/complex/complex.h>

class NVertex;
class NFace;

struct NUsedTypes
    : public vcg::UsedTypes<vcg::Use<NVertex>::AsVertexType, vcg::Use<NFace>::AsFaceType> {};

class NVertex : public vcg::Vertex<NUsedTypes, vcg::vertex::Coord3f, vcg::vertex::BitFlags,
                                   vcg::vertex::Normal3f, vcg::vertex::Color4b> {};

class NFace : public vcg::Face<NUsedTypes, vcg::face::VertexRef, vcg::face::FFAdj,
                               vcg::face::BitFlags, vcg::face::Normal3f> {};

// What a file holds that the viewer does not draw, as bits of Nemra::undrawn.
enum NUndrawn : unsigned {
    NUndrawnLines = 1u,    // line primitives (a glTF's lines, loops and line strips)
    NUndrawnTextures = 2u, // textures of the materials of what is drawn
};

class Nemra : public vcg::tri::TriMesh<std::vector<NVertex>, std::vector<NFace>> {
public:
    // Empties the mesh, colours included.
    void Clear() {
        TriMesh::Clear();
        fileColours = false;
        fileUnitMillimetres = 0;
        undrawn = 0;
        cornerColours.clear();
        cornerColours.shrink_to_fit();
    }

    // Whether the file gave colours of its own, to its vertices or its faces.
    bool hasFileColours() const { return fileColours || !cornerColours.empty(); }

    // The file gave every vertex a colour of its own (its C()); otherwise
    // the colours are the importer's defaults and mean nothing.
    bool fileColours = false;

    // The length of the file's own unit in millimetres, where the file names
    // one (a 3MF model's unit); 0 when it names none (STL, OBJ, PLY, ...).
    double fileUnitMillimetres = 0;
    // The NUndrawn bits of what the file holds and the mesh leaves out, so
    // that the status line can say so.
    unsigned undrawn = 0;

    // The file's colours of the faces' corners, three a face in face order
    // (corner j of face[i] at 3 * i + j; a face of one colour has it three
    // times), deleted faces keeping their places; empty when the file gave
    // its faces no colours. Where the file coloured both, these are drawn
    // and the vertices' are not. Kept beside the faces rather than in them
    // so that a mesh without face colours pays nothing for them.
    std::vector<vcg::Color4b> cornerColours;
};
