// The drawing arrays of each render mode, and what draw() puts on an
// offscreen OpenGL context.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cmath>
#include <vector>

#include "base/NStatus.h"
#include "GLFixture.h"
#include "scene/NObject.h"
#include "TestFiles.h"

namespace {

const Triangle kTriangle{{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}};

// Loads triangles into an object through a binary STL file.
[[nodiscard]] testing::AssertionResult loadTriangles(NObject& object,
                                                     const std::vector<Triangle>& triangles) {
    TempDir dir;
    const std::string path = dir.file("mesh.stl");
    writeFile(path, binaryStl(triangles));
    if (const int status = object.load(path.c_str()); status != NStatusOk)
        return testing::AssertionFailure() << "the load gave status " << status;
    return testing::AssertionSuccess();
}

std::vector<float> floats(const float* p, size_t n) {
    return std::vector<float>(p, p + n);
}

} // namespace

TEST(RenderObject, StartsWithNoArraysAndModeNone) {
    NObject object;
    EXPECT_EQ(object.m_eRenderMode, None);
    EXPECT_EQ(object.m_fVertexes, nullptr);
    EXPECT_EQ(object.m_fNormals, nullptr);
    EXPECT_EQ(object.m_oMesh.fn, 0);
}

TEST(RenderObject, SingleTriangleArraysInEveryMode) {
    NObject object;
    ASSERT_TRUE(loadTriangles(object, {kTriangle}));
    const std::vector<float> corners = {0, 0, 0, 1, 0, 0, 0, 1, 0};

    ASSERT_EQ(object.setRenderMode(Points), NStatusOk);
    EXPECT_EQ(floats(object.m_fVertexes.get(), 9), corners);
    EXPECT_EQ(object.m_fNormals, nullptr);

    ASSERT_EQ(object.setRenderMode(Wire), NStatusOk);
    const std::vector<float> edges = {0, 0, 0, 1, 0, 0, 1, 0, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0};
    EXPECT_EQ(floats(object.m_fVertexes.get(), 18), edges);
    EXPECT_EQ(object.m_fNormals, nullptr);

    for (int mode : {Flat, Smooth}) {
        ASSERT_EQ(object.setRenderMode(mode), NStatusOk);
        EXPECT_EQ(floats(object.m_fVertexes.get(), 9), corners);
        // A lone triangle: every vertex normal equals the face normal (0, 0, 1).
        EXPECT_EQ(floats(object.m_fNormals.get(), 9),
                  (std::vector<float>{0, 0, 1, 0, 0, 1, 0, 0, 1}));
    }

    ASSERT_EQ(object.setRenderMode(None), NStatusOk);
    EXPECT_EQ(object.m_fVertexes, nullptr);
    EXPECT_EQ(object.m_fNormals, nullptr);
}

TEST(RenderObject, BoxEdgesFollowTheBoundingBox) {
    NObject object;
    ASSERT_TRUE(loadTriangles(object, {Triangle{{{-1, -2, -3}, {4, 5, 6}, {0, 5, 0}}}}));
    ASSERT_EQ(object.setRenderMode(Box), NStatusOk);
    const float x0 = -1, y0 = -2, z0 = -3, x1 = 4, y1 = 5, z1 = 6;
    // clang-format off
    const std::vector<float> expected = {
        x0, y0, z0, x1, y0, z0,   x1, y0, z0, x1, y1, z0,
        x1, y1, z0, x0, y1, z0,   x0, y1, z0, x0, y0, z0,
        x0, y0, z0, x0, y0, z1,   x0, y0, z1, x1, y0, z1,
        x1, y0, z1, x1, y1, z1,   x1, y1, z1, x0, y1, z1,
        x0, y1, z1, x0, y0, z1,   x1, y0, z0, x1, y0, z1,
        x1, y1, z0, x1, y1, z1,   x0, y1, z0, x0, y1, z1,
    };
    // clang-format on
    EXPECT_EQ(floats(object.m_fVertexes.get(), 72), expected);
    EXPECT_EQ(object.m_fNormals, nullptr);
}

// The library's empty box, (1, 1, 1) to (-1, -1, -1), is no place of an
// empty mesh: Box has nothing to draw, as every other mode.
TEST(RenderObject, EmptyMeshHasNoArraysInAnyMode) {
    NObject object;
    for (int mode : {Box, Points, Wire, Flat, Smooth}) {
        ASSERT_EQ(object.setRenderMode(mode), NStatusOk) << "mode " << mode;
        EXPECT_EQ(object.m_eRenderMode, mode);
        if (mode == Box) {
            EXPECT_EQ(object.m_fVertexes, nullptr);
        }
        EXPECT_EQ(object.m_nPoints, 0u) << "mode " << mode;
    }
}

TEST(RenderObject, DeletedFacesAreSkipped) {
    NObject object;
    // The middle facet has two equal corners: it is dropped at load.
    ASSERT_TRUE(loadTriangles(object, {kTriangle, Triangle{{{5, 5, 5}, {5, 5, 5}, {6, 5, 5}}},
                                       Triangle{{{0, 0, 1}, {1, 0, 1}, {0, 1, 1}}}}));
    ASSERT_EQ(object.m_oMesh.face.size(), 3u);
    ASSERT_EQ(object.m_oMesh.fn, 2);
    ASSERT_EQ(object.setRenderMode(Points), NStatusOk);
    const std::vector<float> expected = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 0, 1, 0, 1, 1};
    EXPECT_EQ(floats(object.m_fVertexes.get(), 18), expected);
}

TEST(RenderObject, CubeSmoothNormalsPointOutOfTheCorners) {
    NObject object;
    ASSERT_TRUE(loadTriangles(object, cubeTriangles()));
    ASSERT_EQ(object.setRenderMode(Smooth), NStatusOk);
    for (int i = 0; i < 36; ++i) {
        const float* v = &object.m_fVertexes[3 * i];
        const float* n = &object.m_fNormals[3 * i];
        EXPECT_NEAR(std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]), 1.0f, 1e-5);
        for (int c = 0; c < 3; ++c)
            EXPECT_GT(v[c] * n[c], 0.0f) << "corner " << i;
    }
    ASSERT_EQ(object.setRenderMode(Flat), NStatusOk);
    for (int i = 0; i < 36; ++i) {
        const float* n = &object.m_fNormals[3 * i];
        EXPECT_EQ(std::fabs(n[0]) + std::fabs(n[1]) + std::fabs(n[2]), 1.0f) << "corner " << i;
    }
}

TEST(RenderObject, FailedAllocationLeavesModeNoneAndNoArrays) {
    NObject object;
    ASSERT_TRUE(loadTriangles(object, {kTriangle}));
    ASSERT_EQ(object.setRenderMode(Flat), NStatusOk);
    // A live-face count no machine could hold arrays for; the face container
    // is short, so only the allocation is put to the test.
    object.m_oMesh.fn = 2000000000;
    EXPECT_EQ(object.setRenderMode(Wire), NStatusOutOfMemory);
    EXPECT_EQ(object.m_eRenderMode, None);
    EXPECT_EQ(object.m_fVertexes, nullptr);
    EXPECT_EQ(object.m_fNormals, nullptr);
}

// ---- drawing on the offscreen context ----

class RenderObjectDraw : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_LIGHTING);
        glEnable(GL_LIGHT0);
        glEnable(GL_COLOR_MATERIAL);
        glMatrixMode(GL_PROJECTION);
        glOrtho(-2, 2, -2, 2, -10, 10);
        glMatrixMode(GL_MODELVIEW);
        ASSERT_TRUE(loadTriangles(m_oObject, cubeTriangles()));
    }

    void drawIn(int mode) {
        ASSERT_EQ(m_oObject.setRenderMode(mode), NStatusOk);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        m_oObject.draw();
        ASSERT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        readBack();
    }

    NObject m_oObject;
};

TEST_F(RenderObjectDraw, FlatFillsTheCubeFaceLitInTheObjectColour) {
    ASSERT_NO_FATAL_FAILURE(drawIn(Flat));
    // The cube spans -1..1 of the -2..2 view: the middle half of the picture.
    const auto centre = pixel(100, 100);
    // The front face, lit head-on: orange (1, 0.5, 0) times the global ambient
    // 0.2 plus the full diffuse light, red saturated.
    EXPECT_EQ(centre[0], 255);
    EXPECT_NEAR(centre[1], 153, 2);
    EXPECT_EQ(centre[2], 0);
    EXPECT_EQ(pixel(10, 10)[0], 0);
    EXPECT_NEAR(litPixels(), 100 * 100, 400);
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
}

TEST_F(RenderObjectDraw, UnlitModesDrawOnlyLinesOrDotsAndLeaveLightingOn) {
    for (int mode : {Box, Wire, Points}) {
        glDisable(GL_LIGHTING);
        ASSERT_NO_FATAL_FAILURE(drawIn(mode));
        EXPECT_TRUE(glIsEnabled(GL_LIGHTING)) << "mode " << mode;
        // Unlit: the pure object colour on every drawn pixel.
        const int lit = litPixels();
        EXPECT_GT(lit, 0) << "mode " << mode;
        EXPECT_LT(lit, 2000) << "mode " << mode;
        // The inside of the front face is not filled (the face diagonals run
        // along x = y).
        EXPECT_EQ(pixel(120, 80)[0], 0) << "mode " << mode;
    }
    // Points: only the 8 corners, each a single pixel (some share a pixel).
    ASSERT_NO_FATAL_FAILURE(drawIn(Points));
    EXPECT_LE(litPixels(), 8);
}

TEST_F(RenderObjectDraw, DrawsAlphaOneWhateverTheColourSays) {
    m_oObject.m_oColor = vcg::Color4f(0, 1, 0, 0.25f);
    glDisable(GL_LIGHTING);
    ASSERT_EQ(m_oObject.setRenderMode(Box), NStatusOk);
    m_oObject.draw();
    GLfloat colour[4];
    glGetFloatv(GL_CURRENT_COLOR, colour);
    EXPECT_EQ(colour[1], 1.0f);
    EXPECT_EQ(colour[3], 1.0f);
}

TEST_F(RenderObjectDraw, TurnsAboutTheBoxCentreAndRestoresTheMatrix) {
    // A plate far from the origin is drawn centred on the view.
    NObject plate;
    ASSERT_TRUE(loadTriangles(plate, {Triangle{{{10, 10, 0}, {11, 10, 0}, {11, 11, 0}}},
                                      Triangle{{{10, 10, 0}, {11, 11, 0}, {10, 11, 0}}}}));
    ASSERT_EQ(plate.setRenderMode(Flat), NStatusOk);
    plate.m_oRot = vcg::Point3f(0, 360, 0);
    plate.draw();
    readBack();
    EXPECT_GT(pixel(100, 100)[0], 200);
    EXPECT_EQ(pixel(100 + 30, 100)[0], 0); // half a unit is 25 pixels
    GLfloat m[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(m[i], (i % 5 == 0) ? 1.0f : 0.0f);
}

TEST(RenderModeNames, ExactNamesOnly) {
    struct Case {
        const char* name;
        int code;
    };
    const Case cases[] = {{"None", None}, {"Box", Box},       {"Points", Points}, {"Wire", Wire},
                          {"Flat", Flat}, {"Smooth", Smooth}, {"box", -1},        {"BOX", -1},
                          {" Box", -1},   {"Box ", -1},       {"", -1},           {nullptr, -1}};
    for (const Case& c : cases) {
        EXPECT_EQ(renderModeFromName(c.name), c.code) << (c.name ? c.name : "null");
        if (c.code >= 0) {
            EXPECT_STREQ(renderModeName(c.code), c.name);
        }
    }
    EXPECT_EQ(renderModeName(6), nullptr);
    EXPECT_EQ(renderModeName(-1), nullptr);
}

TEST(RenderObject, LargeMeshArraysAreFilledInFaceOrder) {
    // Large enough to be filled in ranges side by side, with deleted faces in
    // every range: each live face must land at its own place in the arrays.
    std::vector<Triangle> facets;
    for (int i = 0; i < 300000; ++i) {
        const float x = static_cast<float>(i % 1000), y = static_cast<float>(i / 1000);
        if (i % 7 == 3)
            facets.push_back(Triangle{{{x, y, 1}, {x, y, 1}, {x + 1, y, 1}}}); // dropped
        else
            facets.push_back(Triangle{{{x, y, 0}, {x + 1, y, 0}, {x, y + 1, 0}}});
    }
    NObject object;
    ASSERT_TRUE(loadTriangles(object, facets));
    ASSERT_LT(object.m_oMesh.fn, 300000);
    for (int mode : {Points, Wire, Flat, Smooth}) {
        ASSERT_EQ(object.setRenderMode(mode), NStatusOk);
        const size_t perFace = mode == Wire ? 18 : 9;
        size_t k = 0;
        for (const NFace& f : object.m_oMesh.face) {
            if (f.IsD())
                continue;
            const float* v = &object.m_fVertexes[k * perFace];
            ASSERT_EQ(v[0], f.cP(0)[0]) << "mode " << mode << " face " << k;
            ASSERT_EQ(v[1], f.cP(0)[1]) << "mode " << mode << " face " << k;
            if (object.m_fNormals) {
                ASSERT_EQ(object.m_fNormals[k * 9 + 2], 1.0f) << "mode " << mode;
            }
            ++k;
        }
        EXPECT_EQ(k, static_cast<size_t>(object.m_oMesh.fn));
        const size_t lastFloat = (k - 1) * perFace + perFace - 1;
        const float* last = &object.m_fVertexes[lastFloat - 2];
        EXPECT_EQ(last[2], 0.0f);
    }
}
