#include "NMeshReaders.h"

#include <cmath>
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

// NaN and infinite corners are no geometry, and NaN would break the ordering
// that the merge of equal vertices sorts by.
bool allCoordinatesFinite(const Nemra& mesh) {
    bool finite = true;
    for (const NVertex& v : mesh.vert) {
        const vcg::Point3f& p = v.cP();
        finite &= std::isfinite(p[0]) & std::isfinite(p[1]) & std::isfinite(p[2]);
    }
    return finite;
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
    if (status == NStatusOk && !allCoordinatesFinite(mesh))
        status = NStatusDamaged;
    if (status != NStatusOk)
        mesh.Clear();
    return status;
}
