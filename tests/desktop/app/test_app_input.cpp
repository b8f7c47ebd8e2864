// The pointer on the cube, through the X server as a user's mouse gives it:
// a drag turns it, an Alt-drag and the wheel bring it closer or further.
#include <QProcess>

#include "AppTest.h"

namespace {

bool steadyAndLit(const QImage& image) {
    return orangeArea(image).count > 100;
}

} // namespace

TEST_F(AppTest, ADragTurnsTheCube) {
    runApp([&](AppSession& app) {
        QImage before;
        ASSERT_TRUE(waitForPicture(app, steadyAndLit, before));
        const QPoint centre = surfaceWindow(app.view)->geometry().center() -
                              surfaceWindow(app.view)->geometry().topLeft();
        // 30 points to the right and 20 up: 30 degrees about y, -20 about x.
        ASSERT_TRUE(xdotool(QStringList{"mousemove", "--sync"} + at(app, centre) +
                            QStringList{"mousedown", "1", "mousemove", "--sync"} +
                            at(app, centre + QPoint(30, -20)) + QStringList{"mouseup", "1"}));
        const NObject& object = app.controller.renderWindow()->m_oObject;
        ASSERT_TRUE(waitFor([&] { return object.m_oRot[1] == 30; }));
        EXPECT_FLOAT_EQ(object.m_oRot[0], -20);
        EXPECT_FLOAT_EQ(object.m_oRot[2], 0);

        // Turned, the cube shows more than its front face, in several shades.
        QImage after;
        EXPECT_TRUE(waitForPicture(
            app, [&](const QImage& i) { return i != before && orangeArea(i).shades >= 3; }, after));
        EXPECT_GT(orangeArea(after).box.width(), orangeArea(before).box.width());
    });
}

TEST_F(AppTest, AnAltDragAndTheWheelChangeTheCubesSize) {
    runApp([&](AppSession& app) {
        QImage start;
        ASSERT_TRUE(waitForPicture(app, steadyAndLit, start));
        const int startSize = orangeArea(start).count;
        const QPoint centre(surfaceWindow(app.view)->width() / 2,
                            surfaceWindow(app.view)->height() / 2);
        const float startZ = app.controller.renderWindow()->m_oObject.m_oPos[2];

        // Alt held, 50 points up: closer by 50 x 2 / 250.
        ASSERT_TRUE(xdotool(QStringList{"mousemove", "--sync"} + at(app, centre) +
                            QStringList{"keydown", "alt", "mousedown", "1", "mousemove", "--sync"} +
                            at(app, centre - QPoint(0, 50)) +
                            QStringList{"mouseup", "1", "keyup", "alt"}));
        const NObject& object = app.controller.renderWindow()->m_oObject;
        ASSERT_TRUE(waitFor([&] { return object.m_oPos[2] != startZ; }));
        EXPECT_FLOAT_EQ(object.m_oPos[2], startZ + 0.4f);
        EXPECT_FLOAT_EQ(object.m_oRot[0], 0); // no turn
        QImage closer;
        EXPECT_TRUE(waitForPicture(
            app, [&](const QImage& i) { return orangeArea(i).count > startSize * 11 / 10; },
            closer));

        // Four steps of the wheel towards the user: further than at the start.
        ASSERT_TRUE(xdotool(QStringList{"mousemove", "--sync"} + at(app, centre) +
                            QStringList{"click", "5", "click", "5", "click", "5", "click", "5"}));
        QImage further;
        EXPECT_TRUE(waitForPicture(
            app, [&](const QImage& i) { return orangeArea(i).count < startSize * 9 / 10; },
            further));
        EXPECT_FLOAT_EQ(object.m_oPos[2], startZ + 0.4f - 4 * GLView::kWheelStepZoom * 2 / 250);
    });
}
