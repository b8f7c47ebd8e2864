// The hash merge ahead of the library's duplicate removal must leave exactly
// the mesh the library alone leaves: the same vertices and faces live, the
// same survivors, the same face corners.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include <vcg/complex/algorithms/clean.h>

#include "NMeshCleanup.h"
#include "NVertexMerge.h"
#include "Nemra.h"

namespace {

// Facets whose corners lie on a coarse grid, so that many coincide; some
// coordinates are -0.0, and some vertices are used by no face.
void buildMesh(Nemra& m, unsigned seed, int faces, int spare) {
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> cell(-3, 3);
    auto coordinate = [&]() {
        const int c = cell(rng);
        return c == 0 && (rng() & 1) ? -0.0f : 0.5f * c;
    };
    auto vi = vcg::tri::Allocator<Nemra>::AddVertices(m, 3 * faces + spare);
    for (NVertex& v : m.vert)
        v.P() = vcg::Point3f(coordinate(), coordinate(), coordinate());
    auto fi = vcg::tri::Allocator<Nemra>::AddFaces(m, faces);
    (void)vi;
    for (int i = 0; i < faces; ++i, ++fi)
        for (int k = 0; k < 3; ++k)
            fi->V(k) = &m.vert[3 * i + k];
}

struct Outcome {
    std::vector<bool> vertexDeleted;
    std::vector<bool> faceDeleted;
    std::vector<long> corners;
    int vn;
    int fn;
    bool operator==(const Outcome& o) const {
        return vertexDeleted == o.vertexDeleted && faceDeleted == o.faceDeleted &&
               corners == o.corners && vn == o.vn && fn == o.fn;
    }
};

Outcome outcome(const Nemra& m) {
    Outcome o{{}, {}, {}, m.vn, m.fn};
    for (const NVertex& v : m.vert)
        o.vertexDeleted.push_back(v.IsD());
    for (const NFace& f : m.face) {
        o.faceDeleted.push_back(f.IsD());
        for (int k = 0; k < 3; ++k)
            o.corners.push_back(f.IsD() ? -1 : f.cV(k) - m.vert.data());
    }
    return o;
}

} // namespace

TEST(VertexMerge, GivesTheSameMeshAsTheLibraryAlone) {
    for (unsigned seed = 1; seed <= 20; ++seed) {
        Nemra fast, reference;
        buildMesh(fast, seed, 400, 30);
        buildMesh(reference, seed, 400, 30);

        const int merged = mergeEqualVertices(fast);
        EXPECT_GT(merged, 0);
        // After the hash merge the library finds nothing more to merge.
        EXPECT_EQ(vcg::tri::Clean<Nemra>::RemoveDuplicateVertex(fast, true), 0);
        const int libraryMerged = vcg::tri::Clean<Nemra>::RemoveDuplicateVertex(reference, true);

        EXPECT_EQ(merged, libraryMerged) << "seed " << seed;
        EXPECT_TRUE(outcome(fast) == outcome(reference)) << "seed " << seed;
    }
}

TEST(VertexMerge, CleanUpKeepsTheLibraryOutcome) {
    Nemra fast, reference;
    buildMesh(fast, 99, 1000, 50);
    buildMesh(reference, 99, 1000, 50);
    cleanUpMesh(fast);
    vcg::tri::Clean<Nemra>::RemoveDuplicateVertex(reference, true);
    EXPECT_TRUE(outcome(fast) == outcome(reference));
}

TEST(VertexMerge, NothingToMergeChangesNothing) {
    Nemra m;
    vcg::tri::Allocator<Nemra>::AddVertices(m, 3);
    m.vert[0].P() = vcg::Point3f(0, 0, 0);
    m.vert[1].P() = vcg::Point3f(1, 0, 0);
    m.vert[2].P() = vcg::Point3f(0, 1, 0);
    EXPECT_EQ(mergeEqualVertices(m), 0);
    EXPECT_EQ(m.vn, 3);
    Nemra empty;
    EXPECT_EQ(mergeEqualVertices(empty), 0);
}
