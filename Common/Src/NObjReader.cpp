#include "NMeshReaders.h"

// <GL/gl.h> first: with it the importer splits polygons of five or more
// corners with the GLU tessellator instead of a fan, which is wrong for
// concave polygons.
#include <GL/gl.h>
#include <wrap/io_trimesh/import_obj.h>

#include "NFileCheck.h"
#include "NStatus.h"

int readObj(Nemra& mesh, const char* path) {
    uint64_t size = 0;
    const int check = checkReadableFile(path, size);
    if (check != NStatusOk)
        return check;

    using Importer = vcg::tri::io::ImporterOBJ<Nemra>;
    Importer::Info info;
    info.mask = 0; // decide from the file which data to take
    info.cb = nullptr;
    info.numVertices = 0;
    info.numEdges = 0;
    info.numFaces = 0;
    info.numTexCoords = 0;
    info.numNormals = 0;
    const int rc = Importer::Open(mesh, path, info);
    // Non-critical codes (a missing material library) still give the mesh.
    if (Importer::ErrorCritical(rc))
        return rc == Importer::E_CANTOPEN ? NStatusCantOpen : NStatusDamaged;
    return NStatusOk;
}
