// The view commands as a user gives them, through the X server: the keys of
// the View and Render menus, a right-drag that zooms and a middle-drag that
// moves the cube with the pointer.
#include <QAction>
#include <QProcess>

#include "AppTest.h"
#include "scene/NRenderMode.h"
#include "scene/NViewPreset.h"

namespace {

// The picture once the view shows the scene as it is now.
QImage nextPicture(AppSession& app) {
    QImage image;
    EXPECT_TRUE(waitForPicture(
        app, [](const QImage&) { return true; }, image));
    return image;
}

bool lit(const QImage& image) {
    return orangeArea(image).count > 100;
}

} // namespace

TEST_F(AppTest, TheViewAndRenderKeysReachTheScene) {
    runApp([&](AppSession& app) {
        QImage start;
        ASSERT_TRUE(waitForPicture(app, lit, start));
        // No window manager here: the focus is given directly, and the keys
        // go through the server as typed ones.
        app.qtWindow.activateWindow();
        ASSERT_TRUE(waitFor([&] { return app.qtWindow.isActiveWindow(); }));
        const NWindow& scene = *app.controller.renderWindow();
        auto orientedAs = [&](int preset) {
            return scene.m_oObject.m_oOrientation == viewPresetRotation(preset);
        };
        struct Case {
            const char* key;
            std::function<bool()> done;
        };
        const Case cases[] = {
            {"0", [&] { return orientedAs(ViewIso); }},
            {"3", [&] { return orientedAs(ViewFront); }},
            {"6", [&] { return orientedAs(ViewRight); }},
            {"Home", [&] { return orientedAs(ViewTop); }},
            {"o", [&] { return scene.isOrthographic(); }},
            {"o", [&] { return !scene.isOrthographic(); }},
            {"e", [&] { return scene.m_oObject.m_bShowEdges; }},
            {"ctrl+3", [&] { return scene.m_oObject.m_eRenderMode == Wire; }},
            {"ctrl+5", [&] { return scene.m_oObject.m_eRenderMode == Smooth; }},
            {"e", [&] { return !scene.m_oObject.m_bShowEdges; }},
            {"l", [&] { return !scene.lightsBothSides(); }},
            {"l", [&] { return scene.lightsBothSides(); }},
            {"h", [&] { return scene.isHeadlightOnly(); }},
            {"h", [&] { return !scene.isHeadlightOnly(); }},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.key);
            ASSERT_TRUE(xdotool({"key", c.key}));
            EXPECT_TRUE(waitFor(c.done));
        }
        EXPECT_EQ(checkedModes(app.qtWindow), std::vector<QString>{"Smooth"});
        EXPECT_FALSE(menuAction(app.qtWindow, "View", "Orthographic")->isChecked());
        EXPECT_FALSE(menuAction(app.qtWindow, "Render", "Show Edges")->isChecked());
        EXPECT_TRUE(menuAction(app.qtWindow, "Render", "Light Both Sides")->isChecked());
        EXPECT_FALSE(menuAction(app.qtWindow, "View", "Headlight Only")->isChecked());
        // The front of the cube as at the start, now smoothly shaded.
        EXPECT_EQ(orangeArea(nextPicture(app)).box, orangeArea(start).box);
    });
}

TEST_F(AppTest, ARightDragZoomsAndAMiddleDragMovesTheCubeWithThePointer) {
    runApp([&](AppSession& app) {
        QImage start;
        ASSERT_TRUE(waitForPicture(app, lit, start));
        const QPoint centre(surfaceWindow(app.view)->width() / 2,
                            surfaceWindow(app.view)->height() / 2);
        const NObject& object = app.controller.renderWindow()->m_oObject;
        // Far away, so that the moved cube stays inside the view, and
        // without perspective, so that its front moves as its middle does.
        app.controller.zoom(-300);
        app.controller.renderWindow()->setOrthographic(true);
        const QRect far = orangeArea(nextPicture(app)).box;
        const float farZ = object.m_oPos[2];

        // The middle button, 30 points to the right and 20 down.
        ASSERT_TRUE(xdotool(QStringList{"mousemove", "--sync"} + at(app, centre) +
                            QStringList{"mousedown", "2", "mousemove", "--sync"} +
                            at(app, centre + QPoint(30, 20)) + QStringList{"mouseup", "2"}));
        ASSERT_TRUE(waitFor([&] { return object.m_oPos[1] < 0; }));
        const QRect moved = orangeArea(nextPicture(app)).box;
        EXPECT_NEAR(moved.center().x() - far.center().x(), 30, 1);
        EXPECT_NEAR(moved.center().y() - far.center().y(), 20, 1);
        EXPECT_EQ(object.m_oPos[2], farZ);

        // The right button, 50 points up: closer by 50 x 2 / 250.
        ASSERT_TRUE(xdotool(QStringList{"mousemove", "--sync"} + at(app, centre) +
                            QStringList{"mousedown", "3", "mousemove", "--sync"} +
                            at(app, centre - QPoint(0, 50)) + QStringList{"mouseup", "3"}));
        ASSERT_TRUE(waitFor([&] { return object.m_oPos[2] != farZ; }));
        EXPECT_FLOAT_EQ(object.m_oPos[2], farZ + 0.4f);
        EXPECT_GT(orangeArea(nextPicture(app)).count, orangeArea(start).count / 4);
    });
}

// View > Point Size: ] and [ ask for a pixel more or less than drawn now,
// Automatic gives the choice back to the view; a sparse cloud's points are
// larger than a pixel from the start.
TEST_F(AppTest, ThePointSizeKeysAndAutomaticReachTheScene) {
    const std::string cloud = m_oFiles.file("cloud.ply");
    std::string ply = "ply\nformat ascii 1.0\nelement vertex 100\nproperty float x\nproperty "
                      "float y\nproperty float z\nend_header\n";
    for (int i = 0; i < 100; ++i)
        ply += std::to_string(i % 10) + " " + std::to_string(i / 10) + " 0\n";
    writeFile(cloud, ply);
    runApp(
        [&](AppSession& app) {
            ASSERT_TRUE(waitFor([&] { return app.window.title() == "Nemra \u2014 cloud.ply"; }));
            const NWindow& scene = *app.controller.renderWindow();
            QImage image;
            // A hundred points of 12 pixels each, all shown.
            ASSERT_TRUE(waitForPicture(
                app, [](const QImage& i) { return orangeArea(i).count > 100 * 100; }, image))
                << orangeArea(image).count;
            const float chosen = scene.pointSize();
            EXPECT_GT(chosen, 1.0f);
            app.qtWindow.activateWindow();
            ASSERT_TRUE(waitFor([&] { return app.qtWindow.isActiveWindow(); }));
            QAction* automatic = app.qtWindow.findChild<QAction*>("pointSizeAutomaticMenuItem");
            ASSERT_NE(automatic, nullptr);
            EXPECT_TRUE(automatic->isChecked());
            ASSERT_TRUE(xdotool({"key", "bracketleft"}));
            ASSERT_TRUE(waitFor([&] { return scene.pointSizeAsked() == chosen - 1; }));
            EXPECT_FALSE(automatic->isChecked());
            ASSERT_TRUE(xdotool({"key", "bracketright"}));
            ASSERT_TRUE(xdotool({"key", "bracketright"}));
            ASSERT_TRUE(waitFor([&] { return scene.pointSizeAsked() == chosen + 1; }));
            automatic->trigger();
            EXPECT_EQ(scene.pointSizeAsked(), 0.0f);
            EXPECT_EQ(scene.pointSize(), chosen);
            EXPECT_TRUE(automatic->isChecked());
        },
        {cloud});
}

// View > Background: the view is cleared to the colour chosen, one check
// mark, and the choice is the next run's start.
TEST_F(AppTest, TheBackgroundChosenIsDrawnAndRemembered) {
    const auto corner = [](const QImage& i) { return i.pixel(2, 2) & 0xffffff; };
    runApp([&](AppSession& app) {
        QImage image;
        ASSERT_TRUE(waitForPicture(app, lit, image));
        EXPECT_EQ(corner(image), 0x000000u);
        const struct {
            const char* item;
            QRgb colour;
        } cases[] = {{"backgroundWhiteMenuItem", 0xffffff},
                     {"backgroundGreyMenuItem", 0x404040},
                     {"backgroundWhiteMenuItem", 0xffffff}};
        for (const auto& c : cases) {
            SCOPED_TRACE(c.item);
            QAction* action = app.qtWindow.findChild<QAction*>(c.item);
            ASSERT_NE(action, nullptr);
            action->trigger();
            ASSERT_TRUE(waitForPicture(
                app, [&](const QImage& i) { return corner(i) == c.colour && lit(i); }, image))
                << std::hex << corner(image);
            int checked = 0;
            for (const char* name :
                 {"backgroundBlackMenuItem", "backgroundGreyMenuItem", "backgroundWhiteMenuItem"})
                checked += app.qtWindow.findChild<QAction*>(name)->isChecked();
            EXPECT_EQ(checked, 1);
            EXPECT_TRUE(action->isChecked());
        }
    });
    runApp([&](AppSession& app) {
        QImage image;
        EXPECT_TRUE(waitForPicture(
            app, [&](const QImage& i) { return corner(i) == 0xffffffu && lit(i); }, image));
        EXPECT_TRUE(app.qtWindow.findChild<QAction*>("backgroundWhiteMenuItem")->isChecked());
    });
}

// View > Up Axis: +Y shows the view again with the model's +y up, one check
// mark, and the choice is the next run's start.
TEST_F(AppTest, TheUpAxisChosenTurnsThePresetViewsAndIsRemembered) {
    runApp([&](AppSession& app) {
        QImage image;
        ASSERT_TRUE(waitForPicture(app, lit, image));
        NWindow& scene = *app.controller.renderWindow();
        QAction* z = app.qtWindow.findChild<QAction*>("upAxisZMenuItem");
        QAction* y = app.qtWindow.findChild<QAction*>("upAxisYMenuItem");
        ASSERT_TRUE(z && y);
        EXPECT_TRUE(z->isChecked());
        EXPECT_FALSE(y->isChecked());
        ASSERT_TRUE(chooseFromMenu(app.qtWindow, "View", "Front"));
        y->trigger();
        EXPECT_EQ(scene.upAxis(), NUpY);
        EXPECT_EQ(scene.m_oObject.m_oOrientation, viewPresetRotation(ViewFront, NUpY));
        EXPECT_TRUE(y->isChecked());
        EXPECT_FALSE(z->isChecked());
        ASSERT_TRUE(chooseFromMenu(app.qtWindow, "View", "Reset View"));
        EXPECT_EQ(scene.m_oObject.m_oOrientation, viewPresetRotation(ViewTop, NUpY));
    });
    runApp([&](AppSession& app) {
        EXPECT_EQ(app.controller.renderWindow()->upAxis(), NUpY);
        EXPECT_TRUE(app.qtWindow.findChild<QAction*>("upAxisYMenuItem")->isChecked());
        EXPECT_EQ(app.controller.renderWindow()->m_oObject.m_oOrientation,
                  viewPresetRotation(ViewTop, NUpY));
    });
}

// The axes indicator: shown from the start in the lower left corner, hidden
// and shown again with View > Show Axes (A).
TEST_F(AppTest, TheAxesIndicatorIsShownAndTheKeyAHidesIt) {
    const auto axes = [](const QImage& i) {
        int red = 0, green = 0;
        for (int y = i.height() - 80; y < i.height(); ++y)
            for (int x = 0; x < 80; ++x) {
                red += (i.pixel(x, y) & 0xffffff) == 0xff0000;
                green += (i.pixel(x, y) & 0xffffff) == 0x00ff00;
            }
        return red > 20 && green > 20;
    };
    runApp([&](AppSession& app) {
        QImage image;
        ASSERT_TRUE(waitForPicture(
            app, [&](const QImage& i) { return lit(i) && axes(i); }, image));
        EXPECT_TRUE(menuAction(app.qtWindow, "View", "Show Axes")->isChecked());
        app.qtWindow.activateWindow();
        ASSERT_TRUE(waitFor([&] { return app.qtWindow.isActiveWindow(); }));
        ASSERT_TRUE(xdotool({"key", "a"}));
        ASSERT_TRUE(waitFor([&] { return !app.controller.renderWindow()->showsAxes(); }));
        ASSERT_TRUE(waitForPicture(
            app, [&](const QImage& i) { return lit(i) && !axes(i); }, image));
        EXPECT_FALSE(menuAction(app.qtWindow, "View", "Show Axes")->isChecked());
        ASSERT_TRUE(chooseFromMenu(app.qtWindow, "View", "Show Axes"));
        ASSERT_TRUE(waitForPicture(
            app, [&](const QImage& i) { return lit(i) && axes(i); }, image));
    });
}
