#include "NObject.h"

#include <cerrno>

#include <wrap/io_trimesh/export_obj.h>
#include <wrap/io_trimesh/export_stl.h>

#include "NPath.h"
#include "NReplaceFile.h"
#include "NStatus.h"

namespace {

// The status of a writer's non-zero result: the errno of the failing call
// when there is one (a full disk, a size limit), else a plain failure.
int writerFailure() {
    return errno != 0 ? statusFromErrno(errno) : NStatusWriteFailed;
}

} // namespace

int NObject::save(const char* path) const {
    Nemra& mesh = const_cast<Nemra&>(m_oMesh); // the writers take the mesh by non-const reference
    if (pathEndsWith(path, "stl")) {
        // A file of no facets would replace the user's file with nothing;
        // leave any file at the path alone.
        if (m_oMesh.fn == 0)
            return NStatusEmptyMesh;
        return replaceFile(path, [&mesh](const char* temp) {
            errno = 0;
            const int rc = vcg::tri::io::ExporterSTL<Nemra>::Save(mesh, temp, false, 0, nullptr);
            return rc == 0 ? int(NStatusOk) : writerFailure();
        });
    }
    if (pathEndsWith(path, "obj")) {
        // With no vertex the writer refuses; leave any file at the path alone.
        if (m_oMesh.vn == 0)
            return NStatusEmptyMesh;
        return replaceFile(path, [&mesh](const char* temp) {
            errno = 0;
            const int rc = vcg::tri::io::ExporterOBJ<Nemra>::Save(mesh, temp, 0, nullptr);
            return rc == 0 ? int(NStatusOk) : writerFailure();
        });
    }
    return NStatusNotMeshPath;
}
