// The STL importer is patched to gather corners with equal positions into one
// vertex while it reads (a binary file's faces made on a thread of their own
// meanwhile), instead of making three vertices a facet for the
// clean-up to merge, and the clean-up of an STL file then skips its own merge
// (it would find nothing to merge). After the clean-up the mesh must be the
// one the library leaves from three vertices a facet with its merge: the same
// live vertices in the same order, with the same positions (the sign of a
// zero included) and normals, the same live faces with the same corners and
// normals, the same box. The three-vertices-a-facet import with the whole
// clean-up is kept here as the reference.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "base/NMemoryFile.h"
#include "base/NStatus.h"
#include "formats/NMeshLoad.h"
#include "NMeshCleanup.h"
#include "TestFiles.h"

namespace {

// What the importer did before the patch: three new vertices every facet.
void importThreeVerticesAFacet(Nemra& m, const std::vector<Triangle>& facets) {
    if (facets.empty())
        return;
    auto fi = vcg::tri::Allocator<Nemra>::AddFaces(m, facets.size());
    auto vi = vcg::tri::Allocator<Nemra>::AddVertices(m, facets.size() * 3);
    for (const Triangle& t : facets) {
        for (int k = 0; k < 3; ++k) {
            vi->P() = vcg::Point3f(t[k][0], t[k][1], t[k][2]);
            fi->V(k) = &*vi;
            ++vi;
        }
        ++fi;
    }
}

bool sameBits(const vcg::Point3f& a, const vcg::Point3f& b) {
    return std::memcmp(&a[0], &b[0], 3 * sizeof(float)) == 0;
}

// The elements not deleted, in container order.
template <class Element> std::vector<const Element*> live(const std::vector<Element>& elements) {
    std::vector<const Element*> out;
    for (const Element& e : elements)
        if (!e.IsD())
            out.push_back(&e);
    return out;
}

// Compares the live elements of two meshes in order; "" when they agree.
std::string difference(const Nemra& got, const Nemra& want) {
    if (got.vn != want.vn || got.fn != want.fn)
        return "counts " + std::to_string(got.vn) + "/" + std::to_string(got.fn) + " instead of " +
               std::to_string(want.vn) + "/" + std::to_string(want.fn);
    if (!sameBits(got.bbox.min, want.bbox.min) || !sameBits(got.bbox.max, want.bbox.max))
        return "bounding box";
    // Live vertex ordinals, to compare face corners across the two meshes.
    auto ordinals = [](const Nemra& m) {
        std::vector<int> at(m.vert.size(), -1);
        int n = 0;
        for (size_t i = 0; i < m.vert.size(); ++i)
            if (!m.vert[i].IsD())
                at[i] = n++;
        return at;
    };
    const std::vector<int> gotAt = ordinals(got), wantAt = ordinals(want);
    const std::vector<const NVertex*> gotLive = live(got.vert), wantLive = live(want.vert);
    for (size_t i = 0; i < wantLive.size(); ++i) {
        if (!sameBits(gotLive[i]->cP(), wantLive[i]->cP()))
            return "position of vertex " + std::to_string(i);
        if (!sameBits(gotLive[i]->cN(), wantLive[i]->cN()))
            return "normal of vertex " + std::to_string(i);
    }
    const std::vector<const NFace*> gotFaces = live(got.face), wantFaces = live(want.face);
    for (size_t i = 0; i < wantFaces.size(); ++i) {
        for (int k = 0; k < 3; ++k) {
            const int g = gotAt[gotFaces[i]->cV(k) - &got.vert[0]];
            const int w = wantAt[wantFaces[i]->cV(k) - &want.vert[0]];
            if (g != w)
                return "corner " + std::to_string(k) + " of face " + std::to_string(i);
        }
        if (!sameBits(gotFaces[i]->cN(), wantFaces[i]->cN()))
            return "normal of face " + std::to_string(i);
    }
    return "";
}

// A closed torus of rings x segments quads, two facets each: every corner
// position is shared by six facets.
std::vector<Triangle> torus(int rings, int segments) {
    auto at = [&](int i, int j) {
        const double u = 2 * M_PI * (i % rings) / rings, v = 2 * M_PI * (j % segments) / segments;
        return std::array<float, 3>{float((3 + std::cos(v)) * std::cos(u)),
                                    float((3 + std::cos(v)) * std::sin(u)), float(std::sin(v))};
    };
    std::vector<Triangle> out;
    for (int i = 0; i < rings; ++i)
        for (int j = 0; j < segments; ++j) {
            out.push_back(Triangle{{at(i, j), at(i + 1, j), at(i + 1, j + 1)}});
            out.push_back(Triangle{{at(i, j), at(i + 1, j + 1), at(i, j + 1)}});
        }
    return out;
}

// Corners on a coarse grid, zeros of both signs, degenerate facets among them.
std::vector<Triangle> gridSoup(unsigned seed, int count) {
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> cell(-2, 2);
    auto coordinate = [&]() {
        const int c = cell(rng);
        return c == 0 && (rng() & 1) ? -0.0f : 0.5f * c;
    };
    std::vector<Triangle> out(count);
    for (Triangle& t : out)
        for (auto& corner : t)
            for (float& c : corner)
                c = coordinate();
    return out;
}

} // namespace

TEST(StlCornerMerge, GivesTheMeshOfThreeVerticesAFacet) {
    const Triangle a{{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}};
    const Triangle minusZero{{{-0.0f, 0, 0}, {0, -0.0f, 1}, {1, 0, -0.0f}}};
    struct Case {
        const char* what;
        std::vector<Triangle> facets;
    };
    const Case cases[] = {
        {"the cube", cubeTriangles()},
        {"a closed torus", torus(60, 40)},
        // Large enough to be grouped on several threads, over several read
        // blocks.
        {"a closed torus of 45000 facets", torus(150, 150)},
        {"30000 facets on a coarse grid", gridSoup(11, 30000)},
        {"minus zero met first", {minusZero, a}},
        {"plus zero met first", {a, minusZero}},
        {"two and three equal corners",
         {a, Triangle{{{2, 2, 2}, {2, 2, 2}, {3, 2, 2}}},
          Triangle{{{4, 4, 4}, {4, 4, 4}, {4, 4, 4}}}}},
        {"the same facet twice", {a, a}},
        {"corners on a coarse grid", gridSoup(7, 3000)},
        {"no facets", {}},
    };
    TempDir dir;
    for (const Case& c : cases) {
        Nemra want;
        importThreeVerticesAFacet(want, c.facets);
        cleanUpMesh(want);
        for (const bool binary : {true, false}) {
            const std::string path = dir.file(binary ? "m.stl" : "a.stl");
            writeFile(path, binary ? binaryStl(c.facets) : asciiStl(c.facets));
            // The file itself, and the viewer's in-memory copy of it, which
            // the ASCII reader maps (NSealedMapping) instead of reading it once.
            NMemoryFile memory;
            int held = NStatusOk;
            ASSERT_TRUE(memory.holdFile(path.c_str(), held)) << c.what;
            for (const std::string& read : {path, memory.path()}) {
                const std::string what = std::string(c.what) + (binary ? ", binary" : ", ASCII") +
                                         (read == path ? "" : ", in memory");
                Nemra got;
                ASSERT_EQ(loadMesh(got, read.c_str(), path.c_str()), NStatusOk) << what;
                EXPECT_EQ(difference(got, want), "") << what;
                // Nothing was made only to be deleted again.
                EXPECT_EQ(got.vert.size(), size_t(got.vn)) << what;
            }
        }
    }
}
