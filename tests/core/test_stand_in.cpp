// The stand-in drawn while the view moves: only in a scene that wants it,
// only while moving, in every mode that draws faces; the still picture after
// it is the full picture, pixel for pixel.
#include <GL/gl.h>

#include <algorithm>
#include <iterator>

#include "base/NStatus.h"
#include "formats/NMeshLoad.h"
#include "NScenePicture.h"
#include "scene/NRenderMode.h"
#include "scene/NStandInMesh.h"
#include "test_scene_fixture.h"

namespace {

class StandInTest : public SceneTest {
protected:
    // A sphere of 39,800 faces, and a stand-in asked for at any cost of the
    // full draw: the smallest one.
    void openSphere(bool wanted = true) {
        scene().standIn().setWanted(wanted);
        scene().standIn().setFrameBudget(0.0);
        ASSERT_EQ(open(sphereTriangles(200, 100)), NStatusOk);
    }

    // The first full draw, timed, starts the worker; this waits for it.
    void makeStandIn() {
        frame();
        scene().standIn().waitUntilMade();
        ASSERT_TRUE(scene().standIn().isReady());
    }

    int differingPixels(const std::vector<unsigned char>& other) const {
        int n = 0;
        for (size_t i = 0; i + 3 < m_oPixels.size(); i += 4)
            n += !std::equal(&m_oPixels[i], &m_oPixels[i] + 4, &other[i]);
        return n;
    }
};

TEST_F(StandInTest, DrawnOnlyWhileMovingAndTheStillPictureAfterItIsTheFullOne) {
    const struct {
        const char* name;
        int mode;
        bool edges;
    } cases[] = {{"Points", Points, false},       {"Wire", Wire, false},
                 {"Flat", Flat, false},           {"Smooth", Smooth, false},
                 {"Flat with edges", Flat, true}, {"Smooth with edges", Smooth, true}};
    openSphere();
    makeStandIn();
    const size_t faces = scene().standIn().faceCount();
    EXPECT_GT(faces, 0u);
    EXPECT_LE(faces, NStandIn::kFewestFaces);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(scene().renderMeshMode(c.mode), NStatusOk);
        ASSERT_EQ(scene().setShowEdges(c.edges), NStatusOk);
        scene().move(25, 35);
        frame();
        EXPECT_FALSE(scene().drewStandIn());
        const std::vector<unsigned char> full = m_oPixels;

        scene().setViewMoving(true);
        scene().move(0, 0);
        frame();
        EXPECT_TRUE(scene().drewStandIn());
        EXPECT_GT(litPixels(), 0);
        EXPECT_GT(differingPixels(full), 0);

        // Stopping asks for the full picture at once.
        scene().setViewMoving(false);
        EXPECT_TRUE(scene().needsDisplay());
        frame();
        EXPECT_FALSE(scene().drewStandIn());
        EXPECT_EQ(differingPixels(full), 0);
    }
    // Box draws itself whole: nothing to stand in for, and nothing asked for
    // when it stops.
    ASSERT_EQ(scene().renderMeshMode(Box), NStatusOk);
    scene().setViewMoving(true);
    scene().move(1, 0);
    frame();
    EXPECT_FALSE(scene().drewStandIn());
    scene().setViewMoving(false);
    EXPECT_FALSE(scene().needsDisplay());
}

TEST_F(StandInTest, ASavedPictureIsTheFullOneWhileTheViewMoves) {
    openSphere();
    makeStandIn();
    NScenePicture still, moving;
    std::string why;
    ASSERT_TRUE(drawScenePicture(scene(), kWidth, kHeight, false, still, why)) << why;
    scene().setViewMoving(true);
    scene().move(0, 0);
    frame();
    ASSERT_TRUE(scene().drewStandIn());
    ASSERT_TRUE(drawScenePicture(scene(), kWidth, kHeight, false, moving, why)) << why;
    EXPECT_TRUE(moving.rgba == still.rgba);
    // The view moves on, with its stand-in.
    EXPECT_TRUE(scene().isViewMoving());
    frame();
    EXPECT_TRUE(scene().drewStandIn());
}

TEST_F(StandInTest, ASceneThatDoesNotWantOneNeverDrawsOne) {
    // nemra-cli's and the thumbnailer's scene: moving or not, the full mesh.
    openSphere(false);
    frame();
    EXPECT_FALSE(scene().standIn().isMaking());
    EXPECT_FALSE(scene().standIn().isReady());
    const std::vector<unsigned char> full = m_oPixels;
    scene().setViewMoving(true);
    scene().move(0, 0);
    frame();
    EXPECT_FALSE(scene().drewStandIn());
    EXPECT_EQ(differingPixels(full), 0);
}

TEST_F(StandInTest, AMeshDrawnWithinTheBudgetGetsNone) {
    openSphere();
    scene().standIn().setFrameBudget(1e9);
    frame();
    EXPECT_FALSE(scene().standIn().isMaking());
    EXPECT_FALSE(scene().standIn().isReady());
}

TEST_F(StandInTest, ANewMeshForgetsTheStandInOfTheLast) {
    openSphere();
    makeStandIn();
    // Opened while the worker still reads the sphere, then once it is made.
    for (const bool waited : {false, true}) {
        SCOPED_TRACE(waited ? "made" : "making");
        ASSERT_EQ(open(sphereTriangles(200, 100)), NStatusOk);
        frame();
        if (waited)
            scene().standIn().waitUntilMade();
        ASSERT_EQ(open(boxTriangles(1.0f, 2.0f, 0.5f)), NStatusOk);
        scene().setViewMoving(true);
        frame();
        EXPECT_FALSE(scene().drewStandIn());
        EXPECT_FALSE(scene().standIn().isReady());
        scene().setViewMoving(false);
    }
}

TEST(StandInMesh, KeepsAtMostTheTargetOfTheMeshsOwnVerticesWithUnitNormals) {
    TempDir dir;
    const std::string path = dir.file("sphere.stl");
    writeFile(path, binaryStl(sphereTriangles(200, 100)));
    Nemra mesh;
    ASSERT_EQ(loadMesh(mesh, path.c_str()), NStatusOk);
    NStandInSource source;
    ASSERT_TRUE(copyStandInSource(mesh, source));
    EXPECT_EQ(source.indices.size(), 3 * size_t(mesh.fn));
    const NStandInMesh standIn = simplifyForStandIn(source, 1000);
    ASSERT_GT(standIn.faceCount(), 0u);
    EXPECT_LE(standIn.faceCount(), 1000u);
    for (const std::uint32_t v : standIn.indices)
        ASSERT_LT(v, standIn.vertexCount());
    for (size_t v = 0; v < standIn.vertexCount(); ++v) {
        const vcg::Point3f p(&standIn.positions[3 * v]);
        const vcg::Point3f n(&standIn.normals[3 * v]);
        EXPECT_NEAR(p.Norm(), 1.0f, 1e-5f);
        EXPECT_NEAR(n.Norm(), 1.0f, 1e-5f);
        // Wound as the sphere is: outwards.
        EXPECT_GT(n * p, 0.5f);
    }
}

} // namespace

TEST_F(StandInTest, TheFullDrawIsTimedInEachModeItIsDrawnInUntilANewMesh) {
    // The shell waits for the view to settle by what the full draw costs in
    // the mode shown: each mode's first full draw is timed, Box's never.
    const int modes[] = {Points, Wire, Flat, Smooth, Box};
    auto timed = [&](int mode) { return scene().standIn().fullDrawSeconds(mode) >= 0; };
    openSphere();
    for (const int mode : modes)
        EXPECT_FALSE(timed(mode)) << renderModeName(mode);
    // Each in turn: the modes not drawn yet are still untimed.
    const size_t count = std::size(modes);
    for (size_t i = 0; i < count; ++i) {
        SCOPED_TRACE(renderModeName(modes[i]));
        ASSERT_EQ(scene().renderMeshMode(modes[i]), NStatusOk);
        frame();
        EXPECT_EQ(timed(modes[i]), modes[i] != Box);
        for (size_t later = i + 1; later < count; ++later)
            EXPECT_FALSE(timed(modes[later])) << renderModeName(modes[later]);
    }
    ASSERT_EQ(open(sphereTriangles(200, 100)), NStatusOk);
    for (const int mode : modes)
        EXPECT_FALSE(timed(mode)) << renderModeName(mode);

    // nemra-cli's scene times nothing.
    openSphere(false);
    frame();
    EXPECT_FALSE(timed(Flat));
}
