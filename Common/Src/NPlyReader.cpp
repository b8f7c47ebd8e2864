/*
 * Reads a PLY file into a mesh. readPly puts checkPlyFile between the readability check and the
 * importer, so a file it refuses is not imported. After importPly, acceptImportedMesh has the last
 * word, and any failure on the way empties the mesh.
 */
#include "NMeshReaders.h"

#include <cmath>
#include <new>
#include <stdexcept>

#include <wrap/io_trimesh/import_ply.h>

#include "NFileCheck.h"
#include "NImportedMesh.h"
#include "NPlyCheck.h"
#include "NStatus.h"

namespace {

using Importer = vcg::tri::io::ImporterPLY<Nemra>;

int importPly(Nemra& mesh, const char* path) {
    int mask = 0;
    int rc = 0;
    try {
        rc = Importer::Open(mesh, path, mask, nullptr);
        // The importer reports in the mask which data the file held; only the vertex colour bit is
        // kept.
        mesh.fileColours = (mask & vcg::tri::io::Mask::IOM_VERTCOLOR) != 0;
    } catch (const std::bad_alloc&) {
        return NStatusOutOfMemory;
    } catch (const std::length_error&) {
        return NStatusTooLarge;
    }
    // A file of vertices only is a point cloud, not a fault.
    if (Importer::ErrorCritical(rc))
        return rc == vcg::ply::E_CANTOPEN ? NStatusCantOpen : NStatusDamaged;
    return NStatusOk;
}

} // namespace

int readPly(Nemra& mesh, const char* path) {
    mesh.Clear();
    uint64_t size = 0;
    int status = checkReadableFile(path, size);
    if (status == NStatusOk)
        status = checkPlyFile(path, size);
    if (status == NStatusOk)
        status = importPly(mesh, path);
    if (status == NStatusOk)
        status = acceptImportedMesh(mesh);
    if (status != NStatusOk)
        mesh.Clear();
    return status;
}
