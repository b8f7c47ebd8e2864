#include "formats/NMeshLoad.h"

#include <utility>

#include "NMeshCleanup.h"
#include "base/NGuarded.h"
#include "base/NMemoryFile.h"
#include "base/NStatus.h"
#include "formats/NFileTypes.h"

int loadMesh(Nemra& mesh, const char* path) {
    // A private copy in memory, made first and read instead of the file:
    // every reader's check and import then read the same bytes, whatever
    // is renamed over the file, or done to it, meanwhile. Where the system
    // offers no file in memory, the file itself is read.
    if (fileTypeOfPath(path) != nullptr) {
        NMemoryFile copy;
        int status = NStatusOk;
        if (copy.holdFile(path, status)) {
            if (status != NStatusOk && status != NStatusEmptyFile) {
                mesh.Clear();
                return status;
            }
            return loadMesh(mesh, copy.path().c_str(), path);
        }
    }
    return loadMesh(mesh, path, path);
}

int loadMesh(Nemra& mesh, const char* readPath, const char* name) {
    mesh.Clear();

    int result = NStatusNotMeshPath;
    NVertexMerge merge = NVertexMerge::Needed;
    if (const NFileType* type = fileTypeOfPath(name)) {
        result = type->read(mesh, readPath, name);
        if (type->readerMergesVertices)
            merge = NVertexMerge::Done;
    }

    // A file that could not be read leaves nothing half-read behind.
    if (result != NStatusOk)
        mesh.Clear();

    // The clean-up's merge needs memory of its own; without it the load
    // fails like a read that ran out.
    const int cleaned = statusOfAllocation([&] { cleanUpMesh(mesh, merge); });
    if (cleaned != NStatusOk) {
        mesh.Clear();
        result = cleaned;
    }
    return result;
}

bool swapMeshes(Nemra& a, Nemra& b) {
    const auto hasAttributes = [](const Nemra& m) {
        return !m.vert_attr.empty() || !m.edge_attr.empty() || !m.face_attr.empty() ||
               !m.mesh_attr.empty() || !m.tetra_attr.empty();
    };
    if (hasAttributes(a) || hasAttributes(b))
        return false;
    // Vector swaps keep each element's address: face-to-vertex and
    // face-to-face references move along unchanged.
    std::swap(a.vert, b.vert);
    std::swap(a.vn, b.vn);
    std::swap(a.edge, b.edge);
    std::swap(a.en, b.en);
    std::swap(a.face, b.face);
    std::swap(a.fn, b.fn);
    std::swap(a.hedge, b.hedge);
    std::swap(a.hn, b.hn);
    std::swap(a.tetra, b.tetra);
    std::swap(a.tn, b.tn);
    std::swap(a.bbox, b.bbox);
    std::swap(a.textures, b.textures);
    std::swap(a.normalmaps, b.normalmaps);
    std::swap(a.shot, b.shot);
    std::swap(a.C(), b.C());
    std::swap(a.imark, b.imark);
    std::swap(a.fileColours, b.fileColours);
    std::swap(a.cornerColours, b.cornerColours);
    return true;
}
