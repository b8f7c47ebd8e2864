/*
 * Tells whether the live faces form a closed, consistently wound surface whose every connected
 * piece faces outwards. The directed edges are grouped by the vertex they leave, then each is
 * matched with its reverse; only on a surface that passes can the fill along outgoing edges find
 * whole pieces and the volume sign tell their winding.
 */
#include "NClosedSurface.h"

#include <atomic>
#include <cstdint>
#include <limits>
#include <vector>

#include "NParallel.h"

namespace {

constexpr size_t kFacesPerPart = 1 << 16;
constexpr uint32_t kNone = std::numeric_limits<uint32_t>::max();

// The directed edges of the live faces, grouped by the vertex they leave:
// the edges leaving vertex v end at to[first[v]] .. to[first[v + 1] - 1].
struct Edges {
    std::vector<uint32_t> first;
    std::vector<uint32_t> to;
};

// A counting sort in two passes over the faces: count the edges leaving each vertex, turn the
// counts into starts, then let each edge claim a slot. Counts 2, 0, 3 give first = 0, 2, 2, 5. The
// order inside a group depends on the threads, so callers must not rely on it.
Edges directedEdges(const Nemra& mesh, size_t parts) {
    const size_t faces = mesh.face.size(), verts = mesh.vert.size();
    const NVertex* base = mesh.vert.data();
    auto index = [base](const NFace& f, int j) { return uint32_t(f.cV(j) - base); };
    std::vector<std::atomic<uint32_t>> next(verts);
    for (auto& n : next)
        n.store(0, std::memory_order_relaxed);
    runInParts(parts, [&](size_t p) {
        // Neighbouring parts share their bound, so no face is missed or taken twice: 10 faces in 3
        // parts split at 0, 3, 6, 10.
        for (size_t i = faces * p / parts, end = faces * (p + 1) / parts; i < end; ++i)
            if (!mesh.face[i].IsD())
                for (int j = 0; j < 3; ++j)
                    next[index(mesh.face[i], j)].fetch_add(1, std::memory_order_relaxed);
    });
    Edges edges;
    edges.first.resize(verts + 1);
    uint32_t total = 0;
    for (size_t v = 0; v < verts; ++v) {
        edges.first[v] = total;
        total += next[v].load(std::memory_order_relaxed);
        next[v].store(edges.first[v], std::memory_order_relaxed);
    }
    edges.first[verts] = total;
    edges.to.resize(total);
    runInParts(parts, [&](size_t p) {
        for (size_t i = faces * p / parts, end = faces * (p + 1) / parts; i < end; ++i) {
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
        for (size_t a = verts * p / parts, end = verts * (p + 1) / parts; a < end; ++a) {
            if (!ok.load(std::memory_order_relaxed))
                return;
            for (uint32_t e = edges.first[a]; e < edges.first[a + 1]; ++e) {
                const uint32_t b = edges.to[e];
                // The edge counts itself in same, so 1 means no duplicate. A border edge has back
                // 0; two faces wound against each other share an edge in the same direction,
                // giving same 2.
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

} // namespace

bool isClosedOutward(const Nemra& mesh) {
    const size_t faces = mesh.face.size(), verts = mesh.vert.size();
    // Three edges a face must fit the 32-bit totals, and vertex numbers must stay below kNone,
    // which marks a vertex without a piece.
    if (mesh.fn <= 0 || verts >= kNone || faces >= kNone / 3)
        return false;
    const size_t parts = partsFor(faces, kFacesPerPart);
    const Edges edges = directedEdges(mesh, parts);
    if (!closedAndCoherent(edges, verts, parts))
        return false;

    // The connected pieces: on a closed surface every neighbour is reached
    // along an edge leaving the vertex.
    std::vector<uint32_t> piece(verts, kNone), stack;
    uint32_t pieces = 0;
    for (uint32_t start = 0; start < verts; ++start) {
        // Vertices no live face uses keep kNone; the volume loop never looks them up.
        if (piece[start] != kNone || edges.first[start] == edges.first[start + 1])
            continue;
        piece[start] = pieces;
        stack.push_back(start);
        while (!stack.empty()) {
            const uint32_t a = stack.back();
            stack.pop_back();
            for (uint32_t e = edges.first[a]; e < edges.first[a + 1]; ++e)
                if (piece[edges.to[e]] == kNone) {
                    piece[edges.to[e]] = pieces;
                    stack.push_back(edges.to[e]);
                }
        }
        ++pieces;
    }

    // Six times the volume each piece encloses, measured from the middle of
    // the box for precision: positive when its faces are wound outwards.
    std::vector<double> volume(pieces, 0.0);
    // The volume of a closed surface is the same from any point, so the box affects only the
    // rounding.
    const vcg::Point3d middle = vcg::Point3d::Construct(mesh.bbox.Center());
    for (const NFace& f : mesh.face) {
        if (f.IsD())
            continue;
        const vcg::Point3d a = vcg::Point3d::Construct(f.cP(0)) - middle;
        const vcg::Point3d b = vcg::Point3d::Construct(f.cP(1)) - middle;
        const vcg::Point3d c = vcg::Point3d::Construct(f.cP(2)) - middle;
        // All three corners are joined by edges, so the first one's piece stands for the face.
        // Corners (1,0,0), (0,1,0), (0,0,1) add 1, six times the tetrahedron's 1/6.
        volume[piece[uint32_t(f.cV(0) - mesh.vert.data())]] += a * (b ^ c);
    }
    // Written as a negation so that NaN fails too, as does a flat piece of volume zero. Pieces are
    // judged singly: a cavity wound into the hollow has a negative volume and makes the answer
    // false.
    for (double v : volume)
        if (!(v > 0))
            return false;
    return true;
}
