#include "NMeshReaders.h"

#include <wrap/io_trimesh/import_stl.h>

#include "base/NStatus.h"
#include "NImportedMesh.h"
#include "NStlCheck.h"
#include "NStlFault.h"

namespace {

using Importer = vcg::tri::io::ImporterSTL<Nemra>;

int importStl(Nemra& mesh, const char* path, std::string* detail) {
    int mask = 0;
    const int rc = Importer::Open(mesh, path, mask, nullptr);
    if (rc == Importer::E_NOERROR)
        return NStatusOk;
    if (rc == Importer::E_CANTOPEN)
        return NStatusCantOpen;
    // A binary file's faults are the check's to say; a text file's facet is
    // found afresh.
    bool binary = false;
    if (detail && Importer::IsSTLBinary(path, binary) && !binary)
        *detail = asciiStlFaultDetail(path);
    return NStatusDamaged;
}

} // namespace

int readStl(Nemra& mesh, const char* path, std::string* detail) {
    NReadNeed need;
    return readGuarded(
        mesh, path,
        [detail](const char* file, uint64_t size) { return checkStlForm(file, size, detail); },
        [&](uint64_t size) {
            // As many facets as a binary file of this size holds, each three
            // corners before they are merged.
            const uint64_t facets = size > 84 ? (size - 84) / 50 : 0;
            need.addMesh(3 * facets, facets);
            return importStl(mesh, path, detail);
        },
        NImportTail::AsImported, detail, &need);
}
