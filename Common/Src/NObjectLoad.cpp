#include "NObject.h"

#include "NMeshCleanup.h"
#include "NMeshReaders.h"
#include "NPath.h"
#include "NStatus.h"

int NObject::load(const char* path) {
    m_oMesh.Clear();

    int result = NStatusNotMeshPath;
    if (pathEndsWith(path, "stl"))
        result = readStl(m_oMesh, path);
    else if (pathEndsWith(path, "obj"))
        result = readObj(m_oMesh, path);

    // A file that could not be read leaves nothing half-read behind.
    if (result != NStatusOk)
        m_oMesh.Clear();

    cleanUpMesh(m_oMesh);
    return result;
}
