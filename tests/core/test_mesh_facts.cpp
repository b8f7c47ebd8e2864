// The facts of small meshes whose answers are known exactly, read through the
// loading road (the merge of equal corners gives the shared vertices), and
// the same facts handed over by the scene from its worker thread.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "base/NStatus.h"
#include "facts/NMeshFacts.h"
#include "formats/NMeshLoad.h"
#include "scene/NRenderMode.h"
#include "test_scene_fixture.h"
#include "TestFiles.h"

namespace {

// The exact answers for one mesh. An area of 0 means that neither area nor volume is compared. The
// volume is signed: facets wound inwards make it negative.
struct Expected {
    int vertices, faces, dropped;
    double area, volume;
    int components, boundaryEdges, nonManifoldEdges, nonManifoldVertices;
    bool oriented, closed, insideOut;
};

struct Case {
    const char* name;
    std::vector<Triangle> triangles;
    Expected want;
};

// Taking one facet away leaves its three edges with a single face each, so three boundary edges,
// and an area of 24 - 2 = 22.
std::vector<Triangle> cubeWithoutOneFacet() {
    std::vector<Triangle> t = cubeTriangles();
    t.pop_back();
    return t;
}

// Swapping two corners reverses the winding of one facet. Its edges still have two faces each, so
// the mesh stays closed, but the neighbours no longer agree on a side and it is not oriented.
std::vector<Triangle> cubeWithOneFacetTurned() {
    std::vector<Triangle> t = cubeTriangles();
    std::swap(t[0][1], t[0][2]);
    return t;
}

// The added facet has two equal corners, so it has no area and is expected among the dropped
// faces, not the 12 counted. Its corner (1, 1, 1) merges with the cube's, while (0, 0, 5) stays as
// a ninth vertex.
std::vector<Triangle> cubeAndADegenerateFacet() {
    std::vector<Triangle> t = cubeTriangles();
    t.push_back(Triangle{{{1, 1, 1}, {1, 1, 1}, {0, 0, 5}}});
    return t;
}

// Two pyramids touching at their apex: closed, but one vertex joins two fans;
// two components, as faces reach each other only across edges.
std::vector<Triangle> twoConesAtAPoint() {
    // The second pyramid is the first mirrored in z, and mirroring reverses winding: the corner
    // order is swapped with the sign of s to keep both facing outwards. The two apexes merge,
    // which gives 1 + 3 + 3 = 7 vertices and 2 * (3 + 1) = 8 faces.
    std::vector<Triangle> t;
    for (float s : {1.0f, -1.0f}) {
        const std::array<float, 3> apex = {0, 0, 0};
        const std::array<std::array<float, 3>, 3> base = {
            {{1, 0, s}, {-0.5f, 0.87f, s}, {-0.5f, -0.87f, s}}};
        for (int i = 0; i < 3; ++i) {
            const auto& a = base[i];
            const auto& b = base[(i + 1) % 3];
            t.push_back(s > 0 ? Triangle{{apex, b, a}} : Triangle{{apex, a, b}});
        }
        t.push_back(s > 0 ? Triangle{{base[0], base[1], base[2]}}
                          : Triangle{{base[0], base[2], base[1]}});
    }
    return t;
}

} // namespace

TEST(MeshFacts, OfSmallExactMeshes) {
    // Values follow the field order of Expected. Two cubes sharing an edge have 16 - 2 = 14
    // vertices; four faces meet on that edge, so it is non-manifold and the mesh does not count as
    // closed, though it has no boundary. The ends of such an edge are not counted as non-manifold
    // vertices.
    const std::vector<Case> cases = {
        {"cube of side 2", cubeTriangles(), {8, 12, 0, 24, 8, 1, 0, 0, 0, true, true, false}},
        {"cube without one facet",
         cubeWithoutOneFacet(),
         {8, 11, 0, 22, 0, 1, 3, 0, 0, true, false, false}},
        {"two cubes sharing an edge",
         joined(cubeTriangles(), moved(cubeTriangles(), 2, 2, 0)),
         {14, 24, 0, 48, 16, 1, 0, 1, 0, true, false, false}},
        {"cube turned inside out",
         reversed(cubeTriangles()),
         {8, 12, 0, 24, -8, 1, 0, 0, 0, true, true, true}},
        {"cube with one facet turned",
         cubeWithOneFacetTurned(),
         {8, 12, 0, 24, 0, 1, 0, 0, 0, false, true, false}},
        {"two cubes apart",
         joined(cubeTriangles(), moved(cubeTriangles(), 5, 0, 0)),
         {16, 24, 0, 48, 16, 2, 0, 0, 0, true, true, false}},
        {"cube and a degenerate facet",
         cubeAndADegenerateFacet(),
         {9, 12, 1, 24, 8, 1, 0, 0, 0, true, true, false}},
        {"two cones touching at the apex",
         twoConesAtAPoint(),
         {7, 8, 0, 0, 0, 2, 0, 0, 1, true, true, false}},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file("mesh.stl");
        // STL gives each facet its own three corners, 36 for the cube. The vertex counts expected
        // below hold only because the load merges equal ones.
        writeFile(path, binaryStl(c.triangles));
        Nemra mesh;
        ASSERT_EQ(loadMesh(mesh, path.c_str()), NStatusOk);
        NMeshProblems problems;
        const NMeshFacts f = computeMeshFacts(mesh, &problems);
        const Expected& w = c.want;
        EXPECT_EQ(f.vertices, w.vertices);
        EXPECT_EQ(f.faces, w.faces);
        EXPECT_EQ(f.droppedFaces, w.dropped);
        if (w.area > 0) {
            EXPECT_NEAR(f.area, w.area, 1e-9);
        }
        // Without a closed surface of one orientation the signed sum encloses nothing definite, so
        // the volume listed for the open, turned and edge-sharing cases is not compared.
        if (w.closed && w.oriented && w.area > 0) {
            EXPECT_NEAR(f.volume, w.volume, 1e-9);
        }
        EXPECT_EQ(f.components, w.components);
        EXPECT_EQ(f.boundaryEdges, w.boundaryEdges);
        EXPECT_EQ(f.nonManifoldEdges, w.nonManifoldEdges);
        EXPECT_EQ(f.nonManifoldVertices, w.nonManifoldVertices);
        EXPECT_EQ(f.oriented, w.oriented);
        EXPECT_EQ(f.closed(), w.closed);
        EXPECT_EQ(f.insideOut(), w.insideOut);
        // An edge is stored as two end points of three coordinates, six numbers: three boundary
        // edges make 18.
        EXPECT_EQ(problems.boundaryEdges.size(), 6u * w.boundaryEdges);
        EXPECT_EQ(problems.nonManifoldEdges.size(), 6u * w.nonManifoldEdges);
    }
}

TEST(MeshFacts, BoxOfTheMeshAndTheProblemEdgesWhereTheyAre) {
    TempDir dir;
    const std::string path = dir.file("open.stl");
    // The open cube spans x 9 to 11 and y -1 to 1, the whole one x 11 to 13 and y 1 to 3. They
    // meet only along x 11, y 1, and together they give the box checked below.
    writeFile(path, binaryStl(joined(moved(cubeWithoutOneFacet(), 10, 0, 0),
                                     moved(cubeTriangles(), 12, 2, 0))));
    Nemra mesh;
    ASSERT_EQ(loadMesh(mesh, path.c_str()), NStatusOk);
    NMeshProblems problems;
    const NMeshFacts f = computeMeshFacts(mesh, &problems);
    EXPECT_EQ(f.box.min, vcg::Point3d(9, -1, -1));
    EXPECT_EQ(f.box.max, vcg::Point3d(13, 3, 1));
    // The shared edge runs along z at x 11, y 1.
    ASSERT_EQ(problems.nonManifoldEdges.size(), 6u);
    for (int k = 0; k < 2; ++k) {
        EXPECT_EQ(problems.nonManifoldEdges[3 * k], 11.0f);
        EXPECT_EQ(problems.nonManifoldEdges[3 * k + 1], 1.0f);
    }
    // The z of the two ends must differ, or the edge would be a single point.
    EXPECT_NE(problems.nonManifoldEdges[2], problems.nonManifoldEdges[5]);
    // Every boundary corner is a corner of the missing facet.
    const Triangle missing = cubeTriangles().back();
    ASSERT_EQ(problems.boundaryEdges.size(), 18u);
    // Steps over one corner at a time. The comparison can be exact because the coordinates are
    // small whole numbers, which a float holds without rounding; only x was moved, by 10.
    for (size_t i = 0; i < problems.boundaryEdges.size(); i += 3) {
        bool found = false;
        for (const auto& corner : missing)
            found |= problems.boundaryEdges[i] == corner[0] + 10 &&
                     problems.boundaryEdges[i + 1] == corner[1] &&
                     problems.boundaryEdges[i + 2] == corner[2];
        EXPECT_TRUE(found) << i;
    }
}

// With no faces there is no boundary edge either, yet an empty mesh must not pass for closed.
TEST(MeshFacts, OfAnEmptyMesh) {
    Nemra mesh;
    NMeshProblems problems;
    const NMeshFacts f = computeMeshFacts(mesh, &problems);
    EXPECT_EQ(f.vertices, 0);
    EXPECT_EQ(f.faces, 0);
    EXPECT_TRUE(f.box.IsNull());
    EXPECT_EQ(f.components, 0);
    EXPECT_FALSE(f.closed());
    EXPECT_FALSE(f.insideOut());
}

namespace {

class SceneFacts : public SceneTest {
protected:
    // Waits for the worker's facts and has the scene take them, as the
    // shell's polling does; null after ten seconds.
    const NMeshFacts* factsShown() {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // The deadline keeps a stuck worker from hanging the test run.
        while (scene().isComputingMeshFacts() && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        scene().refreshMeshFacts();
        return scene().meshFacts();
    }
};

} // namespace

TEST_F(SceneFacts, EachMeshShownGetsItsOwnFactsFromTheWorker) {
    ASSERT_EQ(open(cubeTriangles()), NStatusOk);
    EXPECT_FALSE(scene().isComputingMeshFacts());
    EXPECT_FALSE(scene().refreshMeshFacts());
    EXPECT_EQ(scene().meshFacts(), nullptr) << "not wanted yet";
    // Facts are asked for after the mesh was opened, so the request itself must start the work on
    // the mesh already shown.
    scene().setMeshFactsWanted(true);
    const NMeshFacts* cube = factsShown();
    ASSERT_NE(cube, nullptr);
    EXPECT_EQ(cube->faces, 12);
    EXPECT_FALSE(scene().refreshMeshFacts()) << "taken once only";

    // Meshes handed over one after another, while workers may still run: the
    // facts shown are always those of the last.
    const std::string other = m_oDir.file("open.stl");
    writeFile(other, binaryStl(cubeWithoutOneFacet()));
    // Even turns load the whole cube and odd ones the open cube, so the last, i = 4, is whole.
    // Facts left over from turn 3 would show as 11 faces and 3 boundary edges.
    for (int i = 0; i < 5; ++i) {
        Nemra loaded;
        const int status =
            loadMesh(loaded, i % 2 ? other.c_str() : m_oDir.file("mesh0.stl").c_str());
        ASSERT_EQ(scene().openLoadedMesh(loaded, status), NStatusOk);
    }
    const NMeshFacts* last = factsShown();
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->faces, 12);
    EXPECT_EQ(last->boundaryEdges, 0);
    // The facts are still wanted from above, so opening a mesh is enough to set the worker going.
    ASSERT_EQ(open(cubeWithoutOneFacet()), NStatusOk);
    ASSERT_NE(factsShown(), nullptr);
    EXPECT_EQ(scene().meshFacts()->boundaryEdges, 3);
    EXPECT_EQ(scene().meshProblems()->boundaryEdges.size(), 18u);

    // A failed load shows no facts.
    writeFile(m_oDir.file("bad.stl"), "solid x\n facet normal 0 0 0\n");
    // The open cube's facts were on show until here; they must not remain beside a mesh that
    // failed to load.
    EXPECT_NE(scene().openMesh(m_oDir.file("bad.stl").c_str()), NStatusOk);
    EXPECT_EQ(scene().meshFacts(), nullptr);
}

namespace {

// Pixels are four bytes each, with the fourth ignored. Only exact colours count, so a blended or
// shaded pixel is left out; an empty buffer gives 0.
int countRgb(const std::vector<unsigned char>& pixels, int r, int g, int b) {
    int n = 0;
    for (size_t i = 0; i + 3 < pixels.size(); i += 4)
        n += pixels[i] == r && pixels[i + 1] == g && pixels[i + 2] == b;
    return n;
}

} // namespace

TEST_F(SceneFacts, ProblemsAreDrawnOverTheMeshOnlyWhileShown) {
    std::vector<Triangle> open = cubeTriangles();
    // Without the back side: its rim is a boundary.
    open.erase(open.begin(), open.begin() + 2);
    // The local vector named open hides the fixture's method, so the call names its class.
    ASSERT_EQ(SceneTest::open(open), NStatusOk);
    frame();
    const int orange = litPixels();
    ASSERT_GT(orange, 1000);
    scene().setShowProblems(true);
    frame();
    EXPECT_EQ(countRgb(m_oPixels, 0, 255, 255), 0) << "no facts yet";
    scene().setMeshFactsWanted(true);
    ASSERT_NE(factsShown(), nullptr);
    // Taking the facts must itself ask for a redraw, or the problems would appear only when
    // something else caused one.
    EXPECT_TRUE(scene().needsDisplay()) << "the problems came";
    frame();
    // The rim of the hole at the back, seen through the front face.
    const int rim = countRgb(m_oPixels, 0, 255, 255);
    EXPECT_GT(rim, 100);
    EXPECT_EQ(countRgb(m_oPixels, 255, 0, 255), 0);
    // Two points on the front face must match: the lines drawn over the mesh leave its surface
    // evenly coloured. The colour is kept to compare once the problems are hidden.
    EXPECT_EQ(pixel(kWidth / 2, kHeight / 2), pixel(kWidth / 2 + 5, kHeight / 2 + 5));
    const std::array<int, 4> face = pixel(kWidth / 2, kHeight / 2);
    EXPECT_GT(face[0], 150) << "still orange";
    EXPECT_EQ(face[2], 0);

    scene().setShowProblems(false);
    EXPECT_TRUE(scene().needsDisplay());
    frame();
    EXPECT_EQ(countRgb(m_oPixels, 0, 255, 255), 0);
    EXPECT_EQ(pixel(kWidth / 2, kHeight / 2), face) << "the object's colour is its own again";

    // Non-manifold edges in magenta, in every mode.
    scene().setShowProblems(true);
    ASSERT_EQ(SceneTest::open(joined(cubeTriangles(), moved(cubeTriangles(), 2, 2, 0))), NStatusOk);
    // The lines are drawn from the facts, so the frames below must wait for those of the new mesh.
    ASSERT_NE(factsShown(), nullptr);
    // Turned, so that the shared edge is not seen end on.
    scene().move(30, 30);
    // Box and Points are included because the problem edges must show even where the mode draws no
    // surface.
    for (int mode : {Box, Points, Wire, Flat, Smooth}) {
        ASSERT_EQ(scene().renderMeshMode(mode), NStatusOk);
        frame();
        EXPECT_GT(countRgb(m_oPixels, 255, 0, 255), 0) << mode;
    }
}
