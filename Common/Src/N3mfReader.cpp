/*
 * Turns a 3MF package into one flat mesh. read3mf empties the mesh, checks the file and hands over
 * to import3mf, which parses the package and adds room for the whole build at once; BuildPlacement
 * then walks the build items and writes a copy of every object they reach. Any status but
 * NStatusOk, and either caught exception, ends with the mesh cleared, so no half-filled mesh is
 * left behind.
 */
#include "NMeshReaders.h"

#include <cstdint>
#include <new>
#include <stdexcept>

#include <vcg/complex/allocate.h>

#include "N3mfModel.h"
#include "NFileCheck.h"
#include "NImportedMesh.h"
#include "NStatus.h"

namespace {

// Places the objects of the build into a mesh made large enough for the
// totals, at the positions next free.
class BuildPlacement {
public:
    BuildPlacement(const N3mfModel& model, Nemra& mesh) : m_rModel(model), m_rMesh(mesh) {}

    // The package's reading has found every id, and no cycle, and bounded
    // the nesting.
    void place(uint32_t id, const N3mfPlacement& placement) {
        const N3mfObject& o = m_rModel.objects.at(id);
        if (o.isMesh)
            placeMesh(o, placement);
        // An object used by two components is written out twice, each copy with its own vertices
        // and the placement of its own path.
        for (const N3mfUse& use : o.components)
            place(use.objectId, placement.after(use.placement));
    }

private:
    // Corners count from the object's own first vertex, so they are shifted by the vertices
    // already placed: after an object of 8 vertices, corner 3 of the next one is vertex 11.
    void placeMesh(const N3mfObject& o, const N3mfPlacement& placement) {
        Nemra& m = m_rMesh;
        const size_t nv = o.positions.size() / 3, nt = o.corners.size() / 3;
        const float* p = o.positions.data();
        if (placement.identity) {
            for (size_t i = 0; i < nv; ++i, p += 3)
                m.vert[m_nVertices + i].P() = vcg::Point3f(p[0], p[1], p[2]);
        } else {
            for (size_t i = 0; i < nv; ++i, p += 3)
                placement.apply(p, &m.vert[m_nVertices + i].P()[0]);
        }
        NVertex* base = m.vert.data() + m_nVertices;
        const uint32_t* c = o.corners.data();
        for (size_t i = 0; i < nt; ++i, c += 3) {
            NFace& f = m.face[m_nFaces + i];
            f.V(0) = base + c[0];
            f.V(1) = base + c[1];
            f.V(2) = base + c[2];
        }
        m_nVertices += nv;
        m_nFaces += nt;
    }

    const N3mfModel& m_rModel;
    Nemra& m_rMesh;
    size_t m_nVertices = 0;
    size_t m_nFaces = 0;
};

int import3mf(Nemra& mesh, const char* path, uint64_t size) {
    N3mfModel model;
    N3mfTotals totals;
    const int status = read3mfPackage(path, size, model, totals);
    if (status != NStatusOk)
        return status;
    // Sized once, before placing: faces keep raw pointers into the vertex array, and placeMesh
    // writes without a bounds check, so the totals must cover all it places.
    vcg::tri::Allocator<Nemra>::AddVertices(mesh, size_t(totals.vertices));
    vcg::tri::Allocator<Nemra>::AddFaces(mesh, size_t(totals.triangles));
    BuildPlacement placement(model, mesh);
    for (const N3mfUse& item : model.build)
        placement.place(item.objectId, item.placement);
    return NStatusOk;
}

} // namespace

int read3mf(Nemra& mesh, const char* path) {
    mesh.Clear();
    uint64_t size = 0;
    int status = checkReadableFile(path, size);
    if (status == NStatusOk) {
        try {
            status = import3mf(mesh, path, size);
        } catch (const std::bad_alloc&) {
            status = NStatusOutOfMemory;
        } catch (const std::length_error&) {
            status = NStatusTooLarge;
        }
    }
    if (status == NStatusOk)
        status = acceptImportedMesh(mesh);
    if (status != NStatusOk)
        mesh.Clear();
    return status;
}
