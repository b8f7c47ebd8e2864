// The library's duplicate-vertex removal is patched to group equal vertices
// by hashing instead of sorting. It must leave exactly the mesh the sorting
// version leaves: the same vertices and faces live, the same survivors, the
// same face corners. The sorting version is kept here as the reference.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <vector>

#include <vcg/complex/algorithms/clean.h>

#include "mesh/Nemra.h"

namespace {

// The library's algorithm before the patch, step for step.
int sortingRemoveDuplicateVertex(Nemra& m) {
    if (m.vert.empty() || m.vn == 0)
        return 0;
    std::map<NVertex*, NVertex*> mp;
    std::vector<NVertex*> perm;
    for (NVertex& v : m.vert)
        perm.push_back(&v);
    std::sort(perm.begin(), perm.end(), [](NVertex* a, NVertex* b) {
        return a->cP() == b->cP() ? a < b : a->cP() < b->cP();
    });
    int deleted = 0;
    size_t j = 0;
    mp[perm[0]] = perm[0];
    for (size_t i = 1; i != perm.size();) {
        if (!perm[i]->IsD() && !perm[j]->IsD() && perm[i]->P() == perm[j]->cP()) {
            mp[perm[i]] = perm[j];
            vcg::tri::Allocator<Nemra>::DeleteVertex(m, *perm[i]);
            ++deleted;
            ++i;
        } else {
            j = i++;
        }
    }
    for (NFace& f : m.face)
        if (!f.IsD())
            for (int k = 0; k < 3; ++k)
                if (mp.count(f.V(k)))
                    f.V(k) = mp[f.V(k)];
    vcg::tri::Clean<Nemra>::RemoveDegenerateFace(m);
    return deleted;
}

// Facets whose corners lie on a coarse grid, so that many coincide; some
// coordinates are -0.0, and some vertices are used by no face.
void buildMesh(Nemra& m, unsigned seed, int faces, int spare) {
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> cell(-3, 3);
    auto coordinate = [&]() {
        const int c = cell(rng);
        return c == 0 && (rng() & 1) ? -0.0f : 0.5f * c;
    };
    vcg::tri::Allocator<Nemra>::AddVertices(m, 3 * faces + spare);
    for (NVertex& v : m.vert)
        v.P() = vcg::Point3f(coordinate(), coordinate(), coordinate());
    auto fi = vcg::tri::Allocator<Nemra>::AddFaces(m, faces);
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

TEST(VertexMerge, HashingGivesTheSameMeshAsSorting) {
    // Small meshes that stay in the first table, one that makes it grow, and
    // one large enough to be grouped on several threads.
    struct Case {
        int faces;
        int spare;
    };
    for (const Case c :
         {Case{1, 0}, Case{40, 3}, Case{400, 30}, Case{20000, 500}, Case{30000, 500}}) {
        for (unsigned seed = 1; seed <= 5; ++seed) {
            Nemra hashed, sorted;
            buildMesh(hashed, seed, c.faces, c.spare);
            buildMesh(sorted, seed, c.faces, c.spare);
            const int merged = vcg::tri::Clean<Nemra>::RemoveDuplicateVertex(hashed, true);
            EXPECT_EQ(merged, sortingRemoveDuplicateVertex(sorted)) << c.faces << "/" << seed;
            EXPECT_TRUE(outcome(hashed) == outcome(sorted)) << c.faces << "/" << seed;
        }
    }
}

TEST(VertexMerge, NothingToMergeChangesNothing) {
    Nemra m;
    vcg::tri::Allocator<Nemra>::AddVertices(m, 3);
    m.vert[0].P() = vcg::Point3f(0, 0, 0);
    m.vert[1].P() = vcg::Point3f(1, 0, 0);
    m.vert[2].P() = vcg::Point3f(0, 1, 0);
    EXPECT_EQ(vcg::tri::Clean<Nemra>::RemoveDuplicateVertex(m, true), 0);
    EXPECT_EQ(m.vn, 3);
    Nemra empty;
    EXPECT_EQ(vcg::tri::Clean<Nemra>::RemoveDuplicateVertex(empty, true), 0);
}
