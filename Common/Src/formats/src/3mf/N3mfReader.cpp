#include "NMeshReaders.h"

#include <array>
#include <cstdint>

#include <vcg/complex/allocate.h>

#include "3mf/N3mfModel.h"
#include "base/NBulkMemory.h"
#include "base/NParallel.h"
#include "base/NStatus.h"
#include "NImportedMesh.h"

namespace {

// Vertices and faces a thread places at the least.
constexpr size_t kMinPlacedPart = 1 << 16;

// The colour of one corner: the triangle's own group and index where it
// gives them (p2 and p3 default to p1), else the object's.
class CornerColouring {
public:
    CornerColouring(const N3mfModel& model, const N3mfObject& o)
        : m_rModel(model), m_rObject(o), m_pDefault(groupOf(o.pid)) {}

    // Whether no triangle of the object can be coloured.
    bool none() const { return !m_pDefault && m_rObject.properties.empty(); }

    // The colours of triangle i's corners into out; false when none of
    // them has one (out then untouched).
    bool colour(size_t i, vcg::Color4b* out) const {
        const N3mfTriangleProperties* own =
            i < m_rObject.properties.size() ? &m_rObject.properties[i] : nullptr;
        if (!own)
            return m_pDefault &&
                   paint(*m_pDefault, {m_rObject.pindex, m_rObject.pindex, m_rObject.pindex}, out);
        const std::vector<N3mfColour>* group =
            own->pid != kNo3mfProperty ? groupOf(own->pid) : m_pDefault;
        if (!group)
            return false;
        const uint32_t first = own->p[0] != kNo3mfProperty ? own->p[0] : m_rObject.pindex;
        return paint(*group,
                     {first, own->p[1] != kNo3mfProperty ? own->p[1] : first,
                      own->p[2] != kNo3mfProperty ? own->p[2] : first},
                     out);
    }

private:
    const std::vector<N3mfColour>* groupOf(uint32_t id) const {
        if (id == kNo3mfProperty)
            return nullptr;
        const auto found = m_rModel.colourGroups.find(id);
        return found == m_rModel.colourGroups.end() ? nullptr : &found->second;
    }

    // An index past the group, or to a colour not read, leaves its corner
    // white, as an uncoloured face of a coloured mesh is.
    static bool paint(const std::vector<N3mfColour>& group, const std::array<uint32_t, 3>& at,
                      vcg::Color4b* out) {
        bool any = false;
        for (size_t j = 0; j < 3; ++j) {
            if (at[j] >= group.size() || !group[at[j]].known)
                continue;
            const unsigned char* c = group[at[j]].rgba;
            out[j] = vcg::Color4b(c[0], c[1], c[2], c[3]);
            any = true;
        }
        return any;
    }

    const N3mfModel& m_rModel;
    const N3mfObject& m_rObject;
    const std::vector<N3mfColour>* m_pDefault;
};

// Places the objects of the build into a mesh made large enough for the
// totals, at the positions next free; with colours (three a face, white,
// when the model has colour groups), colours their corners.
class BuildPlacement {
public:
    BuildPlacement(const N3mfModel& model, Nemra& mesh, std::vector<vcg::Color4b>* colours)
        : m_rModel(model), m_rMesh(mesh), m_pColours(colours) {}

    // Whether any corner placed has a colour of the file's.
    bool coloured() const { return m_bColoured; }

    // The package's reading has found every id, and no cycle, and bounded
    // the nesting.
    void place(uint32_t id, const N3mfPlacement& placement) {
        const N3mfObject& o = m_rModel.objects.at(id);
        if (o.isMesh)
            placeMesh(o, placement);
        for (const N3mfUse& use : o.components)
            place(use.objectId, placement.after(use.placement));
    }

private:
    void placeMesh(const N3mfObject& o, const N3mfPlacement& placement) {
        const size_t nv = o.positions.size() / 3, nt = o.corners.size() / 3;
        NVertex* vertices = m_rMesh.vert.data() + m_nVertices;
        NFace* faces = m_rMesh.face.data() + m_nFaces;
        // Vertices and faces in ranges side by side.
        const size_t parts = partsFor(nv + nt, kMinPlacedPart);
        runInParts(parts, [&](size_t k) {
            const float* p = o.positions.data();
            for (const size_t i : rangeOfPart(nv, k, parts)) {
                if (placement.identity)
                    vertices[i].P() = vcg::Point3f(p[3 * i], p[3 * i + 1], p[3 * i + 2]);
                else
                    placement.apply(p + 3 * i, &vertices[i].P()[0]);
            }
            const uint32_t* c = o.corners.data();
            for (const size_t i : rangeOfPart(nt, k, parts)) {
                faces[i].V(0) = vertices + c[3 * i];
                faces[i].V(1) = vertices + c[3 * i + 1];
                faces[i].V(2) = vertices + c[3 * i + 2];
            }
        });
        if (m_pColours)
            colourFaces(o, nt);
        m_nVertices += nv;
        m_nFaces += nt;
    }

    void colourFaces(const N3mfObject& o, size_t nt) {
        const CornerColouring colouring(m_rModel, o);
        if (colouring.none())
            return;
        vcg::Color4b* out = m_pColours->data() + 3 * m_nFaces;
        for (size_t i = 0; i < nt; ++i, out += 3)
            m_bColoured = colouring.colour(i, out) || m_bColoured;
    }

    const N3mfModel& m_rModel;
    Nemra& m_rMesh;
    std::vector<vcg::Color4b>* m_pColours;
    bool m_bColoured = false;
    size_t m_nVertices = 0;
    size_t m_nFaces = 0;
};

int import3mf(Nemra& mesh, const char* path, uint64_t size, std::string* detail) {
    N3mfModel model;
    N3mfTotals totals;
    const int status = read3mfPackage(path, size, model, totals, N3mfLimits(), detail);
    if (status != NStatusOk)
        return status;
    // The mesh's memory is made ready on threads before the one thread
    // that makes its elements writes it.
    mesh.vert.reserve(size_t(totals.vertices));
    mesh.face.reserve(size_t(totals.triangles));
    prefaultInParts(mesh.vert.data(), mesh.vert.capacity() * sizeof(NVertex));
    prefaultInParts(mesh.face.data(), mesh.face.capacity() * sizeof(NFace));
    // The model part's bytes are given back beside the making of the mesh
    // (not while its memory is made ready: giving back holds up the faults).
    const NLetGoBeside<NBulkVector<char>> letGo(std::move(model.heldPart));
    vcg::tri::Allocator<Nemra>::AddVertices(mesh, size_t(totals.vertices));
    vcg::tri::Allocator<Nemra>::AddFaces(mesh, size_t(totals.triangles));
    // Colours are made room for only where the model has colour groups.
    std::vector<vcg::Color4b> colours;
    if (!model.colourGroups.empty())
        colours.assign(3 * size_t(totals.triangles), vcg::Color4b(vcg::Color4b::White));
    BuildPlacement placement(model, mesh, colours.empty() ? nullptr : &colours);
    for (const N3mfUse& item : model.build)
        placement.place(item.objectId, item.placement);
    if (placement.coloured())
        mesh.cornerColours = std::move(colours);
    return NStatusOk;
}

} // namespace

int read3mf(Nemra& mesh, const char* path, std::string* detail) {
    // No check before the import: reading the package is the check.
    return readGuarded(
        mesh, path, nullptr, [&](uint64_t size) { return import3mf(mesh, path, size, detail); },
        NImportTail::Accepted, detail);
}
