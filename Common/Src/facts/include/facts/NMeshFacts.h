// What a user asks of a mesh beyond its picture: its counts, size, area and
// volume, and its health (holes, non-manifold edges and vertices, the
// faces' orientation). Lengths are in the file's own unit.
#pragma once

#include <vector>

#include <vcg/space/box3.h>

#include "base/NCancel.h"
#include "mesh/Nemra.h"

struct NMeshFacts {
    int vertices = 0;
    int faces = 0;
    // Faces the load read but dropped as degenerate (two equal corners).
    int droppedFaces = 0;
    // The live vertices' box; empty (IsNull) for an empty mesh.
    vcg::Box3d box;
    double area = 0;
    // Signed: negative when a closed mesh is turned inside out. Means a
    // volume only when closed() and oriented.
    double volume = 0;
    int components = 0;
    // Edges with one face (the rims of holes).
    int boundaryEdges = 0;
    // Edges with more than two faces.
    int nonManifoldEdges = 0;
    // Vertices whose faces do not form one fan, not counting those on a
    // non-manifold edge.
    int nonManifoldVertices = 0;
    // Every edge with exactly two faces is crossed in opposite directions.
    bool oriented = true;

    // No hole and no non-manifold edge: the mesh bounds a solid.
    bool closed() const { return faces > 0 && boundaryEdges == 0 && nonManifoldEdges == 0; }
    // A closed, coherently oriented mesh whose faces point inwards.
    bool insideOut() const { return closed() && oriented && volume < 0; }
};

// The edges behind the health facts, as line segments in the mesh's
// coordinates: six floats (two corners) per edge.
struct NMeshProblems {
    std::vector<float> boundaryEdges;
    std::vector<float> nonManifoldEdges;
};

// Computes the facts of the mesh, and the problem edges when asked. Builds
// the face-face adjacency, which must not be used elsewhere meanwhile. Needs
// no OpenGL context. With a cancel, checks it every few thousand elements:
// once it is requested, returns at the next check with the facts (and
// problems) unfinished.
NMeshFacts computeMeshFacts(Nemra& mesh, NMeshProblems* problems = nullptr,
                            const NCancel* cancel = nullptr);

// Copies the live vertices and faces (positions and corners only) into an
// emptied mesh: the copy has no deleted element. Only reads the source. With
// a cancel requested midway, stops at the next check, the copy unfinished.
void copyLiveMesh(const Nemra& from, Nemra& to, const NCancel* cancel = nullptr);
