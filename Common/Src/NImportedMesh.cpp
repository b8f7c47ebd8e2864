#include "NImportedMesh.h"

#include <cmath>

#include "NStatus.h"

int acceptImportedMesh(Nemra& mesh) {
    for (NVertex& v : mesh.vert) {
        const vcg::Point3f& p = v.cP();
        if (!std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2]))
            return NStatusDamaged;
        v.Flags() = 0;
    }
    for (NFace& f : mesh.face)
        f.Flags() = 0;
    mesh.vn = int(mesh.vert.size());
    mesh.fn = int(mesh.face.size());
    return NStatusOk;
}
