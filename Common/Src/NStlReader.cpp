#include "NMeshReaders.h"

#include <wrap/io_trimesh/import_stl.h>

#include "NFileCheck.h"
#include "NStatus.h"

int readStl(Nemra& mesh, const char* path) {
    uint64_t size = 0;
    const int check = checkReadableFile(path, size);
    if (check != NStatusOk)
        return check;

    int mask = 0;
    const int rc = vcg::tri::io::ImporterSTL<Nemra>::Open(mesh, path, mask, nullptr);
    if (rc != vcg::tri::io::ImporterSTL<Nemra>::E_NOERROR)
        return rc == vcg::tri::io::ImporterSTL<Nemra>::E_CANTOPEN ? NStatusCantOpen : NStatusDamaged;
    return NStatusOk;
}
