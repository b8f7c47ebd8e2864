// The meshes a glTF scene places: the default scene (else the first; in a
// file without scenes, every node no other node holds, or, without nodes, every mesh as it is), its
// node tree walked with each node's matrix or translation, rotation and scale. A node held twice (a
// cycle, or two parents) or a transform that is not finite is damaged.
#pragma once

#include <array>
#include <vector>

#include <tiny_gltf.h>

// A column-major 4x4 transform, as glTF writes matrices.
using NGltfMatrix = std::array<double, 16>;

struct NGltfPlacement {
    int mesh;
    NGltfMatrix transform;
};

// Returns an NStatus; placements in the order of the walk (depth first, in
// the order nodes are listed).
int gltfScenePlacements(const tinygltf::Model& model, std::vector<NGltfPlacement>& placements);

// The transform that leaves a point where it is.
NGltfMatrix gltfIdentity();

// Whether the transform mirrors (its 3x3 part has a negative determinant):
// triangles are then wound the other way.
bool gltfMirrors(const NGltfMatrix& m);
