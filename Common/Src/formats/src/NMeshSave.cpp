#include "formats/NMeshSave.h"

#include "base/NGuarded.h"
#include "base/NStatus.h"
#include "formats/NFileTypes.h"

int saveMesh(const Nemra& shown, const char* path, NStlForm stl) {
    const NFileType* type = fileTypeOfPath(path);
    if (!type || !type->write)
        return NStatusNotMeshPath;
    // A file of nothing would replace the user's file with nothing (and some
    // writers refuse a mesh without vertices): leave any file at the path alone.
    const bool empty = type->saveNeeds == NSaveNeeds::Faces ? shown.fn == 0 : shown.vn == 0;
    if (empty)
        return NStatusEmptyMesh;
    Nemra& mesh = const_cast<Nemra&>(shown); // the writers take the mesh by non-const reference
    // Every writer's memory running out is said as such, not as a failed
    // write.
    return statusOfAllocation([&] { return type->write(mesh, path, stl); });
}
