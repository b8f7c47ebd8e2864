/*
 * Flattens a glTF model's node tree into a list of mesh indices, each with the transform from mesh
 * to scene coordinates. gltfScenePlacements picks the root nodes and walks down from them with its
 * own stack, where each entry carries the world transform of the parent. For each node
 * localTransform builds and checks the node's own matrix, and multiplied combines it with the
 * parent's. Bad indices, lengths or numbers end the walk at once with NStatusDamaged, and the list
 * then keeps what was placed before.
 */
#include "gltf/NGltfScene.h"

#include <cmath>
#include <utility>

#include "base/NStatus.h"

NGltfMatrix gltfIdentity() {
    return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
}

namespace {

NGltfMatrix identity() {
    return gltfIdentity();
}

// The product a * b, which applies b to a point first and a after it. Row r of column c lies at c
// * 4 + r, so the x translation, m[12], is row 0 of a times the last column of b.
NGltfMatrix multiplied(const NGltfMatrix& a, const NGltfMatrix& b) {
    NGltfMatrix m{};
    for (size_t col = 0; col < 4; ++col)
        for (size_t row = 0; row < 4; ++row) {
            double sum = 0;
            for (size_t k = 0; k < 4; ++k)
                sum += a[k * 4 + row] * b[col * 4 + k];
            m[col * 4 + row] = sum;
        }
    return m;
}

// The node's own transform: its matrix, else T * R * S. False when a given
// part has the wrong length or a number that is not finite.
bool localTransform(const tinygltf::Node& node, NGltfMatrix& m) {
    m = identity();
    // A matrix takes precedence: translation, rotation and scale are then not even checked.
    if (!node.matrix.empty()) {
        if (node.matrix.size() != 16)
            return false;
        for (size_t i = 0; i < 16; ++i)
            m[i] = node.matrix[i];
    } else {
        const std::vector<double>& t = node.translation;
        const std::vector<double>& r = node.rotation;
        const std::vector<double>& s = node.scale;
        if ((!t.empty() && t.size() != 3) || (!r.empty() && r.size() != 4) ||
            (!s.empty() && s.size() != 3))
            return false;
        double x = 0, y = 0, z = 0, w = 1;
        if (!r.empty()) {
            x = r[0], y = r[1], z = r[2], w = r[3];
            // The rotation formula below holds only for a unit quaternion, so any other length is
            // divided out: (0, 0, 0, 2) becomes (0, 0, 0, 1), no turn.
            const double norm = std::sqrt(x * x + y * y + z * z + w * w);
            // Written as a negation so that NaN fails too, along with the zero quaternion, which
            // has no direction to normalise.
            if (!(norm > 0) || !std::isfinite(norm))
                return false;
            x /= norm, y /= norm, z /= norm, w /= norm;
        }
        const double sx = s.empty() ? 1 : s[0], sy = s.empty() ? 1 : s[1],
                     sz = s.empty() ? 1 : s[2];
        // Columns of R, each scaled.
        m = {(1 - 2 * (y * y + z * z)) * sx, (2 * (x * y + z * w)) * sx,
             (2 * (x * z - y * w)) * sx,     0,
             (2 * (x * y - z * w)) * sy,     (1 - 2 * (x * x + z * z)) * sy,
             (2 * (y * z + x * w)) * sy,     0,
             (2 * (x * z + y * w)) * sz,     (2 * (y * z - x * w)) * sz,
             (1 - 2 * (x * x + y * y)) * sz, 0,
             t.empty() ? 0 : t[0],           t.empty() ? 0 : t[1],
             t.empty() ? 0 : t[2],           1};
    }
    // Covers both branches, and also products of finite parts that overflowed.
    for (const double v : m)
        if (!std::isfinite(v))
            return false;
    return true;
}

} // namespace

// Expands the determinant along the first row, m[0], m[4], m[8]. A scale of (-1, 1, 1) gives -1
// and mirrors; (-1, -1, 1) gives 1 and does not, nor does a flattening scale with determinant 0.
bool gltfMirrors(const NGltfMatrix& m) {
    const double det = m[0] * (m[5] * m[10] - m[9] * m[6]) - m[4] * (m[1] * m[10] - m[9] * m[2]) +
                       m[8] * (m[1] * m[6] - m[5] * m[2]);
    return det < 0;
}

int gltfScenePlacements(const tinygltf::Model& model, std::vector<NGltfPlacement>& placements) {
    placements.clear();
    const size_t nodes = model.nodes.size();
    // A default scene where there is none.
    if (model.defaultScene >= 0 && size_t(model.defaultScene) >= model.scenes.size())
        return NStatusDamaged;
    if (model.scenes.empty() && nodes == 0) {
        // Meshes alone, placed nowhere: each shown where it is.
        for (size_t mesh = 0; mesh < model.meshes.size(); ++mesh)
            placements.push_back({int(mesh), identity()});
        return NStatusOk;
    }
    std::vector<int> roots;
    if (!model.scenes.empty()) {
        const int scene = model.defaultScene >= 0 ? model.defaultScene : 0;
        if (size_t(scene) >= model.scenes.size())
            return NStatusDamaged;
        roots = model.scenes[size_t(scene)].nodes;
    } else {
        // Marks each node that is some node's child; the unmarked ones are roots. Child indices
        // out of range are passed over here, since the walk checks every index it pops.
        std::vector<char> held(nodes, 0);
        for (const tinygltf::Node& node : model.nodes)
            for (const int child : node.children)
                if (child >= 0 && size_t(child) < nodes)
                    held[size_t(child)] = 1;
        for (size_t i = 0; i < nodes; ++i)
            if (!held[i])
                roots.push_back(int(i));
    }
    // Depth first without recursion (a chain of nodes may be as deep as the
    // file is long); each node is entered once.
    std::vector<char> entered(nodes, 0);
    std::vector<std::pair<int, NGltfMatrix>> stack;
    // Pushed in reverse, so that the first root listed is popped first.
    for (auto root = roots.rbegin(); root != roots.rend(); ++root)
        stack.emplace_back(*root, identity());
    while (!stack.empty()) {
        // A copy, not a reference: pop_back destroys the entry.
        const auto [index, parent] = stack.back();
        stack.pop_back();
        // The range tests must come before the lookup in entered. Meeting a node again means a
        // cycle, a second parent or a repeated root, and stopping here is what keeps a cycle from
        // looping forever.
        if (index < 0 || size_t(index) >= nodes || entered[size_t(index)])
            return NStatusDamaged;
        entered[size_t(index)] = 1;
        const tinygltf::Node& node = model.nodes[size_t(index)];
        NGltfMatrix local;
        if (!localTransform(node, local))
            return NStatusDamaged;
        const NGltfMatrix world = multiplied(parent, local);
        // Finite factors can still overflow: nested scales of 1e200 multiply to infinity.
        for (const double v : world)
            if (!std::isfinite(v))
                return NStatusDamaged;
        // -1 is tinygltf's mark for a node without a mesh.
        if (node.mesh < -1)
            return NStatusDamaged;
        if (node.mesh >= 0) {
            if (size_t(node.mesh) >= model.meshes.size())
                return NStatusDamaged;
            placements.push_back({node.mesh, world});
        }
        for (auto child = node.children.rbegin(); child != node.children.rend(); ++child)
            stack.emplace_back(*child, world);
    }
    return NStatusOk;
}
