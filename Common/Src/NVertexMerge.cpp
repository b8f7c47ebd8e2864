/*
 * Finds vertices at equal positions in one pass with an open-addressing hash table, marks the
 * later ones deleted, then points the faces at the survivors. Deletion leaves the indices as they
 * are, which the redirection relies on.
 */
#include "NVertexMerge.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// Marks a free slot; no vertex index can equal it, since larger meshes are turned away first.
constexpr uint32_t kEmpty = UINT32_MAX;

uint32_t bitsOf(float f) {
    f += 0.0f; // -0.0 becomes +0.0: the two compare equal and must hash alike
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

uint64_t hashOf(const vcg::Point3f& p) {
    uint64_t h = bitsOf(p[0]) * 0x9E3779B97F4A7C15ull;
    h ^= (h >> 29) ^ (bitsOf(p[1]) * 0xC2B2AE3D27D4EB4Full);
    h ^= (h >> 32) ^ (bitsOf(p[2]) * 0x165667B19E3779F9ull);
    return h ^ (h >> 31);
}

} // namespace

int mergeEqualVertices(Nemra& mesh) {
    const size_t n = mesh.vert.size();
    if (n == 0 || n >= kEmpty)
        return 0;

    // A power of two lets the mask replace a modulo. At most half the slots fill, so a probe finds
    // a free one: 100 vertices get 256.
    size_t capacity = 16;
    while (capacity < 2 * n)
        capacity *= 2;
    const size_t mask = capacity - 1;

    // survivor[i]: the index of the vertex that stands for vertex i.
    std::vector<uint32_t> survivor(n);
    int merged = 0;
    {
        std::vector<uint32_t> table(capacity, kEmpty);
        for (uint32_t i = 0; i < n; ++i) {
            survivor[i] = i;
            NVertex& v = mesh.vert[i];
            if (v.IsD())
                continue;
            for (size_t slot = hashOf(v.cP()) & mask;; slot = (slot + 1) & mask) {
                const uint32_t other = table[slot];
                if (other == kEmpty) {
                    table[slot] = i;
                    break;
                }
                if (mesh.vert[other].cP() == v.cP()) {
                    // The table holds survivors alone, so one lookup reaches the final vertex.
                    survivor[i] = other;
                    vcg::tri::Allocator<Nemra>::DeleteVertex(mesh, v);
                    ++merged;
                    break;
                }
            }
        }
    }
    if (merged == 0)
        return 0;

    NVertex* base = mesh.vert.data();
    for (NFace& f : mesh.face) {
        if (f.IsD())
            continue;
        for (int k = 0; k < 3; ++k)
            f.V(k) = base + survivor[static_cast<size_t>(f.V(k) - base)];
    }
    return merged;
}
