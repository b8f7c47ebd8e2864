// View ▸ Mesh Info, Units and Show Problems, used as a user uses them: the
// key I on the view, the menus, a file opened while the panel is shown, and
// the unit remembered by the next run.
#include <QApplication>
#include <QDockWidget>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QWindow>

#include <cmath>

#include "AppTest.h"
#include "N3mfTestPackage.h"
#include "base/NStatus.h"
#include "formats/NMeshLoad.h"
#include "NemraMeshInfo.h"
#include "PlatformSettings.h"

namespace {

// The line break is part of the search, so "Faces: 12" is not found in "Faces: 120". It follows
// that the panel must end its last line with a break too, or that line could never be matched.
bool panelSays(AppSession& app, const std::string& line) {
    return app.window.sidePanelText().find(line + "\n") != std::string::npos;
}

// Qt marks a menu title's access key with an ampersand, which has to go before the titles are
// compared. text() returns a copy, so the action keeps its mark. A menu or unit that is not found
// gives a null pointer, which callers must check.
QAction* unitAction(QMainWindow& window, const QString& unit) {
    auto* units = window.findChild<QMenu*>("unitsMenu");
    if (units)
        for (QAction* action : units->actions())
            if (action->text().remove('&') == unit)
                return action;
    return nullptr;
}

// Returns a list and not a single name, so that no unit checked, or two at once, shows up as a
// difference. The order is that of the names below, whatever the menu's own order is.
std::vector<QString> checkedUnits(QMainWindow& window) {
    std::vector<QString> checked;
    for (const char* unit : {"Millimetres", "Centimetres", "Metres", "Inches"}) {
        QAction* action = unitAction(window, unit);
        if (action && action->isChecked())
            checked.push_back(unit);
    }
    return checked;
}

// View ▸ Units ▸ the unit, with the pointer.
[[nodiscard]] testing::AssertionResult chooseUnit(QMainWindow& window, const QString& unit) {
    // Everything is looked up before the first click, so a menu or unit that is not there gives a
    // readable failure and leaves no menu half open.
    auto* view = window.findChild<QMenu*>("viewMenu");
    auto* units = window.findChild<QMenu*>("unitsMenu");
    QAction* action = unitAction(window, unit);
    if (!view || !units || !action)
        return testing::AssertionFailure() << "no View > Units > " << unit.toStdString();
    window.activateWindow();
    QMenuBar* bar = window.menuBar();
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier,
                      bar->actionGeometry(view->menuAction()).center());
    // The next click is aimed with the geometry of the open menu, so it has to wait until that
    // menu is on the screen. The same holds for the Units menu below.
    if (!waitFor([&] { return view->isVisible(); }))
        return testing::AssertionFailure() << "the View menu did not open";
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier,
                      view->actionGeometry(units->menuAction()).center());
    if (!waitFor([&] { return units->isVisible(); }))
        return testing::AssertionFailure() << "the Units menu did not open";
    QTest::mouseClick(units, Qt::LeftButton, Qt::NoModifier,
                      units->actionGeometry(action).center());
    // An open popup takes the mouse and the keyboard for itself. Returning before both menus are
    // gone could send the caller's next click or key to a menu instead of the window.
    if (!waitFor([&] { return !view->isVisible() && !units->isVisible(); }))
        return testing::AssertionFailure() << "the menus stayed open";
    return testing::AssertionSuccess();
}

// Pixels of one problem colour: cyan (boundary) or magenta (non-manifold).
int countColour(const QImage& image, QRgb colour) {
    // Each comparison adds 0 or 1. Alpha is masked off on both sides and the rest must match
    // exactly, so pixels where the colour is blended with its surroundings are not counted.
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += (image.pixel(x, y) & 0xffffff) == (colour & 0xffffff);
    return n;
}

} // namespace

TEST_F(AppTest, MeshInfoShowsTheFactsInTheChosenUnitAndTheUnitIsRemembered) {
    const std::string open = m_oFiles.file("open.stl");
    // A cube reaching 12.7 each way from its middle is 25.4 long on each side, a length that makes
    // the inch figures easy to check. Taking off the last triangle leaves 11 faces and a hole with
    // three edges.
    std::vector<Triangle> triangles = cubeTriangles(12.7f);
    triangles.pop_back();
    writeFile(open, binaryStl(triangles));
    runApp([&](AppSession& app) {
        EXPECT_FALSE(app.window.isSidePanelShown());
        EXPECT_EQ(checkedUnits(app.qtWindow), std::vector<QString>{"Millimetres"});
        // The key I on the view, which has the keyboard.
        QImage image;
        ASSERT_TRUE(waitForPicture(
            app, [](const QImage& i) { return orangeArea(i).count > 1000; }, image));
        app.qtWindow.activateWindow();
        // Qt matches a window's shortcuts while that window is active. Without this wait the key
        // could arrive too early and do nothing.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&app.qtWindow));
        QTest::keyClick(surfaceWindow(app.view), Qt::Key_I);
        ASSERT_TRUE(waitFor([&] { return app.window.isSidePanelShown(); }));
        EXPECT_TRUE(menuAction(app.qtWindow, "View", "Mesh Info")->isChecked());
        // The facts may come later than the panel itself, so one line is waited for. Once it is
        // there, the other lines are read without waiting.
        ASSERT_TRUE(waitFor([&] { return panelSays(app, "Faces: 12"); }))
            << app.window.sidePanelText();
        // The file's numbers are taken as millimetres: 2 / 25.4 gives 0.0787402 inches, and 8 /
        // 25.4 cubed gives 0.00048819 cubic inches.
        EXPECT_TRUE(panelSays(app, "Size: 2 \u00d7 2 \u00d7 2 mm (0.0787402 \u00d7 0.0787402 "
                                   "\u00d7 0.0787402 in)"));
        EXPECT_TRUE(panelSays(app, "Volume: 8 mm\u00b3 (0.00048819 in\u00b3)"));
        EXPECT_TRUE(panelSays(app, "Closed: Yes"));

        // A file opened while the panel is shown gets its own facts.
        app.delegate.openPath(open);
        // "Boundary edges: 3" cannot come from the closed cube, so waiting for it makes sure the
        // lines below are read from the new file's facts and not from the old ones.
        ASSERT_TRUE(waitFor([&] { return panelSays(app, "Boundary edges: 3"); }))
            << app.window.sidePanelText();
        EXPECT_TRUE(panelSays(app, "Closed: No"));
        EXPECT_TRUE(panelSays(app, "Volume: none (not a closed, oriented surface)"));

        ASSERT_TRUE(chooseUnit(app.qtWindow, "Inches"));
        EXPECT_EQ(checkedUnits(app.qtWindow), std::vector<QString>{"Inches"});
        // Choosing a unit says what the file's numbers mean and does not convert them. The side
        // stays 25.4, now in inches, and the figure in brackets becomes 25.4 * 25.4 = 645.16 mm.
        EXPECT_TRUE(panelSays(app, "Size: 25.4 \u00d7 25.4 \u00d7 25.4 in (645.16 \u00d7 "
                                   "645.16 \u00d7 645.16 mm)"))
            << app.window.sidePanelText();
        EXPECT_TRUE(panelSays(app, "Box from: -12.7, -12.7, -12.7 in"));

        // Not modal: the view goes on taking commands with the panel shown.
        const vcg::Point3f turn = app.controller.renderWindow()->m_oObject.m_oRot;
        // The turn was copied by value above. A reference would follow the object, and the
        // comparison after this move could never show a difference.
        app.controller.moveX(10, 10);
        EXPECT_NE(app.controller.renderWindow()->m_oObject.m_oRot, turn);

        ASSERT_TRUE(chooseFromMenu(app.qtWindow, "View", "Mesh Info"));
        EXPECT_FALSE(app.window.isSidePanelShown());
        EXPECT_FALSE(menuAction(app.qtWindow, "View", "Mesh Info")->isChecked());
        // Hidden and without problems shown, nothing is computed.
        EXPECT_EQ(app.controller.renderWindow()->meshFacts(), nullptr);
    });
    // Read after the first run has ended, so it shows what was left in the settings. What is
    // stored is the short code "in" and not the menu's title.
    EXPECT_EQ(plat::storedSetting(NemraMeshInfo::kUnitSetting, ""), "in");
    // The second run never chooses a unit, so Inches can come only from the stored setting. The
    // menu's mark and the unit in use are checked apart, since one could be restored without the
    // other.
    runApp([&](AppSession& app) {
        EXPECT_EQ(checkedUnits(app.qtWindow), std::vector<QString>{"Inches"});
        EXPECT_EQ(app.delegate.meshInfo()->unit(), NUnitInch);
    });
}

TEST_F(AppTest, ShowProblemsDrawsTheHolesRimOverTheMesh) {
    const std::string open = m_oFiles.file("open.stl");
    std::vector<Triangle> triangles = cubeTriangles();
    triangles.erase(triangles.begin(), triangles.begin() + 2);
    writeFile(open, binaryStl(triangles));
    runApp(
        [&](AppSession& app) {
            QImage image;
            ASSERT_TRUE(waitForPicture(
                app, [](const QImage& i) { return orangeArea(i).count > 1000; }, image));
            // The starting picture must hold no cyan at all. Otherwise the count after the command
            // would not prove that the command drew it.
            EXPECT_EQ(countColour(image, qRgb(0, 255, 255)), 0);
            ASSERT_TRUE(chooseFromMenu(app.qtWindow, "View", "Show Problems"));
            EXPECT_TRUE(menuAction(app.qtWindow, "View", "Show Problems")->isChecked());
            ASSERT_TRUE(waitForPicture(
                app, [](const QImage& i) { return countColour(i, qRgb(0, 255, 255)) > 100; },
                image));
            // Removing triangles opens edges but cannot give an edge more than two faces, so
            // nothing may be drawn in the non-manifold colour.
            EXPECT_EQ(countColour(image, qRgb(255, 0, 255)), 0);
            ASSERT_TRUE(chooseFromMenu(app.qtWindow, "View", "Show Problems"));
            EXPECT_FALSE(menuAction(app.qtWindow, "View", "Show Problems")->isChecked());
            EXPECT_FALSE(app.controller.renderWindow()->showsProblems());
            // The last frame with the rim can still be on the screen after the switch is off, so
            // the test waits for a picture with no cyan instead of reading the next one.
            ASSERT_TRUE(waitForPicture(
                app, [](const QImage& i) { return countColour(i, qRgb(0, 255, 255)) == 0; }, image))
                << image.save("/tmp/i16/after.png");
        },
        {open});
}

TEST_F(AppTest, MeasureBetweenTwoCornersOfTheCubeClickedOnThePicture) {
    runApp([&](AppSession& app) {
        QImage image;
        ASSERT_TRUE(waitForPicture(
            app, [](const QImage& i) { return orangeArea(i).count > 1000; }, image));
        const QRect face = orangeArea(image).box;
        app.qtWindow.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&app.qtWindow));
        QWindow* view = surfaceWindow(app.view);
        QTest::keyClick(view, Qt::Key_M);
        ASSERT_TRUE(waitFor([&] { return app.delegate.measureTool()->isMeasuring(); }));
        EXPECT_TRUE(menuAction(app.qtWindow, "View", "Measure")->isChecked());

        // The front face's corners, two pixels in: (-1, 1, 1) and (1, -1, 1).
        const QPoint a = face.topLeft() + QPoint(2, 2);
        // QRect's bottomRight is the last pixel inside the box, so the same inset at both corners
        // puts both clicks on the face and not on its edge.
        const QPoint b = face.bottomRight() - QPoint(2, 2);
        // A click on the background must add no point. If it did, the two clicks on the cube would
        // not be the two ends of the measured line.
        QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        EXPECT_TRUE(app.controller.renderWindow()->measurePoints().empty()) << "off the cube";
        QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, a);
        QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, b);
        ASSERT_EQ(app.controller.renderWindow()->measurePoints().size(), 2u);
        const std::string status = app.window.statusText();
        ASSERT_EQ(status.rfind("Distance ", 0), 0u) << status;
        // "Distance " is nine characters long, and stod reads the number after it and stops at the
        // unit.
        const double distance = std::stod(status.substr(9));
        // The face is 2 by 2, so its diagonal is about 2.828. The inset makes the result a little
        // shorter: on a face 300 pixels wide, two pixels at each end take about 0.027 off each
        // side and 0.038 off the diagonal, well within 0.1.
        EXPECT_NEAR(distance, 2 * std::sqrt(2.0), 0.1) << status;
        EXPECT_NE(status.find(" mm ("), std::string::npos) << status;
        // Both points lie on the front face, so they have the same depth. A click that went
        // through to another face would show here.
        EXPECT_NE(status.find(", z 0 mm"), std::string::npos) << status;
        // The marks are drawn: yellow at the middle of the line.
        ASSERT_TRUE(waitForPicture(
            app, [&](const QImage& i) { return i.pixel((a + b) / 2) == qRgb(255, 255, 0); },
            image));

        // Esc ends it: no marks, the status line as before.
        QTest::keyClick(view, Qt::Key_Escape);
        ASSERT_TRUE(waitFor([&] { return !app.delegate.measureTool()->isMeasuring(); }));
        EXPECT_TRUE(app.controller.renderWindow()->measurePoints().empty());
        // Searching backwards from position 0 can match only at the start, so this says that the
        // status line no longer begins with the distance.
        EXPECT_EQ(app.window.statusText().rfind("Distance", 0), std::string::npos);
        // The middle of the line must be orange again. The empty list above shows that the points
        // are gone, and this shows that the picture was drawn anew without them.
        ASSERT_TRUE(waitForPicture(
            app, [&](const QImage& i) { return isOrange(i.pixel((a + b) / 2)); }, image));
        // Not measuring, a click marks nothing.
        QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, a);
        EXPECT_TRUE(app.controller.renderWindow()->measurePoints().empty());
    });
}

// A double-click while measuring centres the view as it does otherwise, and
// leaves the measure as it was before it: neither of its clicks marks a
// point, whether the measure had none, one or two.
TEST_F(AppTest, ADoubleClickWhileMeasuringCentresAndMarksNothing) {
    runApp([&](AppSession& app) {
        QImage image;
        ASSERT_TRUE(waitForPicture(
            app, [](const QImage& i) { return orangeArea(i).count > 1000; }, image));
        const QRect face = orangeArea(image).box;
        app.qtWindow.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&app.qtWindow));
        QWindow* view = surfaceWindow(app.view);
        NWindow& scene = *app.controller.renderWindow();
        const QPoint a = face.topLeft() + QPoint(2, 2);
        const QPoint b = face.bottomRight() - QPoint(2, 2);
        for (int marked : {0, 1, 2}) {
            SCOPED_TRACE(marked);
            QTest::keyClick(view, Qt::Key_M);
            ASSERT_TRUE(waitFor([&] { return app.delegate.measureTool()->isMeasuring(); }));
            for (const QPoint& p : {a, b}) {
                if (int(scene.measurePoints().size()) < marked)
                    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, p);
            }
            ASSERT_EQ(int(scene.measurePoints().size()), marked);
            const std::vector<vcg::Point3f> before = scene.measurePoints();
            const std::string status = app.window.statusText();

            scene.m_oObject.m_oPivotOffset = vcg::Point3f(0, 0, 0);
            // Somewhere else each time: xdotool's --sync waits for the
            // pointer to move.
            const QPoint onModel = (a * 3 + b) / 4 + QPoint(4, 3) * marked;
            ASSERT_TRUE(xdotool(QStringList{"mousemove", "--sync"} + at(app, onModel) +
                                QStringList{"click", "--repeat", "2", "--delay", "50", "1"}));
            ASSERT_TRUE(waitFor([&] {
                return scene.m_oObject.m_oPivotOffset != vcg::Point3f(0, 0, 0);
            })) << "centred";
            // The second release has been handled once a key sent after it
            // has: Show Axes (A) turned over.
            QAction* axes = menuAction(app.qtWindow, "View", "Show Axes");
            ASSERT_TRUE(axes);
            const bool shown = axes->isChecked();
            ASSERT_TRUE(xdotool({"key", "a"}));
            ASSERT_TRUE(waitFor([&] { return axes->isChecked() != shown; }));
            EXPECT_EQ(scene.measurePoints(), before);
            EXPECT_EQ(app.window.statusText(), status);

            QTest::keyClick(view, Qt::Key_Escape);
            ASSERT_TRUE(waitFor([&] { return !app.delegate.measureTool()->isMeasuring(); }));
            scene.resetView();
        }
    });
}

// The panel leaves the view room at every size of the window down to the
// one it opens at: it takes at most a third of the width, its rows wrap to
// the width left them (none wider than the panel), and it can be narrowed
// below its longest line. A point cloud's panel gives its vertices, box
// and size.
TEST_F(AppTest, MeshInfoTakesAtMostAThirdOfTheWindowAtEverySize) {
    const std::string wide = m_oFiles.file("wide.stl");
    writeFile(wide, binaryStl(boxTriangles({-12345.678f, -0.0012345f, 98765.43f},
                                           {23456.789f, 0.0098765f, 198765.44f})));
    const std::string cloud = m_oFiles.file("cloud.ply");
    writeFile(cloud, "ply\nformat ascii 1.0\nelement vertex 3\nproperty float x\nproperty float "
                     "y\nproperty float z\nend_header\n0 0 0\n1 0 0\n0 2 0.5\n");
    runApp([&](AppSession& app) {
        auto* dock = app.qtWindow.findChild<QDockWidget*>("sidePanel");
        EXPECT_EQ(dock, nullptr) << "made when first shown";
        ASSERT_TRUE(chooseFromMenu(app.qtWindow, "View", "Mesh Info"));
        dock = app.qtWindow.findChild<QDockWidget*>("sidePanel");
        ASSERT_NE(dock, nullptr);
        auto* rows = dock->findChild<QLabel*>("sidePanelRows");
        ASSERT_NE(rows, nullptr);
        const struct {
            std::string file;
            std::string line; // a line the panel shows once the facts are in
        } meshes[] = {
            {"", "Inside out: No"},
            {wide, "Non-manifold vertices: 0"},
            {cloud, "Box to: 1, 2, 0.5 mm"},
        };
        const QSize sizes[] = {{640, 480}, {800, 600}, {1280, 800}, {700, 480}};
        for (const auto& mesh : meshes) {
            SCOPED_TRACE(mesh.file);
            if (!mesh.file.empty())
                app.delegate.openPath(mesh.file);
            ASSERT_TRUE(waitFor([&] { return panelSays(app, mesh.line); }))
                << app.window.sidePanelText();
            for (const QSize& size : sizes) {
                SCOPED_TRACE(size.width());
                app.qtWindow.resize(size);
                ASSERT_TRUE(waitFor([&] {
                    QApplication::processEvents();
                    return app.qtWindow.size() == size && dock->isVisible();
                }));
                QApplication::processEvents();
                EXPECT_LE(dock->width(), size.width() / 3) << app.window.sidePanelText();
                EXPECT_GE(app.view.frame().size.width, size.width() * 3 / 5);
                // Wrapped to the panel, not cut at its edge.
                EXPECT_LE(rows->width(), dock->width());
                EXPECT_LT(dock->minimumSizeHint().width(), size.width() / 4);
            }
        }
        // The cloud's panel: what it has, and nothing of a surface.
        EXPECT_TRUE(panelSays(app, "Vertices: 3"));
        EXPECT_TRUE(panelSays(app, "Faces: none (a point cloud)"));
        EXPECT_TRUE(panelSays(app, "Size: 1 \u00d7 2 \u00d7 0.5 mm (0.0393701 \u00d7 "
                                   "0.0787402 \u00d7 0.019685 in)"))
            << app.window.sidePanelText();
        EXPECT_TRUE(panelSays(app, "Box from: 0, 0, 0 mm"));
        EXPECT_FALSE(panelSays(app, "Area: 0 mm\u00b2"));
    });
}

// A 3MF of inches shows inches everywhere, whatever View > Units says; a file
// that names no unit is in the unit chosen.
TEST_F(AppTest, AFilesOwnUnitHoldsInThePanelAndTheStatusLine) {
    const std::string inches = m_oFiles.file("inches.3mf");
    modelPackage(inches, boxModel("unit=\"inch\"", 10, 20, 30));
    runApp(
        [&](AppSession& app) {
            ASSERT_TRUE(waitFor([&] { return app.window.title() == "Nemra \u2014 inches.3mf"; }));
            EXPECT_EQ(app.window.statusText(), "12 faces, 8 vertices, 10 \u00d7 20 \u00d7 30 in");
            ASSERT_TRUE(chooseFromMenu(app.qtWindow, "View", "Mesh Info"));
            const char* size = "Size: 10 \u00d7 20 \u00d7 30 in (254 \u00d7 508 \u00d7 762 mm)";
            ASSERT_TRUE(waitFor([&] { return panelSays(app, size); }))
                << app.window.sidePanelText();
            EXPECT_TRUE(panelSays(app, "Unit: Inches, the file's own"));
            ASSERT_TRUE(chooseUnit(app.qtWindow, "Centimetres"));
            EXPECT_TRUE(panelSays(app, size)) << app.window.sidePanelText();
            // The cube names none: centimetres, as chosen.
            app.delegate.openPath(sourcePath("Desktop/Resources/cube.stl"));
            ASSERT_TRUE(waitFor([&] { return panelSays(app, "Unit: Centimetres, as chosen"); }))
                << app.window.sidePanelText();
            EXPECT_TRUE(panelSays(app, "Size: 2 \u00d7 2 \u00d7 2 cm (0.787402 \u00d7 0.787402 "
                                       "\u00d7 0.787402 in)"))
                << app.window.sidePanelText();
            EXPECT_EQ(app.window.statusText(), "12 faces, 8 vertices, 2 \u00d7 2 \u00d7 2");
        },
        {inches});
}

// A closed, oriented mesh wound inwards: the panel says so, and what to do,
// where it said only "Coherently oriented: Yes"; the right way round it
// says nothing of it.
TEST(MeshInfoRows, AnInsideOutMeshIsSaidToBeSoInWordsToActOn) {
    TempDir dir;
    std::vector<Triangle> inward = cubeTriangles();
    for (Triangle& t : inward)
        std::swap(t[1], t[2]);
    const struct {
        std::vector<Triangle> triangles;
        const char* insideOut;
        const char* volume;
    } cases[] = {
        {inward,
         "Yes: every face points inwards (its volume is negative). Reverse the faces (flip "
         "normals) in the program that made the file, or a slicer may read it as a hole.",
         "-8 mm\u00b3 (-0.00048819 in\u00b3) (inside out)"},
        {cubeTriangles(), "No", "8 mm\u00b3 (0.00048819 in\u00b3)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.insideOut);
        const std::string path = dir.file("cube.stl");
        writeFile(path, binaryStl(c.triangles));
        Nemra mesh;
        ASSERT_EQ(loadMesh(mesh, path.c_str()), NStatusOk);
        const auto rows = meshInfoRows(computeMeshFacts(mesh), NUnitMillimetre);
        const auto row = [&](const std::string& label) {
            for (const auto& [l, value] : rows)
                if (l == label)
                    return value;
            return std::string("(none)");
        };
        EXPECT_EQ(row("Coherently oriented"), "Yes");
        EXPECT_EQ(row("Closed"), "Yes");
        EXPECT_EQ(row("Inside out"), c.insideOut);
        EXPECT_EQ(row("Volume"), c.volume);
    }
}
