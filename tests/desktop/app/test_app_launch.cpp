// The viewer at start: the built-in cube copied into the cache folder and
// drawn, the window and its menus, and the files given at start, which take
// the road of the Open command.
#include <sys/stat.h>

#include <QAction>

#include <algorithm>

#include "AppTest.h"
#include "base/NStatus.h"
#include "PlatformFiles.h"

namespace {

// Keeps the permission, set-id and sticky bits and drops the file type. A path that stat cannot
// read gives -1, which equals no real mode, so a comparison with 0700 then fails.
int modeOf(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

// The built-in cube as a string, so that it compares directly with what readFile returns. EXPECT
// does not stop here: a failed read is reported, and the bytes gathered so far are still returned.
std::string cubeResource() {
    plat::Bytes bytes;
    EXPECT_TRUE(plat::resourceBytes("cube", "stl", bytes));
    return std::string(bytes.begin(), bytes.end());
}

// Name of a copy in the cache folder: numbered(6, "STL") gives "6.STL", the type's case kept.
std::string numbered(long long n, const std::string& type) {
    return std::to_string(n) + "." + type;
}

} // namespace

TEST_F(AppTest, AtStartTheOrangeCubeIsDrawnFromItsCopyInTheCacheFolder) {
    // Read before runApp, because the launch itself takes a number for the cube's copy. Other
    // tests in the same process may have moved the counter on, so the expected name is built from
    // it, not from 0.
    const long long first = NemraCGLViewController::cacheFileCounter();
    runApp([&](AppSession& app) {
        EXPECT_EQ(app.window.title(), "Nemra");
        EXPECT_EQ(cacheEntries(), std::vector<std::string>{numbered(first, "stl")});
        EXPECT_EQ(readFile(cacheFolder() + "/" + numbered(first, "stl")), cubeResource());
        // Open to the owner alone: no bits for the group or for others.
        EXPECT_EQ(modeOf(cacheFolder()), 0700);
        EXPECT_EQ(app.controller.builtInModelOutcome().status, NStatusOk);
        EXPECT_TRUE(messages(app).empty());

        // The cube's front face, head on: an orange square in the middle of
        // the view with black all round.
        QImage image;
        // Pictures are taken until one holds enough orange. ASSERT, because every measurement
        // below is made on this image.
        ASSERT_TRUE(waitForPicture(
            app, [](const QImage& i) { return orangeArea(i).count > 1000; }, image));
        const OrangeArea area = orangeArea(image);
        const QPoint centre = image.rect().center();
        EXPECT_TRUE(isOrange(image.pixel(centre))) << std::hex << image.pixel(centre);
        // Two pixels of slack, as the centre of a rectangle is rounded to a whole pixel.
        EXPECT_LE(std::abs(area.box.center().x() - centre.x()), 2);
        EXPECT_LE(std::abs(area.box.center().y() - centre.y()), 2);
        EXPECT_LE(std::abs(area.box.width() - area.box.height()), 2);
        // Framed to fill most of the view's smaller side.
        const int side = std::min(image.width(), image.height());
        // With a smaller side of 480 the square's height must lie between 336 and 432, both
        // excluded.
        EXPECT_GT(area.box.height(), side * 7 / 10);
        EXPECT_LT(area.box.height(), side * 9 / 10);
        // The mask drops the alpha byte, so only the colour has to be black.
        EXPECT_EQ(image.pixel(2, 2) & 0xffffff, 0u);
        // Lit head on, the face is one colour.
        EXPECT_EQ(area.shades, 1);
        // The whole list is compared, so a second checked mode would fail as well as a missing
        // one.
        EXPECT_EQ(checkedModes(app.qtWindow), std::vector<QString>{"Flat"});
    });
}

TEST_F(AppTest, TheFirstCopyOfALaunchIsNumberedZero) {
    // The counter lasts as long as the process, so after any earlier launch in it the first copy
    // can no longer be 0.stl.
    if (NemraCGLViewController::cacheFileCounter() != 0)
        GTEST_SKIP() << "needs a process of its own, as ctest runs it";
    runApp([&](AppSession&) { EXPECT_EQ(cacheEntries(), std::vector<std::string>{"0.stl"}); });
}

TEST_F(AppTest, TheMenusHoldTheCommandsWithTheirShortcuts) {
    runApp([&](AppSession& app) {
        struct Item {
            const char* menu;
            const char* title;
            const char* shortcut;
            bool checkable;
        };
        const Item items[] = {
            {"File", "Open…", "Ctrl+O", false},    {"File", "Reload", "F5", false},
            {"File", "Save", "Ctrl+S", false},     {"File", "Save As…", "Ctrl+Shift+S", false},
            {"File", "Quit", "Ctrl+Q", false},     {"Render", "Box", "Ctrl+1", true},
            {"Render", "Points", "Ctrl+2", true},  {"Render", "Wire", "Ctrl+3", true},
            {"Render", "Flat", "Ctrl+4", true},    {"Render", "Smooth", "Ctrl+5", true},
            {"Render", "Show Edges", "E", true},   {"Render", "Light Both Sides", "L", true},
            {"View", "Reset View", "Home", false}, {"View", "Iso", "0", false},
            {"View", "Top", "1", false},           {"View", "Bottom", "2", false},
            {"View", "Front", "3", false},         {"View", "Back", "4", false},
            {"View", "Left", "5", false},          {"View", "Right", "6", false},
            {"View", "Orthographic", "O", true},   {"View", "Headlight Only", "H", true},
        };
        for (const Item& item : items) {
            SCOPED_TRACE(item.title);
            QAction* action = menuAction(app.qtWindow, item.menu, item.title);
            // Ends the run at the first missing item, since the lines below dereference the
            // action; the trace names the title.
            ASSERT_NE(action, nullptr);
            // shortcut() gives only the first of an action's keys, so Reload matches F5 here
            // although it has more than one.
            EXPECT_EQ(action->shortcut(), QKeySequence(item.shortcut));
            EXPECT_EQ(action->isCheckable(), item.checkable);
        }
        // Reload has a second key.
        QAction* reload = menuAction(app.qtWindow, "File", "Reload");
        ASSERT_NE(reload, nullptr);
        // The order counts too: F5 has to stay first, or the table's check above fails.
        EXPECT_EQ(reload->shortcuts(),
                  (QList<QKeySequence>{QKeySequence("F5"), QKeySequence("Ctrl+R")}));
    });
}

TEST_F(AppTest, FilesGivenAtStartOpenAfterTheCubeTheirTypeFromTheNameAlone) {
    // A folder name with dots, and a type in capitals that stays so.
    ASSERT_EQ(mkdir(m_oFiles.file("a.b").c_str(), 0700), 0);
    const std::string dotted = m_oFiles.file("a.b/model.stl");
    const std::string capitals = m_oFiles.file("MODEL.STL");
    writeFile(dotted, binaryStl(boxTriangles(1, 1, 1)));
    // A shape unlike the other file's cube, so that the picture tells which of the two is shown;
    // it is also text where the other is binary.
    writeFile(capitals, asciiStl(boxTriangles(0.5f, 2, 0.5f)));
    // The cube takes number n and the files follow in the order given: with n = 4 the folder holds
    // 4.stl, 5.stl and 6.STL.
    const long long n = NemraCGLViewController::cacheFileCounter();
    runApp(
        [&](AppSession& app) {
            EXPECT_EQ(cacheEntries(),
                      (std::vector<std::string>{numbered(n, "stl"), numbered(n + 1, "stl"),
                                                numbered(n + 2, "STL")}));
            // The copies are compared byte for byte with the files given.
            EXPECT_EQ(readFile(cacheFolder() + "/" + numbered(n + 1, "stl")), readFile(dotted));
            EXPECT_EQ(readFile(cacheFolder() + "/" + numbered(n + 2, "STL")), readFile(capitals));
            EXPECT_TRUE(messages(app).empty());
            // The last one is shown: the tall box.
            QImage image;
            EXPECT_TRUE(waitForPicture(app, showsTallBox, image));
        },
        {dotted, capitals});
}

TEST_F(AppTest, ANameWithoutAPlainTypeIsRefusedWithAMessageAndNothingIsWritten) {
    ASSERT_EQ(mkdir(m_oFiles.file("x.stl").c_str(), 0700), 0);
    // The name without a dot has to stay first: refused.front() is written again below with other
    // bytes.
    const std::vector<std::string> refused = {
        m_oFiles.file("x.stl/model"),      // no type in the name: none from the folder
        m_oFiles.file("model.s-l"),        // not letters and digits
        m_oFiles.file("model.stl "),       // a blank
        m_oFiles.file("model."),           // nothing after the dot
        m_oFiles.file("model.st\xc3\xa9"), // a letter beyond ASCII
    };
    for (const std::string& path : refused)
        writeFile(path, binaryStl(boxTriangles(1, 1, 1)));
    // Bytes that tell no type (an OBJ's text): a name without an ending is
    // read by the type its bytes show.
    writeFile(refused.front(), objText(boxTriangles(1, 1, 1)));
    const long long n = NemraCGLViewController::cacheFileCounter();
    runApp(
        [&](AppSession& app) {
            // One message for them all, naming each, with the keyboard focus.
            QMessageBox* box = waitForMessage(app);
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(messages(app).size(), 1u);
            EXPECT_EQ(box->text().toStdString(), "Nemra could not open 5 of the files given.");
            for (const std::string& path : refused) {
                // Only the part after the last slash is looked for, within its quotation marks:
                // "model" in quotes is not found inside "model.s-l" in quotes.
                const std::string name = path.substr(path.find_last_of('/') + 1);
                EXPECT_NE(box->informativeText().toStdString().find("\u201c" + name + "\u201d"),
                          std::string::npos)
                    << box->informativeText().toStdString();
            }
            EXPECT_TRUE(QTest::qWaitForWindowActive(box));
            // Only the cube's copy, and the cube still drawn.
            EXPECT_EQ(cacheEntries(), std::vector<std::string>{numbered(n, "stl")});
            // One number used, by the cube: a refused file takes none.
            EXPECT_EQ(NemraCGLViewController::cacheFileCounter(), n + 1);
            closeMessages(app);
            // Twelve faces are two triangles for each of the cube's six sides.
            EXPECT_EQ(app.controller.renderWindow()->m_oObject.m_oMesh.fn, 12);
            QImage image;
            EXPECT_TRUE(waitForPicture(
                app, [](const QImage& i) { return orangeArea(i).count > 1000; }, image));
        },
        refused);
}

TEST_F(AppTest, FailingFilesAtLaunchKeepTheCubeAndGiveOneMessage) {
    // Two different failures: a known type whose file is missing, and a file that exists but whose
    // type is not read.
    const std::string missing = m_oFiles.file("nosuch.stl");
    const std::string other = m_oFiles.file("model.dae");
    writeFile(other, "<COLLADA/>\n");
    runApp(
        [&](AppSession& app) {
            QMessageBox* box = waitForMessage(app);
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(messages(app).size(), 1u);
            EXPECT_EQ(box->text().toStdString(), "Nemra could not open 2 of the files given.");
            // One line for each file, in the order given, each with its own reason.
            EXPECT_EQ(box->informativeText().toStdString(),
                      "Nemra could not open \u201cnosuch.stl\u201d. The file does not exist.\n"
                      "Nemra could not open \u201cmodel.dae\u201d. Not an STL, OBJ, PLY, OFF, "
                      "3MF, glTF, GLB, AMF, STEP or IGES file.");
            EXPECT_TRUE(QTest::qWaitForWindowActive(box));
            closeMessages(app);
            EXPECT_EQ(app.window.title(), "Nemra");
            EXPECT_EQ(app.window.statusText(), "12 faces, 8 vertices, 2 \u00d7 2 \u00d7 2");
            QImage image;
            EXPECT_TRUE(waitForPicture(
                app, [](const QImage& i) { return orangeArea(i).count > 1000; }, image));
        },
        {missing, other});
}

// Calls the controller directly, without a file name. The type ends the copy's name, so
// "stl/../../y" after "5." would lead to a y beside the cache folder.
TEST_F(AppTest, TheControllerRefusesTypesThatWouldLeaveTheCacheFolder) {
    runApp([&](AppSession& app) {
        const std::vector<std::string> before = cacheEntries();
        // Taken once the app runs, so the cube's copy is already counted, and the refusals must
        // change neither the number nor the folder.
        const long long n = NemraCGLViewController::cacheFileCounter();
        const plat::Bytes bytes(10, 'x');
        for (const char* type : {"../x", "stl/../../y", "", "st l", "stl\n"}) {
            SCOPED_TRACE(type);
            EXPECT_EQ(app.controller.openMeshType(type, &bytes), NStatusNotMeshPath);
            const NemraOpenOutcome& outcome = app.controller.openRoad().lastOutcome();
            EXPECT_TRUE(outcome.refused);
            EXPECT_FALSE(outcome.shown);
            // Closed on each turn, so that no message is left over for the next type.
            closeMessages(app);
        }
        EXPECT_EQ(cacheEntries(), before);
        EXPECT_EQ(NemraCGLViewController::cacheFileCounter(), n);
        // The cube stays.
        EXPECT_EQ(app.controller.renderWindow()->m_oObject.m_oMesh.fn, 12);
        // Capitals make no difference to whether a type can be opened. "dae" is made of plain
        // letters and still refused, as it is no format the viewer reads.
        EXPECT_TRUE(app.controller.canOpenMeshType("Stl"));
        EXPECT_TRUE(app.controller.canOpenMeshType("ply"));
        EXPECT_TRUE(app.controller.canOpenMeshType("3MF"));
        EXPECT_FALSE(app.controller.canOpenMeshType("dae"));
    });
}
