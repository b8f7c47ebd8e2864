// Every valid mesh is framed: in the first frame after opening it the whole
// mesh is inside the picture, centred, filling most of it, and cut by
// neither clipping plane, whatever its size, position and proportions. The
// zoom stays within bounds, and it and the pan keep their share across
// opens.
#include <gtest/gtest.h>

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "base/NStatus.h"
#include "scene/NRenderMode.h"
#include "test_scene_fixture.h"

namespace {

struct FramingCase {
    std::string name;
    std::vector<Triangle> triangles;
    float scale;
};

std::vector<FramingCase> framingCases() {
    return {
        {"cube of side 2", cubeTriangles(), 2.0f},
        {"plate 100 x 100 x 1", boxTriangles({0, 0, 0}, {100, 100, 1}), 100.0f},
        {"part 10 x 10 x 400", boxTriangles({-5, -5, 0}, {5, 5, 400}), 400.0f},
        {"part 0.01 across", boxTriangles({2, 2, 2}, {2.01f, 2.006f, 2.004f}), 2.01f - 2.0f},
        {"part 1e5 across", boxTriangles({-5e4f, 0, 0}, {5e4f, 3e4f, 2e4f}), 1e5f},
        {"deep part 0.92 x 1.52 x 3.24", boxTriangles({0, 0, 0}, {0.92f, 1.52f, 3.24f}), 3.24f},
        {"sheet flat in z",
         {Triangle{{{0, 0, 7}, {4, 0, 7}, {4, 3, 7}}}, Triangle{{{0, 0, 7}, {4, 3, 7}, {0, 3, 7}}}},
         4.0f},
    };
}

struct PixelBox {
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    float width() const { return x1 - x0; }
    float height() const { return y1 - y0; }
    void add(float x, float y) {
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x);
        y1 = std::max(y1, y);
    }
};

} // namespace

class SceneFraming : public SceneTest {
protected:
    // The corners of the mesh's bounding box in window coordinates, under
    // the matrices the last frame left (the view; the object is unturned and
    // at the origin, so its box centre lies on the origin).
    std::vector<std::array<double, 3>> projectedCorners() {
        GLdouble modelview[16], projection[16];
        GLint viewport[4];
        glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
        glGetDoublev(GL_PROJECTION_MATRIX, projection);
        glGetIntegerv(GL_VIEWPORT, viewport);
        const vcg::Box3f& box = scene().m_oObject.m_oMesh.bbox;
        const vcg::Point3f centre = box.Center();
        std::vector<std::array<double, 3>> out;
        for (int i = 0; i < 8; ++i) {
            const vcg::Point3f corner(i & 1 ? box.max[0] : box.min[0],
                                      i & 2 ? box.max[1] : box.min[1],
                                      i & 4 ? box.max[2] : box.min[2]);
            const vcg::Point3f p = corner - centre;
            std::array<double, 3> w{};
            EXPECT_EQ(
                gluProject(p[0], p[1], p[2], modelview, projection, viewport, &w[0], &w[1], &w[2]),
                GL_TRUE);
            out.push_back(w);
        }
        return out;
    }

    // The corners of the box under the matrices the last frame left, with
    // the object's placement.
    std::vector<std::array<double, 3>> projectedCornersOfTheZoomedBox() {
        const vcg::Point3f pos = scene().m_oObject.m_oPos;
        GLdouble modelview[16], projection[16];
        GLint viewport[4];
        glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
        glGetDoublev(GL_PROJECTION_MATRIX, projection);
        glGetIntegerv(GL_VIEWPORT, viewport);
        const vcg::Box3f& box = scene().m_oObject.m_oMesh.bbox;
        std::vector<std::array<double, 3>> out;
        for (int i = 0; i < 8; ++i) {
            const vcg::Point3f p =
                vcg::Point3f(i & 1 ? box.max[0] : box.min[0], i & 2 ? box.max[1] : box.min[1],
                             i & 4 ? box.max[2] : box.min[2]) -
                box.Center() + pos;
            std::array<double, 3> w{};
            gluProject(p[0], p[1], p[2], modelview, projection, viewport, &w[0], &w[1], &w[2]);
            out.push_back(w);
        }
        return out;
    }

    // The smallest rectangle around the lit pixels, in pixel centres.
    PixelBox litBox() const {
        PixelBox drawn;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const auto p = pixel(x, y);
                if (p[0] || p[1] || p[2])
                    drawn.add(x + 0.5f, y + 0.5f);
            }
        return drawn;
    }

    bool litNear(double x, double y) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const int px = int(std::floor(x)) + dx, py = int(std::floor(y)) + dy;
                if (px < 0 || py < 0 || px >= kWidth || py >= kHeight)
                    continue;
                const auto p = pixel(px, py);
                if (p[0] || p[1] || p[2])
                    return true;
            }
        return false;
    }
};

TEST_F(SceneFraming, WholeMeshFillsMostOfThePictureCentredAndUnclipped) {
    for (const FramingCase& c : framingCases()) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(open(c.triangles), NStatusOk);
        EXPECT_FLOAT_EQ(scene().m_fScale, c.scale);
        EXPECT_EQ(scene().m_oCamera.m_oEye, vcg::Point3f(0, 0, scene().m_fFramedDistance));
        // The planes hug the box: depth is not spent on empty space.
        EXPECT_LT(scene().m_oCamera.m_fFarDist / scene().m_oCamera.m_fNearDist, 4096.0f);

        frame();
        // Every corner of the box lies between the clipping planes and
        // inside the picture.
        PixelBox expected;
        const auto corners = projectedCorners();
        for (const auto& w : corners) {
            EXPECT_GT(w[2], 0.0);
            EXPECT_LT(w[2], 1.0);
            EXPECT_GT(w[0], 0.0);
            EXPECT_LT(w[0], double(kWidth));
            EXPECT_GT(w[1], 0.0);
            EXPECT_LT(w[1], double(kHeight));
            expected.add(float(w[0]), float(w[1]));
        }

        // The picture: lit pixels spanning the projected box, centred, none
        // on the edge of the picture, 70 to 90 % of its side.
        const PixelBox drawn = litBox();
        ASSERT_GT(litPixels(), 0);
        EXPECT_NEAR((drawn.x0 + drawn.x1) / 2, kWidth / 2.0f, 1.0f);
        EXPECT_NEAR((drawn.y0 + drawn.y1) / 2, kHeight / 2.0f, 1.0f);
        EXPECT_NEAR(drawn.x0, expected.x0, 1.5f);
        EXPECT_NEAR(drawn.x1, expected.x1, 1.5f);
        EXPECT_NEAR(drawn.y0, expected.y0, 1.5f);
        EXPECT_NEAR(drawn.y1, expected.y1, 1.5f);
        const float fill = std::max(drawn.width(), drawn.height()) / kHeight;
        EXPECT_GE(fill, 0.70f);
        EXPECT_LE(fill, 0.90f);
        std::printf("[ framing  ] %s fills %.1f %% of the side\n", c.name.c_str(), 100 * fill);

        // The box outline, back edges included: every corner is drawn.
        ASSERT_EQ(scene().renderMeshMode(Box), NStatusOk);
        frame();
        for (const auto& w : corners)
            EXPECT_TRUE(litNear(w[0], w[1])) << "corner at " << w[0] << ", " << w[1];
    }
}

TEST_F(SceneFraming, TheZoomStopsBeforeTheNearPlaneAndAtATinyPicture) {
    for (const FramingCase& c : framingCases()) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(open(c.triangles), NStatusOk);
        // Far more wheel steps than the bound needs, each way.
        for (int i = 0; i < 400; ++i)
            scene().zoom(50);
        frame();
        // Every corner is still between the planes, and the front of the
        // model fills the picture: it was not cut open, nor left behind.
        for (const auto& w : projectedCornersOfTheZoomedBox()) {
            EXPECT_GT(w[2], 0.0);
            EXPECT_LT(w[2], 1.0);
        }
        EXPECT_EQ(litPixels(), kWidth * kHeight);

        for (int i = 0; i < 4000; ++i)
            scene().zoom(-50);
        frame();
        const PixelBox far = litBox();
        const float fill = std::max(far.width(), far.height()) / kHeight;
        EXPECT_GT(fill, 0.01f);
        EXPECT_LT(fill, 0.03f);
    }
}

TEST_F(SceneFraming, TheZoomKeepsItsShareAcrossOpens) {
    // A 100-unit box zoomed in ten wheel steps, then the cube: the cube is
    // seen as near as the box was, not from 200 units away or from inside.
    ASSERT_EQ(open(boxTriangles({0, 0, 0}, {100, 100, 100})), NStatusOk);
    for (int i = 0; i < 10; ++i)
        scene().zoom(50);
    const float share =
        (scene().m_fFramedDistance - scene().m_oObject.m_oPos[2]) / scene().m_fFramedDistance;
    ASSERT_EQ(open(cubeTriangles()), NStatusOk);
    EXPECT_FLOAT_EQ((scene().m_fFramedDistance - scene().m_oObject.m_oPos[2]) /
                        scene().m_fFramedDistance,
                    share);
    frame();
    EXPECT_GT(litPixels(), kWidth * kHeight / 2);

    // A little zoom on the cube, then a mesh 100 times as large: seen whole,
    // as large as the cube was.
    scene().resetView();
    scene().zoom(25);
    frame();
    const PixelBox cube = litBox();
    ASSERT_EQ(open(boxTriangles({0, 0, 0}, {200, 200, 200})), NStatusOk);
    frame();
    const PixelBox large = litBox();
    EXPECT_NEAR(large.width(), cube.width(), 1.0f);
    EXPECT_GT(large.x0, 1);
    EXPECT_LT(large.x1, kWidth - 1);
}

TEST_F(SceneFraming, ThePanKeepsItsPlaceInThePictureAcrossOpens) {
    // The pan's offsets grow and shrink with the framed distance, as the
    // zoom's does: a mesh of another size opens where the last one was
    // panned to, not back in the middle (offsets too small for it) or off
    // the picture (too large).
    const std::vector<Triangle> small = cubeTriangles();
    const std::vector<Triangle> large = boxTriangles({0, 0, 0}, {200, 200, 200});
    const struct {
        const char* name;
        const std::vector<Triangle>& from;
        const std::vector<Triangle>& to;
    } cases[] = {{"to a cube 100 times as large", small, large},
                 {"to a cube 100 times as small", large, small}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(open(c.from), NStatusOk);
        scene().resetView();
        // Right and down, the whole cube still inside the picture.
        scene().pan(12, -8);
        frame();
        const PixelBox panned = litBox();
        ASSERT_GT(litPixels(), 0);
        ASSERT_GT((panned.x0 + panned.x1) / 2, kWidth / 2.0f + 10);
        ASSERT_LT((panned.y0 + panned.y1) / 2, kHeight / 2.0f - 6);
        ASSERT_GT(panned.x0, 1);
        ASSERT_LT(panned.x1, kWidth - 1);
        ASSERT_GT(panned.y0, 1);
        ASSERT_LT(panned.y1, kHeight - 1);

        ASSERT_EQ(open(c.to), NStatusOk);
        frame();
        const PixelBox drawn = litBox();
        ASSERT_GT(litPixels(), 0);
        EXPECT_NEAR(drawn.x0, panned.x0, 1.0f);
        EXPECT_NEAR(drawn.x1, panned.x1, 1.0f);
        EXPECT_NEAR(drawn.y0, panned.y0, 1.0f);
        EXPECT_NEAR(drawn.y1, panned.y1, 1.0f);
    }
}

TEST_F(SceneFraming, ProjectionFollowsEachOpenedMesh) {
    ASSERT_EQ(open(boxTriangles({0, 0, 0}, {100, 100, 1})), NStatusOk);
    GLfloat m[16];
    glGetFloatv(GL_PROJECTION_MATRIX, m);
    // The 45-degree angle kept whatever the near distance.
    EXPECT_NEAR(m[0], 2.4142134f, 1e-5f);
    const float nearDist = scene().m_oCamera.m_fNearDist;
    const float farDist = scene().m_oCamera.m_fFarDist;
    EXPECT_NEAR(m[10], -(farDist + nearDist) / (farDist - nearDist), 1e-5f);
    // A later resize keeps the mesh's clip distances.
    scene().reshape(vcg::Point2i(kWidth, kHeight));
    GLfloat after[16];
    glGetFloatv(GL_PROJECTION_MATRIX, after);
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(after[i], m[i], std::fabs(m[i]) * 1e-6f) << "element " << i;
}

TEST_F(SceneFraming, AnEmptyMeshKeepsTheViewOfTheLastOne) {
    // The empty box runs from (1, 1, 1) to (-1, -1, -1): framing it would
    // put the eye behind the scene and turn the zoom the wrong way.
    ASSERT_EQ(open(boxTriangles({0, 0, 0}, {100, 100, 1})), NStatusOk);
    const NCamera before = scene().m_oCamera;
    EXPECT_EQ(scene().openMesh(m_oDir.file("missing.stl").c_str()), NStatusNoSuchFile);
    EXPECT_EQ(scene().m_fScale, -2.0f);
    EXPECT_EQ(scene().m_oCamera.m_oEye, before.m_oEye);
    EXPECT_EQ(scene().m_oCamera.m_fNearDist, before.m_fNearDist);
    EXPECT_EQ(scene().m_oCamera.m_fFarDist, before.m_fFarDist);
    frame();
    EXPECT_EQ(litPixels(), 0);
    scene().zoom(250);
    EXPECT_EQ(scene().m_oObject.m_oPos[2], 0.0f);
}

TEST_F(SceneFraming, SinglePointMeshDrawsItsPointOnlyAndFailsNothing) {
    // One facet with three equal corners: after the merge a single point, a
    // mesh of one vertex and no faces, which Points shows as a point cloud.
    ASSERT_EQ(open({Triangle{{{1, 2, 3}, {1, 2, 3}, {1, 2, 3}}}}), NStatusOk);
    EXPECT_EQ(scene().m_oObject.m_eRenderMode, Points);
    EXPECT_EQ(scene().m_fScale, 0.0f);
    EXPECT_EQ(scene().m_oCamera.m_fNearDist, 1.0f);
    EXPECT_EQ(scene().m_oCamera.m_fFarDist, 1000.0f);
    for (int mode : {Flat, Box, Points, Wire, Smooth}) {
        ASSERT_EQ(scene().renderMeshMode(mode), NStatusOk);
        frame();
        if (mode == Points)
            EXPECT_LE(litPixels(), 4) << "one point";
        else
            EXPECT_EQ(litPixels(), 0) << "mode " << mode;
    }
    scene().zoom(100);
    scene().pan(10, 10);
    scene().resetView();
    EXPECT_EQ(scene().m_oObject.m_oPos, vcg::Point3f(0, 0, 0));
}

TEST_F(SceneFraming, SizesTooSmallForTheClipPlanesKeepThePreviousOnes) {
    // Extents of one float step: no usable near distance.
    const float tiny = std::nextafter(0.0f, 1.0f);
    ASSERT_EQ(open({Triangle{{{0, 0, 0}, {tiny, 0, 0}, {0, tiny, 0}}}}), NStatusOk);
    EXPECT_EQ(scene().m_oCamera.m_fNearDist, 1.0f);
    EXPECT_EQ(scene().m_oCamera.m_fFarDist, 1000.0f);
    frame();
    scene().reshape(vcg::Point2i(kWidth, kHeight));
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}
