// The scene: its OpenGL state, what each operation does to the object and
// the camera, and the pictures it draws of the cube in each render mode.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cmath>
#include <vector>

#include "base/NStatus.h"
#include "scene/NRenderMode.h"
#include "test_scene_fixture.h"

namespace {

bool isBlack(const std::array<int, 4>& p) {
    return p[0] == 0 && p[1] == 0 && p[2] == 0;
}

} // namespace

TEST_F(SceneTest, ConstructionSetsTheGlobalStateAndTheDefaults) {
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    EXPECT_TRUE(glIsEnabled(GL_LIGHT0));
    EXPECT_TRUE(glIsEnabled(GL_COLOR_MATERIAL));
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
    GLfloat clear[4];
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    EXPECT_EQ(clear[0], 0.0f);
    EXPECT_EQ(clear[1], 0.0f);
    EXPECT_EQ(clear[2], 0.0f);
    EXPECT_EQ(clear[3], 1.0f);
    GLint depthFunc = 0;
    glGetIntegerv(GL_DEPTH_FUNC, &depthFunc);
    EXPECT_EQ(depthFunc, GL_LESS);

    EXPECT_EQ(scene().m_eDefaultRenderMode, Flat);
    EXPECT_EQ(scene().m_fScale, 0.0f);
    EXPECT_EQ(scene().m_oObject.m_eRenderMode, None);
    EXPECT_EQ(scene().m_oObject.m_oMesh.fn, 0);
    EXPECT_EQ(scene().m_oCamera.m_fNearDist, 1.0f);
    EXPECT_EQ(scene().m_oCamera.m_fFarDist, 1000.0f);

    // Nothing is drawn before a mesh is opened.
    frame();
    EXPECT_EQ(litPixels(), 0);
}

TEST_F(SceneTest, OpeningTheCubeSetsScaleColourAndPose) {
    ASSERT_EQ(open(cubeTriangles()), NStatusOk);
    EXPECT_EQ(scene().m_fScale, 2.0f);
    EXPECT_EQ(scene().m_oObject.m_eRenderMode, Flat);
    EXPECT_EQ(scene().m_oObject.m_oColor[0], 1.0f);
    EXPECT_EQ(scene().m_oObject.m_oColor[1], 0.5f);
    EXPECT_EQ(scene().m_oObject.m_oColor[2], 0.0f);
    // The front face, 2 wide at 1 in front of the middle, fills 80 % of the
    // 45-degree view: 1 + 1 / (0.8 tan 22.5) from the middle. The planes
    // lie half-way to the front face and a quarter beyond the back one.
    const float distance = 1 + 1 / (0.8f * std::tan(22.5f * 3.14159265f / 180));
    EXPECT_FLOAT_EQ(scene().m_oCamera.m_oEye[2], distance);
    EXPECT_EQ(scene().m_oCamera.m_oEye[0], 0.0f);
    EXPECT_EQ(scene().m_oCamera.m_oEye[1], 0.0f);
    EXPECT_EQ(scene().m_oCamera.m_oCenter, vcg::Point3f(0, 0, 0));
    EXPECT_EQ(scene().m_oCamera.m_oUp, vcg::Point3f(0, 1, 0));
    EXPECT_FLOAT_EQ(scene().m_oCamera.m_fNearDist, (distance - 1) / 2);
    EXPECT_FLOAT_EQ(scene().m_oCamera.m_fFarDist, (distance + 1) * 1.25f);

    frame();
    GLfloat m[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(m[i], i == 14 ? -distance : (i % 5 == 0 ? 1.0f : 0.0f)) << "element " << i;
}

TEST_F(SceneTest, ZoomAndTurnArithmetic) {
    ASSERT_EQ(open(cubeTriangles()), NStatusOk);
    scene().zoom(10);
    EXPECT_FLOAT_EQ(scene().m_oObject.m_oPos[2], 0.08f);
    scene().zoom(-25);
    EXPECT_FLOAT_EQ(scene().m_oObject.m_oPos[2], 0.08f - 0.2f);
    EXPECT_EQ(scene().m_oObject.m_oPos[0], 0.0f);
    EXPECT_EQ(scene().m_oObject.m_oPos[1], 0.0f);

    scene().move(30, -12.5f);
    scene().move(400, 1);
    EXPECT_EQ(scene().m_oObject.m_oRot, vcg::Point3f(430, -11.5f, 0));
}

TEST_F(SceneTest, ZoomBringsTheCubeCloserAndTurnShowsTwoSides) {
    ASSERT_EQ(open(cubeTriangles()), NStatusOk);
    frame();
    const int atStart = litPixels();
    scene().zoom(250); // one scale, 2 units, nearer
    frame();
    const int nearer = litPixels();
    scene().zoom(-500);
    frame();
    EXPECT_GT(nearer, atStart * 1.5);
    EXPECT_LT(litPixels(), atStart * 0.8);

    scene().zoom(250);
    scene().move(0, 45);
    // The headlight alone, as OpenGL's light 0 is: two faces at 45 degrees
    // to it, each diffuse cos 45 plus the global ambient 0.2 of the object's
    // orange.
    scene().setHeadlightOnly(true);
    frame();
    for (int x : {80, 120}) {
        const auto p = pixel(x, 100);
        EXPECT_NEAR(p[0], 231, 3) << "x " << x;
        EXPECT_NEAR(p[1], 116, 3) << "x " << x;
        EXPECT_EQ(p[2], 0) << "x " << x;
    }
}

TEST_F(SceneTest, CubePicturesInEachMode) {
    ASSERT_EQ(open(cubeTriangles()), NStatusOk);

    // Flat: the front face, lit head-on, fills the middle of the picture.
    frame();
    EXPECT_EQ(pixel(100, 100), (std::array<int, 4>{255, 153, 0, 255}));
    EXPECT_EQ(pixel(140, 60), (std::array<int, 4>{255, 153, 0, 255}));
    EXPECT_TRUE(isBlack(pixel(190, 100)));
    const int flat = litPixels();
    EXPECT_NEAR(flat, 160 * 160, 900);

    // The unlit modes draw the bare object colour, and only lines or dots
    // (points of OpenGL's size, one pixel).
    scene().setPointSize(1);
    const std::array<int, 4> unlit{255, 128, 0, 255};
    struct Case {
        int mode;
        int minLit, maxLit;
    };
    for (const Case& c : {Case{Box, 500, 1500}, Case{Wire, 700, 2000}, Case{Points, 8, 8}}) {
        ASSERT_EQ(scene().renderMeshMode(c.mode), NStatusOk);
        frame();
        const int lit = litPixels();
        EXPECT_GE(lit, c.minLit) << "mode " << c.mode;
        EXPECT_LE(lit, c.maxLit) << "mode " << c.mode;
        for (size_t i = 0; i < m_oPixels.size(); i += 4)
            if (m_oPixels[i] || m_oPixels[i + 1] || m_oPixels[i + 2]) {
                ASSERT_EQ((std::array<int, 4>{m_oPixels[i], m_oPixels[i + 1], m_oPixels[i + 2],
                                              m_oPixels[i + 3]}),
                          unlit)
                    << "mode " << c.mode;
            }
        // Inside the front face, off its diagonal: not filled.
        EXPECT_TRUE(isBlack(pixel(130, 80))) << "mode " << c.mode;
        EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    }
    // Box has no face diagonals; Wire has the front one through the middle.
    ASSERT_EQ(scene().renderMeshMode(Box), NStatusOk);
    frame();
    EXPECT_TRUE(isBlack(pixel(100, 100)));
    ASSERT_EQ(scene().renderMeshMode(Wire), NStatusOk);
    frame();
    EXPECT_FALSE(isBlack(pixel(100, 100)) && isBlack(pixel(99, 99)) && isBlack(pixel(101, 101)));

    ASSERT_EQ(scene().renderMeshMode(None), NStatusOk);
    frame();
    EXPECT_EQ(litPixels(), 0);
}

TEST_F(SceneTest, SmoothShadingDiffersFromFlatOnASphere) {
    ASSERT_EQ(open(sphereTriangles(24, 16)), NStatusOk);
    frame();
    const std::vector<unsigned char> flat = m_oPixels;
    const int flatLit = litPixels();
    ASSERT_EQ(scene().renderMeshMode(Smooth), NStatusOk);
    frame();
    // The same outline...
    EXPECT_NEAR(litPixels(), flatLit, flatLit / 100);
    // ...but shaded across the facets instead of one shade per facet.
    int differing = 0;
    for (size_t i = 0; i < flat.size(); i += 4)
        if (std::abs(int(flat[i + 1]) - int(m_oPixels[i + 1])) > 2)
            ++differing;
    EXPECT_GT(differing, flatLit / 4);
}

TEST_F(SceneTest, FrameDrawsFromTheArraysNotFromTheMesh) {
    ASSERT_EQ(open(cubeTriangles()), NStatusOk);
    frame();
    const std::vector<unsigned char> before = m_oPixels;
    // Spoil every vertex: a frame that walked the mesh would show it.
    for (NVertex& v : scene().m_oObject.m_oMesh.vert)
        v.P() = vcg::Point3f(0.5f, 0.5f, 0.5f);
    frame();
    EXPECT_EQ(m_oPixels, before);
}

TEST_F(SceneTest, RenderModeHoldsForTheCurrentMeshOnly) {
    ASSERT_EQ(open(cubeTriangles()), NStatusOk);
    for (int mode : {int(Box), int(Points), int(Wire), int(Smooth), int(None), 42}) {
        ASSERT_EQ(scene().renderMeshMode(mode), NStatusOk);
        EXPECT_EQ(scene().m_oObject.m_eRenderMode, mode);
        EXPECT_EQ(scene().m_eDefaultRenderMode, Flat);
    }
    ASSERT_EQ(scene().renderMeshMode(Wire), NStatusOk);
    ASSERT_EQ(open(sphereTriangles(8, 6)), NStatusOk);
    EXPECT_EQ(scene().m_oObject.m_eRenderMode, Flat);
    EXPECT_NE(scene().m_oObject.m_fNormals, nullptr);
}

TEST_F(SceneTest, TurnAndZoomCarryOverToTheNextMesh) {
    ASSERT_EQ(open(cubeTriangles()), NStatusOk);
    scene().move(30, 40);
    scene().zoom(10);
    ASSERT_EQ(open(cubeTriangles(3.0f)), NStatusOk);
    EXPECT_EQ(scene().m_oObject.m_oRot, vcg::Point3f(30, 40, 0));
    // The zoom offset keeps its share of the framing distance, three times
    // as long for a cube three times as large.
    EXPECT_FLOAT_EQ(scene().m_oObject.m_oPos[2], 3 * 0.08f);
    // The zoom step follows the new mesh's size.
    EXPECT_EQ(scene().m_fScale, 6.0f);
    scene().zoom(10);
    EXPECT_FLOAT_EQ(scene().m_oObject.m_oPos[2], 3 * 0.08f + 0.24f);
}

TEST_F(SceneTest, OpenAndSaveHandTheirResultsBack) {
    EXPECT_EQ(scene().openMesh(m_oDir.file("missing.stl").c_str()), NStatusNoSuchFile);
    EXPECT_EQ(scene().openMesh(m_oDir.file("mesh.dae").c_str()), NStatusNotMeshPath);
    writeFile(m_oDir.file("empty.stl"), "");
    EXPECT_EQ(scene().openMesh(m_oDir.file("empty.stl").c_str()), NStatusEmptyFile);

    ASSERT_EQ(open(cubeTriangles()), NStatusOk);
    const std::string saved = m_oDir.file("saved.stl");
    EXPECT_EQ(scene().saveMeshToPath(saved.c_str()), NStatusOk);
    EXPECT_EQ(readFile(saved).rfind("solid", 0), 0u);
    EXPECT_EQ(scene().saveMeshToPath(m_oDir.file("no/such/folder/x.obj").c_str()), NStatusNoFolder);
    EXPECT_EQ(scene().saveMeshToPath(m_oDir.file("saved.dae").c_str()), NStatusNotMeshPath);

    // The saved file opens again as the same cube.
    ASSERT_EQ(scene().openMesh(saved.c_str()), NStatusOk);
    EXPECT_EQ(scene().m_oObject.m_oMesh.vn, 8);
    EXPECT_EQ(scene().m_oObject.m_oMesh.fn, 12);
}

TEST_F(SceneTest, APointCloudOpensInPointsAndDrawsItsVertices) {
    // A grid of 10 x 10 vertices and no faces, a unit apart.
    std::string ply = "ply\nformat ascii 1.0\nelement vertex 100\nproperty float x\n"
                      "property float y\nproperty float z\nend_header\n";
    for (int i = 0; i < 100; ++i)
        ply += std::to_string(i % 10) + " " + std::to_string(i / 10) + " 0\n";
    writeFile(m_oDir.file("cloud.ply"), ply);
    ASSERT_EQ(scene().openMesh(m_oDir.file("cloud.ply").c_str()), NStatusOk);
    // Points of one pixel each.
    scene().setPointSize(1);
    EXPECT_EQ(scene().m_oObject.m_eRenderMode, Points);
    EXPECT_EQ(scene().m_oObject.m_nPoints, 100u);
    frame();
    const int lit = litPixels();
    EXPECT_GE(lit, 100);
    EXPECT_LT(lit, 1000); // points, not a filled square

    // Wire and Flat have no face to draw; Points again draws the vertices.
    ASSERT_EQ(scene().renderMeshMode(Flat), NStatusOk);
    frame();
    EXPECT_EQ(litPixels(), 0);
    ASSERT_EQ(scene().renderMeshMode(Points), NStatusOk);
    frame();
    EXPECT_EQ(litPixels(), lit);

    // A mesh with faces opens in Flat again, and Points draws its corners.
    ASSERT_EQ(open(cubeTriangles()), NStatusOk);
    EXPECT_EQ(scene().m_oObject.m_eRenderMode, Flat);
    ASSERT_EQ(scene().renderMeshMode(Points), NStatusOk);
    EXPECT_EQ(scene().m_oObject.m_nPoints, 36u);
}

TEST_F(SceneTest, FailedArraysAreReportedAndDrawNothing) {
    ASSERT_EQ(open(cubeTriangles()), NStatusOk);
    // A live-face count no machine could hold arrays for.
    scene().m_oObject.m_oMesh.fn = 2000000000;
    // Edges without memory are said, and left out.
    EXPECT_EQ(scene().setShowEdges(true), NStatusOutOfMemory);
    EXPECT_EQ(scene().m_oObject.m_fEdgeVertexes, nullptr);
    EXPECT_EQ(scene().m_oObject.m_eRenderMode, Flat);
    EXPECT_EQ(scene().renderMeshMode(Wire), NStatusOutOfMemory);
    EXPECT_EQ(scene().m_oObject.m_eRenderMode, None);
    frame();
    EXPECT_EQ(litPixels(), 0);
}

TEST_F(SceneTest, CanOpenMeshTypeTakesStlObjPlyOffAnd3mfInAnyCase) {
    struct Case {
        const char* type;
        bool expected;
    };
    const Case cases[] = {
        {"stl", true},   {"STL", true},   {"Stl", true},   {"obj", true},     {"OBJ", true},
        {"oBj", true},   {".stl", false}, {"stla", false}, {"ply", true},     {"PlY", true},
        {"off", true},   {"OFF", true},   {"dae", false},  {"", false},       {"st", false},
        {"STL ", false}, {"objx", false}, {"s\0l", false}, {"\xe9tl", false}, {nullptr, false},
        {"3mf", true},   {"3MF", true},   {"3mfx", false}, {"plys", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(scene().canOpenMeshType(c.type), c.expected) << (c.type ? c.type : "(null)");
}

TEST_F(SceneTest, AnEmptyMeshDrawsNothingInAnyMode) {
    // After the cube, whose framing an empty mesh keeps, a binary STL
    // without facets: a header and a count of 0.
    ASSERT_EQ(open(cubeTriangles()), NStatusOk);
    writeFile(m_oDir.file("none.stl"), binaryStl({}));
    scene().openMesh(m_oDir.file("none.stl").c_str());
    ASSERT_EQ(scene().faceCount(), 0);
    for (int mode : {Box, Points, Wire, Flat, Smooth}) {
        ASSERT_EQ(scene().renderMeshMode(mode), NStatusOk);
        frame();
        EXPECT_EQ(litPixels(), 0) << "mode " << mode;
    }
}
