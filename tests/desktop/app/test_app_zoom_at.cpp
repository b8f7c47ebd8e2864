// Zoom towards the pointer through the X server, as a user's mouse gives it:
// the wheel and the right-drag keep the point of the model under the
// pointer within a pixel or two of it; a double-click on the model makes the
// point under it the middle of turning and of the view, one on the
// background the middle of the model's box; View ▸ Invert Zoom turns every
// zoom the other way and is kept as a setting.
#include <GL/glu.h>

#include "AppTest.h"
#include "PlatformSettings.h"

namespace {

bool steadyAndLit(const QImage& image) {
    return orangeArea(image).count > 100;
}

// The view's point (in its own coordinates, y down) as a pixel of the
// drawing surface (origin lower left), as the view converts the pointer.
vcg::Point2f surfacePixel(AppSession& app, QPoint local) {
    return vcg::Point2f(float(local.x()), float(surfaceWindow(app.view)->height() - local.y()));
}

// Where the mesh's point is drawn now, as a pixel of the drawing surface.
vcg::Point2f drawnAt(AppSession& app, const vcg::Point3f& point) {
    NWindow& scene = *app.controller.renderWindow();
    app.view.context()->makeCurrentContext();
    GLdouble modelview[16], projection[16];
    GLint viewport[4];
    glPushMatrix();
    glLoadIdentity();
    scene.m_oCamera.applyView();
    scene.m_oObject.applyPlacement();
    glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
    glPopMatrix();
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glGetIntegerv(GL_VIEWPORT, viewport);
    GLdouble x = 0, y = 0, z = 0;
    gluProject(point[0], point[1], point[2], modelview, projection, viewport, &x, &y, &z);
    return vcg::Point2f(float(x), float(y));
}

// The mesh's point under the view's point.
vcg::Point3f pointUnder(AppSession& app, QPoint local) {
    const vcg::Point2f pixel = surfacePixel(app, local);
    vcg::Point3f point(0, 0, 0);
    app.view.context()->makeCurrentContext();
    EXPECT_TRUE(app.controller.renderWindow()->pickSurfacePoint(
        vcg::Point2i(int(pixel[0]), int(pixel[1])), point));
    return point;
}

} // namespace

TEST_F(AppTest, TheWheelAndTheZoomDragKeepThePointUnderThePointerWhereItIs) {
    runApp([&](AppSession& app) {
        QImage start;
        ASSERT_TRUE(waitForPicture(app, steadyAndLit, start));
        const NObject& object = app.controller.renderWindow()->m_oObject;
        const QPoint centre(surfaceWindow(app.view)->width() / 2,
                            surfaceWindow(app.view)->height() / 2);
        struct Case {
            const char* what;
            QPoint pointer;
            QStringList input; // after the pointer is moved there
        };
        const Case cases[] = {
            {"three steps of the wheel up",
             centre + QPoint(70, -50),
             {"click", "4", "click", "4", "click", "4"}},
            {"two steps of the wheel down", centre + QPoint(-60, 40), {"click", "5", "click", "5"}},
            {"a right-drag 40 points up", centre + QPoint(-50, -45),
             QStringList{"mousedown", "3", "mousemove", "--sync"} +
                 at(app, centre + QPoint(-50, -85)) + QStringList{"mouseup", "3"}},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            const vcg::Point3f point = pointUnder(app, c.pointer);
            const vcg::Point2f pixel = surfacePixel(app, c.pointer);
            const float z = object.m_oPos[2];
            ASSERT_TRUE(xdotool(QStringList{"mousemove", "--sync"} + at(app, c.pointer) + c.input));
            ASSERT_TRUE(waitFor([&] { return object.m_oPos[2] != z; }));
            QImage shown;
            ASSERT_TRUE(waitForPicture(app, steadyAndLit, shown));
            const vcg::Point2f drawn = drawnAt(app, point);
            EXPECT_NEAR(drawn[0], pixel[0], 2.0f);
            EXPECT_NEAR(drawn[1], pixel[1], 2.0f);
        }
    });
}

TEST_F(AppTest, ADoubleClickCentresOnThePointUnderItOrOnTheModelsMiddle) {
    runApp([&](AppSession& app) {
        QImage start;
        ASSERT_TRUE(waitForPicture(app, steadyAndLit, start));
        NWindow& scene = *app.controller.renderWindow();
        scene.move(20, 30);
        const QSize size = surfaceWindow(app.view)->size();
        const QPoint centre(size.width() / 2, size.height() / 2);
        const vcg::Point2f middle = surfacePixel(app, centre);

        const QPoint onModel = centre + QPoint(60, 30);
        const vcg::Point3f point = pointUnder(app, onModel);
        ASSERT_TRUE(xdotool(QStringList{"mousemove", "--sync"} + at(app, onModel) +
                            QStringList{"click", "--repeat", "2", "--delay", "50", "1"}));
        ASSERT_TRUE(
            waitFor([&] { return scene.m_oObject.m_oPivotOffset != vcg::Point3f(0, 0, 0); }));
        vcg::Point2f drawn = drawnAt(app, point);
        EXPECT_NEAR(drawn[0], middle[0], 2.0f);
        EXPECT_NEAR(drawn[1], middle[1], 2.0f);
        // It stays there as the model turns about it.
        scene.move(-40, 25);
        drawn = drawnAt(app, point);
        EXPECT_NEAR(drawn[0], middle[0], 2.0f);
        EXPECT_NEAR(drawn[1], middle[1], 2.0f);

        // On the background: the box's middle is the middle of both again.
        ASSERT_TRUE(xdotool(QStringList{"mousemove", "--sync"} + at(app, QPoint(5, 5)) +
                            QStringList{"click", "--repeat", "2", "--delay", "50", "1"}));
        ASSERT_TRUE(
            waitFor([&] { return scene.m_oObject.m_oPivotOffset == vcg::Point3f(0, 0, 0); }));
        drawn = drawnAt(app, scene.m_oObject.m_oMesh.bbox.Center());
        EXPECT_NEAR(drawn[0], middle[0], 2.0f);
        EXPECT_NEAR(drawn[1], middle[1], 2.0f);
    });
}

TEST_F(AppTest, InvertZoomTurnsTheWheelAroundAndIsKept) {
    runApp([&](AppSession& app) {
        QImage start;
        ASSERT_TRUE(waitForPicture(app, steadyAndLit, start));
        QAction* item = menuAction(app.qtWindow, "View", "Invert Zoom");
        ASSERT_NE(item, nullptr);
        EXPECT_FALSE(item->isChecked());
        ASSERT_TRUE(chooseFromMenu(app.qtWindow, "View", "Invert Zoom"));
        EXPECT_TRUE(item->isChecked());
        EXPECT_EQ(plat::storedSetting("invertZoom", ""), "true");

        // The wheel turned up now moves the cube away.
        const NObject& object = app.controller.renderWindow()->m_oObject;
        const float z = object.m_oPos[2];
        const QPoint centre(surfaceWindow(app.view)->width() / 2,
                            surfaceWindow(app.view)->height() / 2);
        ASSERT_TRUE(xdotool(QStringList{"mousemove", "--sync"} + at(app, centre) +
                            QStringList{"click", "4"}));
        ASSERT_TRUE(waitFor([&] { return object.m_oPos[2] != z; }));
        EXPECT_LT(object.m_oPos[2], z);
    });
}

TEST_F(AppTest, InvertZoomKeptFromAnEarlierRunIsOnAtStart) {
    plat::storeSetting("invertZoom", "true");
    runApp([&](AppSession& app) {
        QAction* item = menuAction(app.qtWindow, "View", "Invert Zoom");
        ASSERT_NE(item, nullptr);
        EXPECT_TRUE(item->isChecked());
        EXPECT_TRUE(app.controller.isZoomInverted());
    });
}
