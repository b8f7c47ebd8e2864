#include "NFaceTopology.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include <vcg/simplex/face/pos.h>
#include <vcg/simplex/face/topology.h>

namespace {

// One face's edge: its two vertices (the lower index first) and which face
// edge it is (face index * 3 + edge). The order sorts equal edges together,
// in the faces' memory order.
struct FaceEdge {
    uint64_t vertices;
    uint64_t faceEdge;
    bool operator<(const FaceEdge& o) const {
        return vertices != o.vertices ? vertices < o.vertices : faceEdge < o.faceEdge;
    }
};

// Pieces sorted whole before they are merged, and between two checks.
constexpr size_t kSortPiece = 1 << 16;

// An array of n edges left unset: made without a pass over the memory, it
// is only touched where it is written.
using Edges = std::unique_ptr<FaceEdge[]>;

// Sorts the n edges with a check after each piece and every few thousand
// merged ones: a merge sort over sorted pieces, through a second array.
// Returns the array that holds them sorted; null when cancelled.
Edges sortEdges(Edges edges, size_t n, const NCancel* cancel) {
    for (size_t lo = 0; lo < n; lo += kSortPiece) {
        std::sort(&edges[lo], &edges[std::min(n, lo + kSortPiece)]);
        if (cancel && cancel->stopNow())
            return nullptr;
    }
    Edges other(new FaceEdge[n]);
    size_t checked = 0;
    for (size_t width = kSortPiece; width < n; width *= 2) {
        for (size_t lo = 0; lo < n; lo += 2 * width) {
            const size_t mid = std::min(n, lo + width), hi = std::min(n, lo + 2 * width);
            size_t a = lo, b = mid, out = lo;
            while (a < mid || b < hi) {
                const bool fromB = a == mid || (b < hi && edges[b] < edges[a]);
                other[out++] = fromB ? edges[b++] : edges[a++];
                if (stopAt(cancel, ++checked))
                    return nullptr;
            }
        }
        std::swap(edges, other);
    }
    return edges;
}

} // namespace

bool linkFaceFace(Nemra& mesh, const NCancel* cancel) {
    const size_t n = size_t(mesh.fn) * 3;
    Edges edges(new FaceEdge[n]);
    const NVertex* first = mesh.vert.empty() ? nullptr : &mesh.vert[0];
    size_t filled = 0;
    const bool walked = forEachLive(mesh.face, cancel, [&](size_t i, const NFace& f) {
        for (int z = 0; z < 3 && filled < n; ++z) {
            uint64_t a = uint64_t(f.cV(z) - first), b = uint64_t(f.cV((z + 1) % 3) - first);
            if (b < a)
                std::swap(a, b);
            edges[filled++] = {(a << 32) | b, uint64_t(i) * 3 + uint64_t(z)};
        }
    });
    if (!walked)
        return false;
    edges = sortEdges(std::move(edges), filled, cancel);
    if (!edges)
        return false;
    // Each run of equal edges becomes a ring: every face edge links to the
    // next, the last to the first.
    size_t runs = 0;
    for (size_t start = 0, end = 0; start < filled; start = end) {
        if (stopAt(cancel, runs++))
            return false;
        end = start + 1;
        while (end < filled && edges[end].vertices == edges[start].vertices)
            ++end;
        for (size_t k = start; k < end; ++k) {
            const uint64_t from = edges[k].faceEdge;
            const uint64_t to = edges[k + 1 < end ? k + 1 : start].faceEdge;
            NFace& f = mesh.face[from / 3];
            f.FFp(int(from % 3)) = &mesh.face[to / 3];
            f.FFi(int(from % 3)) = int(to % 3);
        }
    }
    return true;
}

bool countComponents(const Nemra& mesh, int& count, const NCancel* cancel) {
    const NFace* first = mesh.face.empty() ? nullptr : &mesh.face[0];
    std::vector<char> reached(mesh.face.size(), 0);
    std::vector<const NFace*> stack;
    size_t visits = 0;
    int pieces = 0;
    for (size_t i = 0; i < mesh.face.size(); ++i) {
        if (mesh.face[i].IsD() || reached[i])
            continue;
        ++pieces;
        reached[i] = 1;
        stack.push_back(&mesh.face[i]);
        while (!stack.empty()) {
            if (stopAt(cancel, visits++))
                return false;
            const NFace* f = stack.back();
            stack.pop_back();
            for (int z = 0; z < 3; ++z) {
                if (vcg::face::IsBorder(*f, z))
                    continue;
                const NFace* next = f->cFFp(z);
                char& seen = reached[size_t(next - first)];
                if (!seen) {
                    seen = 1;
                    stack.push_back(next);
                }
            }
        }
    }
    count = pieces;
    return true;
}

bool countNonManifoldVertices(Nemra& mesh, int& count, const NCancel* cancel) {
    const NVertex* first = mesh.vert.empty() ? nullptr : &mesh.vert[0];
    auto index = [first](const NVertex* v) { return size_t(v - first); };
    // The faces on each vertex, and the vertices on an edge of more than two
    // faces (left out: their faces cannot form one fan).
    std::vector<int> faces(mesh.vert.size(), 0);
    std::vector<char> done(mesh.vert.size(), 0);
    const bool counted = forEachLive(mesh.face, cancel, [&](size_t, const NFace& f) {
        for (int z = 0; z < 3; ++z) {
            ++faces[index(f.cV(z))];
            if (!vcg::face::IsManifold(f, z)) {
                done[index(f.cV(z))] = 1;
                done[index(f.cV((z + 1) % 3))] = 1;
            }
        }
    });
    if (!counted)
        return false;
    // Each other vertex, at the first face met on it: the fan reached from
    // there through the links must hold all its faces.
    int found = 0;
    const bool walked = forEachLive(mesh.face, cancel, [&](size_t, NFace& f) {
        for (int z = 0; z < 3; ++z) {
            const size_t v = index(f.cV(z));
            if (done[v])
                continue;
            done[v] = 1;
            vcg::face::Pos<NFace> pos(&f, z);
            if (pos.NumberOfIncidentFaces() != faces[v])
                ++found;
        }
    });
    if (!walked)
        return false;
    count = found;
    return true;
}
