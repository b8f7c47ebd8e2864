#include "NMeshCleanup.h"

#include <cstdint>
#include <limits>
#include <vector>

#include <vcg/complex/algorithms/clean.h>
#include <vcg/complex/algorithms/update/normal.h>

#include "base/NParallel.h"

namespace {

constexpr size_t kFacesPerPart = 1 << 16;
constexpr uint32_t kNoVertex = std::numeric_limits<uint32_t>::max();

} // namespace

void computeNormals(Nemra& mesh) {
    const size_t faces = mesh.face.size(), verts = mesh.vert.size();
    const size_t parts = partsFor(faces, kFacesPerPart);
    if (parts == 1 || verts >= kNoVertex) {
        vcg::tri::UpdateNormal<Nemra>::PerVertexPerFace(mesh);
        vcg::tri::UpdateNormal<Nemra>::NormalizePerVertex(mesh);
        vcg::tri::UpdateNormal<Nemra>::PerFaceNormalized(mesh);
        return;
    }
    // Faces side by side: each face's normal as the vertices sum it, kept
    // in the face until they have, and for the vertex pass its corners'
    // indices.
    std::vector<uint32_t> corners(3 * faces);
    std::vector<unsigned char> adds(faces);
    const NVertex* base = mesh.vert.data();
    runInParts(parts, [&](size_t p) {
        for (const size_t i : rangeOfPart(faces, p, parts)) {
            NFace& f = mesh.face[i];
            if (f.IsD()) {
                corners[3 * i] = corners[3 * i + 1] = corners[3 * i + 2] = kNoVertex;
                continue;
            }
            f.N() = vcg::TriangleNormal(f);
            adds[i] = f.IsR();
            for (int j = 0; j < 3; ++j)
                corners[3 * i + j] = uint32_t(f.V(j) - base);
        }
    });
    // Vertices side by side, each part owning a range of them: every part
    // walks all corners in face order and sums those of its own vertices, so
    // each vertex adds up its faces in the same order as on one thread.
    runInParts(parts, [&](size_t p) {
        const NRange own = rangeOfPart(verts, p, parts);
        const uint32_t lo = uint32_t(own.from), hi = uint32_t(own.to);
        for (uint32_t v = lo; v < hi; ++v)
            if (!mesh.vert[v].IsD())
                mesh.vert[v].SetV();
        for (size_t c = 0; c < 3 * faces; ++c) {
            const uint32_t v = corners[c];
            if (v < lo || v >= hi)
                continue;
            NVertex& vertex = mesh.vert[v];
            if (vertex.IsV()) {
                // First use: the normal starts from zero.
                vertex.ClearV();
                if (!vertex.IsD() && vertex.IsRW())
                    vertex.N() = vcg::Point3f(0, 0, 0);
            }
            if (adds[c / 3] && !vertex.IsD() && vertex.IsRW())
                vertex.N() += mesh.face[c / 3].cN();
        }
        for (uint32_t v = lo; v < hi; ++v)
            if (!mesh.vert[v].IsD() && mesh.vert[v].IsRW())
                mesh.vert[v].N().Normalize();
    });
    // The faces' unit normals, once the vertices have summed them.
    runInParts(parts, [&](size_t p) {
        for (const size_t i : rangeOfPart(faces, p, parts))
            if (!mesh.face[i].IsD())
                mesh.face[i].N().Normalize();
    });
}

void removeDegenerateFaces(Nemra& mesh) {
    const size_t faces = mesh.face.size();
    const size_t parts = partsFor(faces, kFacesPerPart);
    std::vector<int> removed(parts, 0);
    runInParts(parts, [&](size_t p) {
        int count = 0;
        for (const size_t i : rangeOfPart(faces, p, parts)) {
            NFace& f = mesh.face[i];
            if (!f.IsD() && (f.V(0) == f.V(1) || f.V(0) == f.V(2) || f.V(1) == f.V(2))) {
                f.Dealloc();
                f.SetD();
                ++count;
            }
        }
        removed[p] = count;
    });
    for (const int count : removed)
        mesh.fn -= count;
}

void cleanUpMesh(Nemra& mesh, NVertexMerge merge) {
    // A vertex that no face uses gets no normal from the steps below; every
    // vertex starts from the zero vector so none is left undefined. The box
    // of the live vertices is the library's (UpdateBounding::Box): each
    // range's box, the ranges' boxes added in order, keeps the first of
    // equal coordinates (-0 and +0) as one walk does.
    const size_t verts = mesh.vert.size();
    const size_t parts = partsFor(verts, kFacesPerPart);
    std::vector<vcg::Box3f> boxes(parts);
    runInParts(parts, [&](size_t p) {
        vcg::Box3f& box = boxes[p];
        box.SetNull();
        for (const size_t i : rangeOfPart(verts, p, parts)) {
            NVertex& v = mesh.vert[i];
            v.N() = vcg::Point3f(0, 0, 0);
            if (!v.IsD())
                box.Add(v.cP());
        }
    });
    mesh.bbox.SetNull();
    for (const vcg::Box3f& box : boxes)
        mesh.bbox.Add(box);

    if (merge == NVertexMerge::Needed) {
        vcg::tri::Clean<Nemra>::RemoveDuplicateVertex(mesh, true);
    } else if (mesh.vn > 0) {
        // What the merge does once it has found nothing to merge.
        removeDegenerateFaces(mesh);
        if (mesh.en > 0) {
            vcg::tri::Clean<Nemra>::RemoveDegenerateEdge(mesh);
            vcg::tri::Clean<Nemra>::RemoveDuplicateEdge(mesh);
        }
    }
    computeNormals(mesh);
}
