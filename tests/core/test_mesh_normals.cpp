// Normals of large meshes are computed on several threads. The result must
// be the library's own, bit for bit: each vertex sums its faces' normals in
// face order, whatever the threads, and the flags the library's passes leave
// are left the same.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "mesh/Nemra.h"
#include "NMeshCleanup.h"

#include <vcg/complex/algorithms/update/normal.h>

namespace {

// Many facets over a small set of vertices (so that every vertex sums many
// normals from far apart in the face list); a few faces and vertices
// deleted, a few vertices used by no face.
void buildMesh(Nemra& m, unsigned seed, int faces, int verts) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> coordinate(-1, 1);
    vcg::tri::Allocator<Nemra>::AddVertices(m, verts);
    for (NVertex& v : m.vert)
        v.P() = vcg::Point3f(coordinate(rng), coordinate(rng), coordinate(rng));
    vcg::tri::Allocator<Nemra>::AddFaces(m, faces);
    std::uniform_int_distribution<int> pick(0, verts - 11); // the last ten unused
    for (NFace& f : m.face)
        for (int k = 0; k < 3; ++k)
            f.V(k) = &m.vert[pick(rng)];
    for (int i = 0; i < faces; i += 997)
        vcg::tri::Allocator<Nemra>::DeleteFace(m, m.face[i]);
    vcg::tri::Allocator<Nemra>::DeleteVertex(m, m.vert[verts - 1]);
}

bool sameBits(const vcg::Point3f& a, const vcg::Point3f& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

} // namespace

TEST(MeshNormals, SeveralThreadsGiveTheLibrarysNormalsBitForBit) {
    struct Case {
        const char* what;
        int faces, verts;
    };
    const Case cases[] = {
        {"small (one thread)", 1000, 300},
        {"large (split into parts)", 400000, 50000},
    };
    for (const Case& c : cases) {
        Nemra want, got;
        buildMesh(want, 7, c.faces, c.verts);
        buildMesh(got, 7, c.faces, c.verts);
        vcg::tri::UpdateNormal<Nemra>::PerVertexPerFace(want);
        vcg::tri::UpdateNormal<Nemra>::NormalizePerVertex(want);
        vcg::tri::UpdateNormal<Nemra>::PerFaceNormalized(want);
        computeNormals(got);
        int faceDiffs = 0, vertDiffs = 0, flagDiffs = 0;
        for (size_t i = 0; i < want.face.size(); ++i)
            faceDiffs += !want.face[i].IsD() && !sameBits(want.face[i].N(), got.face[i].N());
        for (size_t i = 0; i < want.vert.size(); ++i) {
            vertDiffs += !sameBits(want.vert[i].N(), got.vert[i].N());
            flagDiffs += want.vert[i].Flags() != got.vert[i].Flags();
        }
        EXPECT_EQ(faceDiffs, 0) << c.what;
        EXPECT_EQ(vertDiffs, 0) << c.what;
        EXPECT_EQ(flagDiffs, 0) << c.what;
        // The unused vertices really are there and keep a zero normal.
        EXPECT_TRUE(sameBits(got.vert[c.verts - 2].N(), vcg::Point3f(0, 0, 0))) << c.what;
    }
}
