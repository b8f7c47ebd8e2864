#include "facts/NMeshFacts.h"

#include <algorithm>
#include <cmath>

#include <vcg/simplex/face/pos.h>
#include <vcg/simplex/face/topology.h>

#include "NFaceTopology.h"

namespace {

vcg::Point3d widened(const vcg::Point3f& p) {
    return vcg::Point3d(p[0], p[1], p[2]);
}

void putEdge(std::vector<float>& out, const NFace& f, int z) {
    for (int k = 0; k < 2; ++k) {
        const vcg::Point3f& p = f.cV((z + k) % 3)->cP();
        out.insert(out.end(), {p[0], p[1], p[2]});
    }
}

// True for the one face-edge of a non-manifold edge's ring that stands for
// the edge: the first in memory. The ring is the face-face chain vcglib links
// around an edge with more than two faces.
bool firstOfRing(NFace& f, int z) {
    vcg::face::Pos<NFace> p(&f, z);
    do {
        p.NextF();
        if (p.F() < &f || (p.F() == &f && p.E() < z))
            return false;
    } while (p.F() != &f || p.E() != z);
    return true;
}

// Area and signed volume (divergence theorem), summed in double precision
// about the box's centre: single-precision sums over millions of faces lose
// several digits. False when cancelled, the sums unfinished.
bool measureSurface(const Nemra& mesh, const vcg::Point3d& centre, NMeshFacts& facts,
                    const NCancel* cancel) {
    double area = 0, volume = 0;
    const bool walked = forEachLive(mesh.face, cancel, [&](size_t, const NFace& f) {
        const vcg::Point3d a = widened(f.cV(0)->cP()) - centre;
        const vcg::Point3d b = widened(f.cV(1)->cP()) - centre;
        const vcg::Point3d c = widened(f.cV(2)->cP()) - centre;
        area += ((b - a) ^ (c - a)).Norm();
        volume += a * (b ^ c);
    });
    if (!walked)
        return false;
    facts.area = area / 2;
    facts.volume = volume / 6;
    return true;
}

} // namespace

NMeshFacts computeMeshFacts(Nemra& mesh, NMeshProblems* problems, const NCancel* cancel) {
    NMeshFacts facts;
    facts.vertices = mesh.vn;
    facts.faces = mesh.fn;
    facts.droppedFaces = static_cast<int>(mesh.face.size()) - mesh.fn;
    if (!forEachLive(mesh.vert, cancel,
                     [&](size_t, const NVertex& v) { facts.box.Add(widened(v.cP())); }))
        return facts;
    if (problems)
        *problems = NMeshProblems();
    if (mesh.fn == 0)
        return facts;

    if (!measureSurface(mesh, facts.box.Center(), facts, cancel) || !linkFaceFace(mesh, cancel))
        return facts;
    const bool walked = forEachLive(mesh.face, cancel, [&](size_t, NFace& f) {
        for (int z = 0; z < 3; ++z) {
            if (vcg::face::IsBorder(f, z)) {
                ++facts.boundaryEdges;
                if (problems)
                    putEdge(problems->boundaryEdges, f, z);
            } else if (!vcg::face::IsManifold(f, z)) {
                if (firstOfRing(f, z)) {
                    ++facts.nonManifoldEdges;
                    if (problems)
                        putEdge(problems->nonManifoldEdges, f, z);
                }
                // An orientation across three or more faces is not defined.
            } else if (!vcg::face::CheckOrientation(f, z)) {
                facts.oriented = false;
            }
        }
    });
    if (walked && countComponents(mesh, facts.components, cancel))
        countNonManifoldVertices(mesh, facts.nonManifoldVertices, cancel);
    return facts;
}

void copyLiveMesh(const Nemra& from, Nemra& to, const NCancel* cancel) {
    to.Clear();
    // Made a block at a time (each within the room reserved, so no element
    // moves), checking between blocks: making millions takes a while.
    constexpr int kBlock = 1 << 16;
    to.vert.reserve(size_t(from.vn));
    for (int made = 0; made < from.vn; made += kBlock) {
        if (cancel && cancel->stopNow())
            return;
        vcg::tri::Allocator<Nemra>::AddVertices(to, std::min(kBlock, from.vn - made));
    }
    to.face.reserve(size_t(from.fn));
    for (int made = 0; made < from.fn; made += kBlock) {
        if (cancel && cancel->stopNow())
            return;
        vcg::tri::Allocator<Nemra>::AddFaces(to, std::min(kBlock, from.fn - made));
    }
    std::vector<int> index(from.vert.size(), -1);
    int next = 0;
    const bool copied = forEachLive(from.vert, cancel, [&](size_t i, const NVertex& v) {
        to.vert[next].P() = v.cP();
        index[i] = next++;
    });
    size_t at = 0;
    if (!copied || !forEachLive(from.face, cancel, [&](size_t, const NFace& f) {
            for (int j = 0; j < 3; ++j)
                to.face[at].V(j) = &to.vert[index[f.cV(j) - &from.vert[0]]];
            ++at;
        }))
        return;
    to.bbox = from.bbox;
}
