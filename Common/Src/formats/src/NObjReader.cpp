#include "NMeshReaders.h"

#include <climits>
#include <string>

#include "base/NStatus.h"
#include "NFileBytes.h"
#include "NImportedMesh.h"
#include "NObjGeometry.h"
#include "NObjLibrary.h"
#include "NSealedMapping.h"

namespace {

// The importer counts lines, bytes and triangles in int; past this size its
// counters could overflow.
constexpr uint64_t kMaxObjBytes = INT_MAX;

// The project's reader over the file's bytes (the viewer's in-memory copy
// mapped, any other file read once); true when it read the file whole.
bool readOwnGeometry(Nemra& mesh, const char* path) {
    bool colours = false;
    NSealedMapping mapped;
    if (mapped.map(path)) {
        if (!readObjGeometry(mapped.data(), mapped.size(), mesh, colours))
            return false;
    } else {
        NBulkVector<char> bytes;
        if (readFileOnce(path, bytes) != NStatusOk ||
            !readObjGeometry(bytes.data(), bytes.size(), mesh, colours))
            return false;
    }
    mesh.fileColours = colours;
    return true;
}

// The project's reader first; what it leaves unread goes to the importer.
int importObj(Nemra& mesh, const char* path, const char* name, std::string* detail) {
    if (readOwnGeometry(mesh, path))
        return NStatusOk;
    mesh.Clear();
    return importObjByLibrary(mesh, path, name, detail);
}

} // namespace

int readObj(Nemra& mesh, const char* path, const char* name, std::string* detail) {
    return readGuarded(
        mesh, path,
        [](const char*, uint64_t size) {
            return size > kMaxObjBytes ? NStatusTooLarge : NStatusOk;
        },
        [&](uint64_t) { return importObj(mesh, path, name, detail); }, NImportTail::AsImported,
        detail);
}
