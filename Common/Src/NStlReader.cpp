/*
 * Reads an STL file into a mesh. readStl runs the importer only after checkReadableFile and
 * checkStlForm have both passed, and empties the mesh if any step fails. importStl maps the
 * importer's codes and its memory and length exceptions to the shared statuses.
 */
#include "NMeshReaders.h"

#include <new>
#include <stdexcept>

#include <wrap/io_trimesh/import_stl.h>

#include "NFileCheck.h"
#include "NStatus.h"
#include "NStlCheck.h"

namespace {

using Importer = vcg::tri::io::ImporterSTL<Nemra>;

int importStl(Nemra& mesh, const char* path) {
    int mask = 0;
    int rc = Importer::E_NOERROR;
    try {
        rc = Importer::Open(mesh, path, mask, nullptr);
    } catch (const std::bad_alloc&) {
        return NStatusOutOfMemory;
    } catch (const std::length_error&) {
        return NStatusTooLarge;
    }
    if (rc == Importer::E_NOERROR)
        return NStatusOk;
    return rc == Importer::E_CANTOPEN ? NStatusCantOpen : NStatusDamaged;
}

} // namespace

int readStl(Nemra& mesh, const char* path) {
    mesh.Clear();
    uint64_t size = 0;
    int status = checkReadableFile(path, size);
    if (status == NStatusOk)
        status = checkStlForm(path, size);
    if (status == NStatusOk)
        status = importStl(mesh, path);
    if (status != NStatusOk)
        mesh.Clear();
    return status;
}
