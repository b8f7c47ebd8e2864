// One value for a mesh's live content: two meshes with the same live
// vertices (in order) and faces give the same value, whatever deleted
// elements lie between.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "mesh/Nemra.h"

// The live vertices' positions in order and every live face's corners as
// live vertex numbers, folded into one value, with the counts.
inline uint64_t fingerprint(const Nemra& m) {
    uint64_t h = 1469598103934665603ull;
    auto mix = [&h](const void* data, size_t size) {
        const unsigned char* bytes = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i)
            h = (h ^ bytes[i]) * 1099511628211ull;
    };
    std::vector<int64_t> number(m.vert.size(), -1);
    int64_t next = 0;
    for (size_t i = 0; i < m.vert.size(); ++i) {
        if (m.vert[i].IsD())
            continue;
        number[i] = next++;
        mix(&m.vert[i].cP()[0], 3 * sizeof(float));
    }
    for (const NFace& f : m.face) {
        if (f.IsD())
            continue;
        for (int k = 0; k < 3; ++k)
            mix(&number[f.cV(k) - &m.vert[0]], sizeof(int64_t));
    }
    mix(&m.vn, sizeof m.vn);
    mix(&m.fn, sizeof m.fn);
    return h;
}
