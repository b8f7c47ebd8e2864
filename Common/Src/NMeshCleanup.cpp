#include "NMeshCleanup.h"

#include <vcg/complex/algorithms/clean.h>
#include <vcg/complex/algorithms/update/bounding.h>
#include <vcg/complex/algorithms/update/normal.h>

void cleanUpMesh(Nemra& mesh) {
    // A vertex that no face uses gets no normal from the steps below; start
    // every vertex from the zero vector so none is left undefined.
    for (NVertex& v : mesh.vert)
        v.N() = vcg::Point3f(0, 0, 0);

    vcg::tri::UpdateBounding<Nemra>::Box(mesh);
    vcg::tri::Clean<Nemra>::RemoveDuplicateVertex(mesh, true);
    vcg::tri::UpdateNormal<Nemra>::PerVertexPerFace(mesh);
    vcg::tri::UpdateNormal<Nemra>::NormalizePerVertex(mesh);
    vcg::tri::UpdateNormal<Nemra>::PerFaceNormalized(mesh);
}
