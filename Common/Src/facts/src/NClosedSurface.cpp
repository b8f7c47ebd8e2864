#include "facts/NClosedSurface.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "base/NParallel.h"

namespace {

constexpr size_t kFacesPerPart = 1 << 16;
constexpr uint32_t kNone = std::numeric_limits<uint32_t>::max();
// Up to this many pieces each range of faces sums its own volumes.
constexpr uint32_t kPiecesSummedSideBySide = 4096;

// The directed edges of the live faces, grouped by the vertex they leave:
// the edges leaving vertex v end at to[first[v]] .. to[first[v + 1] - 1].
// The tables here are made without initialising them, and filled in parts
// side by side where they can be: the first touch of their memory costs
// more than filling them.
struct Edges {
    std::unique_ptr<uint32_t[]> first;
    std::unique_ptr<uint32_t[]> to;
};

Edges directedEdges(const Nemra& mesh, size_t parts) {
    const size_t faces = mesh.face.size(), verts = mesh.vert.size();
    const NVertex* base = mesh.vert.data();
    auto index = [base](const NFace& f, int j) { return uint32_t(f.cV(j) - base); };
    std::unique_ptr<std::atomic<uint32_t>[]> next(new std::atomic<uint32_t>[verts]);
    runInParts(parts, [&](size_t p) {
        for (const size_t v : rangeOfPart(verts, p, parts))
            next[v].store(0, std::memory_order_relaxed);
    });
    runInParts(parts, [&](size_t p) {
        for (const size_t i : rangeOfPart(faces, p, parts))
            if (!mesh.face[i].IsD())
                for (int j = 0; j < 3; ++j)
                    next[index(mesh.face[i], j)].fetch_add(1, std::memory_order_relaxed);
    });
    Edges edges;
    edges.first.reset(new uint32_t[verts + 1]);
    uint32_t total = 0;
    for (size_t v = 0; v < verts; ++v) {
        edges.first[v] = total;
        total += next[v].load(std::memory_order_relaxed);
        next[v].store(edges.first[v], std::memory_order_relaxed);
    }
    edges.first[verts] = total;
    edges.to.reset(new uint32_t[total]);
    runInParts(parts, [&](size_t p) {
        for (const size_t i : rangeOfPart(faces, p, parts)) {
            const NFace& f = mesh.face[i];
            if (f.IsD())
                continue;
            for (int j = 0; j < 3; ++j) {
                const uint32_t slot = next[index(f, j)].fetch_add(1, std::memory_order_relaxed);
                edges.to[slot] = index(f, (j + 1) % 3);
            }
        }
    });
    return edges;
}

// Every directed edge once, and its reverse once.
bool closedAndCoherent(const Edges& edges, size_t verts, size_t parts) {
    std::atomic<bool> ok{true};
    runInParts(parts, [&](size_t p) {
        for (const size_t a : rangeOfPart(verts, p, parts)) {
            if (!ok.load(std::memory_order_relaxed))
                return;
            for (uint32_t e = edges.first[a]; e < edges.first[a + 1]; ++e) {
                const uint32_t b = edges.to[e];
                int back = 0, same = 0;
                for (uint32_t k = edges.first[a]; k < edges.first[a + 1]; ++k)
                    same += edges.to[k] == b;
                for (uint32_t k = edges.first[b]; k < edges.first[b + 1]; ++k)
                    back += edges.to[k] == a;
                if (b == a || same != 1 || back != 1) {
                    ok.store(false, std::memory_order_relaxed);
                    return;
                }
            }
        }
    });
    return ok.load();
}

uint32_t findRoot(std::atomic<uint32_t>* parent, uint32_t x) {
    for (;;) {
        uint32_t up = parent[x].load(std::memory_order_relaxed);
        if (up == x)
            return x;
        const uint32_t upper = parent[up].load(std::memory_order_relaxed);
        // Halving the path on the way; another thread may have done it.
        if (upper != up)
            parent[x].compare_exchange_weak(up, upper, std::memory_order_relaxed);
        x = upper;
    }
}

// Joins the pieces of two vertices: the root with the larger index goes
// under the other, so every root ends as the smallest index of its piece
// whatever the threads did.
void join(std::atomic<uint32_t>* parent, uint32_t a, uint32_t b) {
    for (;;) {
        a = findRoot(parent, a);
        b = findRoot(parent, b);
        if (a == b)
            return;
        if (a < b)
            std::swap(a, b);
        uint32_t expected = a;
        if (parent[a].compare_exchange_strong(expected, b, std::memory_order_relaxed))
            return;
    }
}

// For each vertex the number of its connected piece (pieces numbered in the
// order of their smallest vertex), kNone for a vertex no face uses.
std::vector<uint32_t> piecesOf(const Nemra& mesh, const Edges& edges, size_t parts) {
    const size_t faces = mesh.face.size(), verts = mesh.vert.size();
    const NVertex* base = mesh.vert.data();
    std::unique_ptr<std::atomic<uint32_t>[]> parent(new std::atomic<uint32_t>[verts]);
    runInParts(parts, [&](size_t p) {
        for (const size_t v : rangeOfPart(verts, p, parts))
            parent[v].store(uint32_t(v), std::memory_order_relaxed);
    });
    runInParts(parts, [&](size_t p) {
        for (const size_t i : rangeOfPart(faces, p, parts)) {
            const NFace& f = mesh.face[i];
            if (f.IsD())
                continue;
            const uint32_t a = uint32_t(f.cV(0) - base);
            join(parent.get(), a, uint32_t(f.cV(1) - base));
            join(parent.get(), a, uint32_t(f.cV(2) - base));
        }
    });
    std::vector<uint32_t> piece(verts, kNone);
    uint32_t pieces = 0;
    for (size_t v = 0; v < verts; ++v) {
        if (edges.first[v] == edges.first[v + 1])
            continue;
        // A root comes before every other vertex of its piece.
        const uint32_t root = findRoot(parent.get(), uint32_t(v));
        piece[v] = root == v ? pieces++ : piece[root];
    }
    return piece;
}

} // namespace

bool isClosedOutward(const Nemra& mesh) {
    const size_t faces = mesh.face.size(), verts = mesh.vert.size();
    if (mesh.fn <= 0 || verts >= kNone || faces >= kNone / 3)
        return false;
    const size_t parts = partsFor(faces, kFacesPerPart);
    const Edges edges = directedEdges(mesh, parts);
    if (!closedAndCoherent(edges, verts, parts))
        return false;

    // The connected pieces, numbered in the order of their first vertex.
    const std::vector<uint32_t> piece = piecesOf(mesh, edges, parts);
    uint32_t pieces = 0;
    for (uint32_t v : piece)
        if (v != kNone)
            pieces = std::max(pieces, v + 1);

    // Six times the volume each piece encloses, measured from the middle of
    // the box for precision: positive when its faces are wound outwards.
    // Summed by ranges of faces side by side, the ranges added in order.
    const vcg::Point3d middle = vcg::Point3d::Construct(mesh.bbox.Center());
    const NVertex* base = mesh.vert.data();
    const size_t sums = pieces <= kPiecesSummedSideBySide ? parts : 1;
    std::vector<std::vector<double>> partial(sums, std::vector<double>(pieces, 0.0));
    runInParts(sums, [&](size_t p) {
        std::vector<double>& sum = partial[p];
        for (const size_t i : rangeOfPart(faces, p, sums)) {
            const NFace& f = mesh.face[i];
            if (f.IsD())
                continue;
            const vcg::Point3d a = vcg::Point3d::Construct(f.cP(0)) - middle;
            const vcg::Point3d b = vcg::Point3d::Construct(f.cP(1)) - middle;
            const vcg::Point3d c = vcg::Point3d::Construct(f.cP(2)) - middle;
            sum[piece[uint32_t(f.cV(0) - base)]] += a * (b ^ c);
        }
    });
    std::vector<double> volume(pieces, 0.0);
    for (const std::vector<double>& sum : partial)
        for (uint32_t k = 0; k < pieces; ++k)
            volume[k] += sum[k];
    for (double v : volume)
        if (!(v > 0))
            return false;
    return true;
}
