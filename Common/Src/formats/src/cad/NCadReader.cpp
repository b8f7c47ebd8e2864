// The STEP and IGES readers: the file goes to the CAD helper
// (nemra-tessellate, NCadHelper), which reads it with OpenCASCADE in a
// process of its own and hands back triangles (NCadStream); they become the
// mesh, each face in the colour the file gives it where it gives any.
#include "NMeshReaders.h"

#include <limits>
#include <string>
#include <vector>

#include "NImportedMesh.h"
#include "base/NStatus.h"
#include "cad/NCadHelper.h"
#include "cad/NCadStream.h"
#include "formats/NCadDetail.h"
#include "formats/NFileTypes.h"

namespace {

int importCad(Nemra& mesh, const char* path, const char* kind) {
    std::vector<unsigned char> answer;
    int status = runCadHelper(path, {kind, cadDetailRow(cadDetail()).name}, answer);
    if (status != NStatusOk)
        return status;
    NCadTriangles t;
    status = readCadStream(answer, t);
    std::vector<unsigned char>().swap(answer);
    if (status != NStatusOk)
        return status;
    const size_t vertices = t.positions.size() / 3, faces = t.corners.size() / 3;
    if (vertices > size_t(std::numeric_limits<int>::max()) ||
        faces > size_t(std::numeric_limits<int>::max()))
        return NStatusTooLarge;
    vcg::tri::Allocator<Nemra>::AddVertices(mesh, vertices);
    for (size_t i = 0; i < vertices; ++i)
        mesh.vert[i].P() =
            vcg::Point3f(t.positions[3 * i], t.positions[3 * i + 1], t.positions[3 * i + 2]);
    vcg::tri::Allocator<Nemra>::AddFaces(mesh, faces);
    for (size_t i = 0; i < faces; ++i)
        for (int k = 0; k < 3; ++k)
            mesh.face[i].V(k) = &mesh.vert[t.corners[3 * i + size_t(k)]];
    if (!t.colours.empty()) {
        mesh.cornerColours.resize(3 * faces);
        for (size_t i = 0; i < faces; ++i) {
            const vcg::Color4b c(t.colours[4 * i], t.colours[4 * i + 1], t.colours[4 * i + 2],
                                 t.colours[4 * i + 3]);
            for (size_t k = 0; k < 3; ++k)
                mesh.cornerColours[3 * i + k] = c;
        }
    }
    return NStatusOk;
}

int readCad(Nemra& mesh, const char* path, const char* kind) {
    return readGuarded(
        mesh, path, nullptr, [&](uint64_t) { return importCad(mesh, path, kind); },
        NImportTail::Accepted);
}

} // namespace

int readStep(Nemra& mesh, const char* path, const char*, std::string*) {
    return readCad(mesh, path, "step");
}

int readIges(Nemra& mesh, const char* path, const char*, std::string*) {
    return readCad(mesh, path, "iges");
}

bool readsCadDetail(const char* path) {
    const NFileType* type = fileTypeOfPath(path);
    return type && (type->read == readStep || type->read == readIges);
}
