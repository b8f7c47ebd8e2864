#include "NMeshReaders.h"

#include <Model/COM/NMR_DLLInterfaces.h>

#include <cstdint>
#include <map>
#include <new>
#include <stdexcept>
#include <vector>

#include <vcg/complex/allocate.h>

#include "N3mfCheck.h"
#include "N3mfHandle.h"
#include "NFileCheck.h"
#include "NImportedMesh.h"
#include "NStatus.h"

namespace {

using namespace NMR;

// Components refer to objects that may have components themselves; the
// library refuses cycles, and this bounds the depth of a chain.
constexpr int kMaxDepth = 32;
// The triangles a file's build may come to, instances counted: a small file
// whose components use each other many times over could otherwise ask for
// more than any machine holds.
constexpr uint64_t kMaxTriangles = 0x7FFFFFFF / 3;
// Mesh objects placed, each one a walk of its own.
constexpr uint64_t kMaxInstances = uint64_t(1) << 20;

// A placement: x' = m * (x, y, z, 1), three rows of four.
struct Placement {
    double m[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};

    static Placement of(const MODELTRANSFORM& t) {
        Placement p;
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 4; ++c)
                p.m[r][c] = t.m_fFields[r][c];
        return p;
    }
    // This placement after the other: first other, then this.
    Placement after(const Placement& o) const {
        Placement p;
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 4; ++c)
                p.m[r][c] = m[r][0] * o.m[0][c] + m[r][1] * o.m[1][c] + m[r][2] * o.m[2][c] +
                            (c == 3 ? m[r][3] : 0.0);
        return p;
    }
    vcg::Point3f apply(const float* v) const {
        vcg::Point3f out;
        for (int r = 0; r < 3; ++r)
            out[r] = float(m[r][0] * v[0] + m[r][1] * v[1] + m[r][2] * v[2] + m[r][3]);
        return out;
    }
};

// What an object comes to with every object it uses, instances counted.
// Counts saturate just past the limit, so that no sum overflows.
struct Totals {
    uint64_t vertices = 0;
    uint64_t triangles = 0;
    uint64_t instances = 0; // mesh objects placed

    void add(const Totals& o) {
        const auto sum = [](uint64_t a, uint64_t b) {
            return a + b > kMaxCount ? kMaxCount + 1 : a + b;
        };
        vertices = sum(vertices, o.vertices);
        triangles = sum(triangles, o.triangles);
        instances = sum(instances, o.instances);
    }
    bool tooLarge() const {
        return vertices > kMaxTriangles || triangles > kMaxTriangles || instances > kMaxInstances;
    }
    static constexpr uint64_t kMaxCount = uint64_t(1) << 40;
};

// The totals of an object, each object's worked out once: a file whose
// components use each other many times over is counted in the time of its
// objects, not of its instances.
int totalsOf(PLib3MFModelObjectResource* object, int depth, std::map<DWORD, Totals>& known,
             Totals& out) {
    out = Totals();
    DWORD id = 0;
    BOOL isMesh = false, isComponents = false;
    if (depth > kMaxDepth || lib3mf_resource_getresourceid(object, &id) != LIB3MF_OK ||
        lib3mf_object_ismeshobject(object, &isMesh) != LIB3MF_OK ||
        lib3mf_object_iscomponentsobject(object, &isComponents) != LIB3MF_OK)
        return NStatusDamaged;
    const auto found = known.find(id);
    if (found != known.end()) {
        out = found->second;
        return NStatusOk;
    }
    if (isMesh) {
        DWORD nv = 0, nt = 0;
        if (lib3mf_meshobject_getvertexcount(object, &nv) != LIB3MF_OK ||
            lib3mf_meshobject_gettrianglecount(object, &nt) != LIB3MF_OK)
            return NStatusDamaged;
        out.vertices = nv;
        out.triangles = nt;
        out.instances = 1;
    } else if (isComponents) {
        DWORD count = 0;
        if (lib3mf_componentsobject_getcomponentcount(object, &count) != LIB3MF_OK)
            return NStatusDamaged;
        for (DWORD i = 0; i < count; ++i) {
            N3mfHandle component, target;
            Totals part;
            if (lib3mf_componentsobject_getcomponent(object, i, component.out()) != LIB3MF_OK ||
                lib3mf_component_getobjectresource(component.get(), target.out()) != LIB3MF_OK)
                return NStatusDamaged;
            const int status = totalsOf(target.get(), depth + 1, known, part);
            if (status != NStatusOk)
                return status;
            out.add(part);
        }
    }
    known[id] = out;
    return NStatusOk;
}

// Adds the objects of the build to the mesh, at the positions next free of
// a mesh made large enough for the totals.
class BuildWalk {
public:
    explicit BuildWalk(Nemra& mesh) : m_rMesh(mesh) {}

    int object(PLib3MFModelObjectResource* object, const Placement& placement, int depth) {
        if (depth > kMaxDepth)
            return NStatusDamaged;
        BOOL isMesh = false, isComponents = false;
        if (lib3mf_object_ismeshobject(object, &isMesh) != LIB3MF_OK ||
            lib3mf_object_iscomponentsobject(object, &isComponents) != LIB3MF_OK)
            return NStatusDamaged;
        if (isMesh)
            return meshObject(object, placement);
        if (!isComponents)
            return NStatusOk;
        DWORD count = 0;
        if (lib3mf_componentsobject_getcomponentcount(object, &count) != LIB3MF_OK)
            return NStatusDamaged;
        for (DWORD i = 0; i < count; ++i) {
            N3mfHandle component, target;
            MODELTRANSFORM t;
            BOOL has = false;
            if (lib3mf_componentsobject_getcomponent(object, i, component.out()) != LIB3MF_OK ||
                lib3mf_component_getobjectresource(component.get(), target.out()) != LIB3MF_OK ||
                lib3mf_component_hastransform(component.get(), &has) != LIB3MF_OK)
                return NStatusDamaged;
            Placement inner = placement;
            if (has) {
                if (lib3mf_component_gettransform(component.get(), &t) != LIB3MF_OK)
                    return NStatusDamaged;
                inner = placement.after(Placement::of(t));
            }
            const int status = this->object(target.get(), inner, depth + 1);
            if (status != NStatusOk)
                return status;
        }
        return NStatusOk;
    }

private:
    int meshObject(PLib3MFModelMeshObject* object, const Placement& placement) {
        DWORD nv = 0, nt = 0;
        if (lib3mf_meshobject_getvertexcount(object, &nv) != LIB3MF_OK ||
            lib3mf_meshobject_gettrianglecount(object, &nt) != LIB3MF_OK)
            return NStatusDamaged;
        Nemra& m = m_rMesh;
        if (m_nVertices + nv > m.vert.size() || m_nFaces + nt > m.face.size())
            return NStatusDamaged; // not what the totals said
        std::vector<MODELMESHVERTEX> v(nv);
        std::vector<MODELMESHTRIANGLE> t(nt);
        DWORD got = 0;
        if (nv > 0 &&
            (lib3mf_meshobject_getvertices(object, v.data(), nv, &got) != LIB3MF_OK || got != nv))
            return NStatusDamaged;
        if (nt > 0 &&
            (lib3mf_meshobject_gettriangleindices(object, t.data(), nt, &got) != LIB3MF_OK ||
             got != nt))
            return NStatusDamaged;
        for (DWORD i = 0; i < nv; ++i)
            m.vert[m_nVertices + i].P() = placement.apply(v[i].m_fPosition);
        for (DWORD i = 0; i < nt; ++i) {
            for (int j = 0; j < 3; ++j) {
                const DWORD index = t[i].m_nIndices[j];
                if (index >= nv)
                    return NStatusDamaged;
                m.face[m_nFaces + i].V(j) = &m.vert[m_nVertices + index];
            }
        }
        m_nVertices += nv;
        m_nFaces += nt;
        return NStatusOk;
    }

    Nemra& m_rMesh;
    size_t m_nVertices = 0;
    size_t m_nFaces = 0;
};

// Runs visit(object, placement) on every build item's object, placed by
// the item's transform.
template <class Visit> int walkBuild(PLib3MFModel* model, Visit visit) {
    N3mfHandle items;
    if (lib3mf_model_getbuilditems(model, items.out()) != LIB3MF_OK)
        return NStatusDamaged;
    for (;;) {
        BOOL more = false;
        if (lib3mf_builditemiterator_movenext(items.get(), &more) != LIB3MF_OK)
            return NStatusDamaged;
        if (!more)
            return NStatusOk;
        N3mfHandle item, object;
        BOOL has = false;
        if (lib3mf_builditemiterator_getcurrent(items.get(), item.out()) != LIB3MF_OK ||
            lib3mf_builditem_getobjectresource(item.get(), object.out()) != LIB3MF_OK ||
            lib3mf_builditem_hasobjecttransform(item.get(), &has) != LIB3MF_OK)
            return NStatusDamaged;
        Placement placement;
        if (has) {
            MODELTRANSFORM t;
            if (lib3mf_builditem_getobjecttransform(item.get(), &t) != LIB3MF_OK)
                return NStatusDamaged;
            placement = Placement::of(t);
        }
        const int status = visit(object.get(), placement);
        if (status != NStatusOk)
            return status;
    }
}

int import3mf(Nemra& mesh, const char* path) {
    N3mfHandle model, reader;
    if (lib3mf_createmodel(model.out()) != LIB3MF_OK ||
        lib3mf_model_queryreader(model.get(), "3mf", reader.out()) != LIB3MF_OK)
        return NStatusOutOfMemory;
    if (lib3mf_reader_readfromfileutf8(reader.get(), path) != LIB3MF_OK)
        return NStatusDamaged;
    // First what the build comes to, then the mesh of that size at once.
    std::map<DWORD, Totals> known;
    Totals total;
    int status = walkBuild(model.get(), [&](PLib3MFBase* object, const Placement&) {
        Totals item;
        const int s = totalsOf(object, 0, known, item);
        total.add(item);
        return s != NStatusOk ? s : total.tooLarge() ? int(NStatusTooLarge) : int(NStatusOk);
    });
    if (status != NStatusOk)
        return status;
    vcg::tri::Allocator<Nemra>::AddVertices(mesh, size_t(total.vertices));
    vcg::tri::Allocator<Nemra>::AddFaces(mesh, size_t(total.triangles));
    BuildWalk fill(mesh);
    return walkBuild(model.get(), [&](PLib3MFBase* object, const Placement& placement) {
        return fill.object(object, placement, 0);
    });
}

} // namespace

int read3mf(Nemra& mesh, const char* path) {
    mesh.Clear();
    uint64_t size = 0;
    int status = checkReadableFile(path, size);
    if (status == NStatusOk) {
        try {
            // The library expands the package's components while it parses:
            // what they come to is worked out first, from the package itself.
            status = check3mfPackage(path, size);
            if (status == NStatusOk)
                status = import3mf(mesh, path);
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
