#include "NMeshReaders.h"

#include <utility>
#include <vector>

#include <wrap/io_trimesh/import_ply.h>

#include "base/NStatus.h"
#include "NImportedMesh.h"
#include "NPlyCheck.h"

namespace {

using Importer = vcg::tri::io::ImporterPLY<Nemra>;

// The importer takes face colours only into a face type that has a colour;
// the check before it reads them from the file.
int importPly(Nemra& mesh, const char* path, std::vector<vcg::Color4b>& cornerColours) {
    int mask = 0;
    const int rc = Importer::Open(mesh, path, mask, nullptr);
    mesh.fileColours = (mask & vcg::tri::io::Mask::IOM_VERTCOLOR) != 0;
    // A file of vertices only is a point cloud, not a fault.
    if (Importer::ErrorCritical(rc))
        return rc == vcg::ply::E_CANTOPEN ? NStatusCantOpen : NStatusDamaged;
    // The check and the importer make the same triangles of the same faces;
    // colours that do not fit them are not the file's.
    if (cornerColours.size() == 3 * mesh.face.size())
        mesh.cornerColours = std::move(cornerColours);
    return NStatusOk;
}

} // namespace

int readPly(Nemra& mesh, const char* path) {
    std::vector<vcg::Color4b> cornerColours;
    return readGuarded(
        mesh, path,
        [&](const char* p, uint64_t size) { return checkPlyFile(p, size, &cornerColours); },
        [&](uint64_t) { return importPly(mesh, path, cornerColours); }, NImportTail::Accepted);
}
