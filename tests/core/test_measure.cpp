// Measuring on the picture: points picked from the depth buffer land on the
// surface where the picture shows it, in the mesh's coordinates, whatever
// the turn and the mode.
#include <GL/glu.h>

#include <cmath>

#include "base/NStatus.h"
#include "scene/NRenderMode.h"
#include "test_scene_fixture.h"

namespace {

class Measure : public SceneTest {
protected:
    // Where the scene draws the mesh point, in pixels, from the matrices it
    // draws with.
    vcg::Point2i pixelOf(const vcg::Point3f& p) {
        GLdouble modelview[16], projection[16];
        GLint viewport[4];
        glLoadIdentity();
        scene().m_oCamera.applyView();
        scene().m_oObject.applyPlacement();
        glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
        glGetDoublev(GL_PROJECTION_MATRIX, projection);
        glGetIntegerv(GL_VIEWPORT, viewport);
        GLdouble x = 0, y = 0, z = 0;
        gluProject(p[0], p[1], p[2], modelview, projection, viewport, &x, &y, &z);
        return vcg::Point2i(static_cast<int>(x), static_cast<int>(y));
    }
};

} // namespace

TEST_F(Measure, TwoCornersPickedFromThePictureAreTheirDistanceApart) {
    ASSERT_EQ(open(boxTriangles({-1, -1, -1}, {1, 1, 1})), NStatusOk);
    scene().move(20, 30);
    // Framed to fill most of the picture, the turned cube's corners would
    // leave it: two units further away they are inside.
    scene().zoom(-250);
    const vcg::Point3f a(1, 1, 1), b(-1, -1, 1);
    for (int mode : {Flat, Smooth}) {
        SCOPED_TRACE(mode);
        ASSERT_EQ(scene().renderMeshMode(mode), NStatusOk);
        frame();
        // A pixel inside the front face, two pixels from each corner.
        const vcg::Point2i pa = pixelOf(a), pb = pixelOf(b);
        const vcg::Point2i inA(pa[0] + (pb[0] > pa[0] ? 2 : -2), pa[1] + (pb[1] > pa[1] ? 2 : -2));
        const vcg::Point2i inB(pb[0] + (pa[0] > pb[0] ? 2 : -2), pb[1] + (pa[1] > pb[1] ? 2 : -2));
        ASSERT_TRUE(scene().addMeasurePoint(inA));
        ASSERT_TRUE(scene().addMeasurePoint(inB));
        ASSERT_EQ(scene().measurePoints().size(), 2u);
        const vcg::Point3f& ma = scene().measurePoints()[0];
        const vcg::Point3f& mb = scene().measurePoints()[1];
        // On the face z = 1, near the corners (a pixel is about 0.02 here).
        EXPECT_NEAR(ma[2], 1, 0.01);
        EXPECT_NEAR(mb[2], 1, 0.01);
        EXPECT_LT((ma - a).Norm(), 0.15);
        EXPECT_LT((mb - b).Norm(), 0.15);
        EXPECT_NEAR((ma - mb).Norm(), 2 * std::sqrt(2.0), 0.2);
        EXPECT_TRUE(scene().needsDisplay());

        // Drawn: the points and the line in yellow over the mesh.
        frame();
        const std::array<int, 4> mid = pixel((inA[0] + inB[0]) / 2, (inA[1] + inB[1]) / 2);
        EXPECT_EQ(mid[0], 255);
        EXPECT_EQ(mid[1], 255);
        EXPECT_EQ(mid[2], 0);
        // A third point starts anew.
        ASSERT_TRUE(scene().addMeasurePoint(vcg::Point2i(kWidth / 2, kHeight / 2)));
        EXPECT_EQ(scene().measurePoints().size(), 1u);
        scene().clearMeasure();
        EXPECT_TRUE(scene().measurePoints().empty());
    }
}

TEST_F(Measure, NothingIsPickedOffTheSurfaceOrWithoutFaces) {
    ASSERT_EQ(open(boxTriangles({-1, -1, -1}, {1, 1, 1})), NStatusOk);
    frame();
    vcg::Point3f p;
    EXPECT_FALSE(scene().pickSurfacePoint(vcg::Point2i(2, 2), p)) << "the background";
    EXPECT_FALSE(scene().pickSurfacePoint(vcg::Point2i(-1, 100), p));
    EXPECT_FALSE(scene().pickSurfacePoint(vcg::Point2i(100, kHeight), p));
    EXPECT_TRUE(scene().pickSurfacePoint(vcg::Point2i(100, 100), p));
    EXPECT_NEAR(p[2], 1, 0.01);
    ASSERT_EQ(scene().renderMeshMode(Box), NStatusOk);
    EXPECT_FALSE(scene().pickSurfacePoint(vcg::Point2i(100, 100), p));
    EXPECT_FALSE(scene().addMeasurePoint(vcg::Point2i(100, 100)));
    EXPECT_TRUE(scene().measurePoints().empty());

    // A new mesh ends the measure.
    ASSERT_EQ(scene().renderMeshMode(Flat), NStatusOk);
    ASSERT_TRUE(scene().addMeasurePoint(vcg::Point2i(100, 100)));
    ASSERT_EQ(open(boxTriangles({-1, -1, -1}, {1, 1, 1})), NStatusOk);
    EXPECT_TRUE(scene().measurePoints().empty());
}
