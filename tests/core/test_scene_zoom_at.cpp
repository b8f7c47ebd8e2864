// Zoom towards a point of the view: the point of the model under it stays
// under it, within a pixel, in both projections, turned or panned, until the
// zoom stops; and the middle of turning moved to a point of the surface (a
// double-click on the model), or back to the box's middle (on the
// background), comes to the view's middle without changing how far it is.
#include <GL/glu.h>

#include "base/NStatus.h"

#include "test_scene_fixture.h"

namespace {

class SceneZoomAt : public SceneTest {
protected:
    // Where the mesh's point is drawn now, in pixels (origin lower left).
    vcg::Point2f drawnAt(const vcg::Point3f& point) {
        GLdouble modelview[16], projection[16];
        GLint viewport[4];
        glPushMatrix();
        glLoadIdentity();
        scene().m_oCamera.applyView();
        scene().m_oObject.applyPlacement();
        glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
        glPopMatrix();
        glGetDoublev(GL_PROJECTION_MATRIX, projection);
        glGetIntegerv(GL_VIEWPORT, viewport);
        GLdouble x = 0, y = 0, z = 0;
        EXPECT_EQ(
            gluProject(point[0], point[1], point[2], modelview, projection, viewport, &x, &y, &z),
            GL_TRUE);
        return vcg::Point2f(float(x), float(y));
    }
};

// A box 2 x 1.5 x 1, not about the origin, so that its middle is not the
// mesh's origin either.
std::vector<Triangle> offsetBox() {
    std::vector<Triangle> box = boxTriangles(2, 1.5f, 1);
    for (Triangle& t : box)
        for (auto& corner : t) {
            corner[0] += 3;
            corner[1] -= 1;
        }
    return box;
}

} // namespace

TEST_F(SceneZoomAt, ThePointUnderThePointerStaysThereWhileZooming) {
    struct Case {
        const char* what;
        bool orthographic;
        float turnX, turnY;
        vcg::Point2i pixel;
    };
    const Case cases[] = {
        {"perspective, off the middle", false, 0, 0, {150, 60}},
        {"perspective, turned", false, 25, -40, {70, 130}},
        {"orthographic, off the middle", true, 0, 0, {150, 60}},
        {"orthographic, turned", true, -30, 35, {60, 140}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(open(offsetBox()), NStatusOk);
        scene().resetView();
        scene().setOrthographic(c.orthographic);
        scene().move(c.turnX, c.turnY);
        vcg::Point3f point;
        ASSERT_TRUE(scene().pickSurfacePoint(c.pixel, point));
        const vcg::Point2f pointer(float(c.pixel[0]) + 0.5f, float(c.pixel[1]) + 0.5f);
        // In, then out past where it started; each step within a pixel.
        for (const float delta : {60.0f, 60.0f, 120.0f, -150.0f, -300.0f, -300.0f}) {
            const float before = scene().m_oObject.m_oPos[2];
            scene().zoomAt(delta, pointer);
            EXPECT_NE(scene().m_oObject.m_oPos[2], before) << "the zoom moved";
            const vcg::Point2f at = drawnAt(point);
            EXPECT_NEAR(at[0], pointer[0], 1.0f) << delta;
            EXPECT_NEAR(at[1], pointer[1], 1.0f) << delta;
        }
        scene().setOrthographic(false);
    }
}

TEST_F(SceneZoomAt, ZoomAtTheMiddleOfTheViewIsThePlainZoom) {
    ASSERT_EQ(open(offsetBox()), NStatusOk);
    scene().zoom(80);
    const vcg::Point3f plain = scene().m_oObject.m_oPos;
    scene().resetView();
    scene().zoomAt(80, vcg::Point2f(kWidth / 2.0f, kHeight / 2.0f));
    EXPECT_EQ(scene().m_oObject.m_oPos, plain);
}

TEST_F(SceneZoomAt, TheSurfacePointDoubleClickedBecomesTheMiddleOfTurningAndOfTheView) {
    ASSERT_EQ(open(offsetBox()), NStatusOk);
    scene().move(20, 30);
    const vcg::Point2i pixel(140, 70);
    vcg::Point3f point;
    ASSERT_TRUE(scene().pickSurfacePoint(pixel, point));
    const vcg::Point3f eyeBefore = scene().m_oCamera.m_oEye;
    GLdouble depthBefore = 0;
    {
        GLdouble modelview[16];
        glPushMatrix();
        glLoadIdentity();
        scene().m_oCamera.applyView();
        scene().m_oObject.applyPlacement();
        glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
        glPopMatrix();
        depthBefore = modelview[2] * point[0] + modelview[6] * point[1] + modelview[10] * point[2] +
                      modelview[14];
    }
    ASSERT_TRUE(scene().centreOn(pixel));
    EXPECT_EQ(scene().m_oCamera.m_oEye, eyeBefore);
    // In the middle of the view, and it stays there whatever the turn.
    for (const auto& turn : {std::pair<float, float>{0, 0}, {35, 0}, {0, -50}, {-20, 70}}) {
        scene().move(turn.first, turn.second);
        const vcg::Point2f at = drawnAt(point);
        EXPECT_NEAR(at[0], kWidth / 2.0f, 0.5f);
        EXPECT_NEAR(at[1], kHeight / 2.0f, 0.5f);
    }
    // As far from the eye as it was: the picture's scale there is kept.
    GLdouble modelview[16];
    glPushMatrix();
    glLoadIdentity();
    scene().m_oCamera.applyView();
    scene().m_oObject.applyPlacement();
    glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
    glPopMatrix();
    const double depth = modelview[2] * point[0] + modelview[6] * point[1] +
                         modelview[10] * point[2] + modelview[14];
    EXPECT_NEAR(depth, depthBefore, 1e-4 * std::abs(depthBefore));

    // The background: the middle of the box is the middle of turning and of
    // the view again.
    ASSERT_TRUE(scene().centreOn(vcg::Point2i(1, 1)));
    EXPECT_EQ(scene().m_oObject.m_oPivotOffset, vcg::Point3f(0, 0, 0));
    const vcg::Point2f middle = drawnAt(scene().m_oObject.m_oMesh.bbox.Center());
    EXPECT_NEAR(middle[0], kWidth / 2.0f, 0.5f);
    EXPECT_NEAR(middle[1], kHeight / 2.0f, 0.5f);
}

TEST_F(SceneZoomAt, AnotherMeshOrAPresetViewTurnsAboutItsOwnMiddleAgain) {
    ASSERT_EQ(open(offsetBox()), NStatusOk);
    scene().move(10, 20);
    ASSERT_TRUE(scene().centreOn(vcg::Point2i(130, 80)));
    ASSERT_NE(scene().m_oObject.m_oPivotOffset, vcg::Point3f(0, 0, 0));
    // Reopened, the box's middle stays where it was drawn.
    const vcg::Point2f middleBefore = drawnAt(scene().m_oObject.m_oMesh.bbox.Center());
    ASSERT_EQ(open(offsetBox()), NStatusOk);
    EXPECT_EQ(scene().m_oObject.m_oPivotOffset, vcg::Point3f(0, 0, 0));
    const vcg::Point2f middleAfter = drawnAt(scene().m_oObject.m_oMesh.bbox.Center());
    EXPECT_NEAR(middleAfter[0], middleBefore[0], 0.5f);
    EXPECT_NEAR(middleAfter[1], middleBefore[1], 0.5f);

    ASSERT_TRUE(scene().centreOn(vcg::Point2i(130, 80)));
    scene().resetView();
    EXPECT_EQ(scene().m_oObject.m_oPivotOffset, vcg::Point3f(0, 0, 0));
    EXPECT_EQ(scene().m_oObject.m_oPos, vcg::Point3f(0, 0, 0));
}
