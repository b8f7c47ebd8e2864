#include "NObjLibrary.h"

// <GL/gl.h> first: with it the importer splits polygons of five or more
// corners with the GLU tessellator instead of a fan, which is wrong for
// concave polygons.
#include <GL/gl.h>
#include <wrap/io_trimesh/import_obj.h>

#include <string>
#include <vector>

#include "base/NStatus.h"
#include "NObjFault.h"

namespace {

using Importer = vcg::tri::io::ImporterOBJ<Nemra>;

// The importer keeps the file's materials in a per-mesh and a per-face
// attribute, and their textures' names in the mesh. Nothing reads them, the
// per-face one costs four bytes a face, the mesh's destructor does not free
// attributes, and the project's reader, which opens no library, leaves them
// out: the mesh is the same by either road.
void dropMaterials(Nemra& mesh) {
    vcg::tri::Allocator<Nemra>::DeletePerMeshAttribute(mesh, std::string("materialVector"));
    vcg::tri::Allocator<Nemra>::DeletePerFaceAttribute(mesh, std::string("materialIndex"));
    std::vector<std::string>().swap(mesh.textures);
}

int statusOf(int rc) {
    // Non-critical codes (a missing material library, a face of fewer than
    // three corners that is skipped) still give the mesh.
    if (!Importer::ErrorCritical(rc))
        return NStatusOk;
    if (rc == Importer::E_CANTOPEN)
        return NStatusCantOpen;
    if (rc == Importer::E_POLYGON_TOO_LARGE)
        return NStatusTooLarge;
    return NStatusDamaged;
}

// Drops the materials when the import ends, however it ends.
class MaterialsDropped {
public:
    explicit MaterialsDropped(Nemra& mesh) : m_rMesh(mesh) {}
    ~MaterialsDropped() { dropMaterials(m_rMesh); }
    MaterialsDropped(const MaterialsDropped&) = delete;
    MaterialsDropped& operator=(const MaterialsDropped&) = delete;

private:
    Nemra& m_rMesh;
};

} // namespace

int importObjByLibrary(Nemra& mesh, const char* path, const char* name, std::string* detail) {
    Importer::Info info;
    info.cb = nullptr;
    info.numVertices = 0;
    info.numEdges = 0;
    info.numFaces = 0;
    info.numTexCoords = 0;
    info.numNormals = 0;
    info.nameForMaterials = name;
    const MaterialsDropped dropped(mesh);
    // The counting pass, which Open would run itself for a mask of 0
    // ("decide from the file"); then only positions, faces and the
    // vertices' colours (`v x y z r g b`) are asked for: the mesh could
    // take vertex normals too, but every normal is computed afresh after
    // the read.
    if (!Importer::LoadMask(path, info))
        return NStatusCantOpen;
    const int colours = info.mask & vcg::tri::io::Mask::IOM_VERTCOLOR;
    info.mask = vcg::tri::io::Mask::IOM_VERTCOORD | vcg::tri::io::Mask::IOM_FACEINDEX | colours;
    const int rc = Importer::Open(mesh, path, info);
    const int status = statusOf(rc);
    mesh.fileColours = colours != 0;
    // The importer names the kind of fault; the line is found afresh.
    const bool lineFault =
        rc == Importer::E_BAD_VERT_INDEX || rc == Importer::E_BAD_VERTEX_STATEMENT;
    if (detail && status != NStatusOk && lineFault)
        *detail = objFaultDetail(path);
    return status;
}
