// Files from outside (the command line, a drop), the title and the status
// line, a slow load that leaves the window drawing, and Reload on Change.
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

#include <sys/stat.h>
#include <unistd.h>

#include <set>

#include "AppTest.h"
#include "NGltfFixture.h"
#include "scene/NRenderMode.h"

namespace {

const Nemra& shownMesh(AppSession& app) {
    return app.controller.renderWindow()->m_oObject.m_oMesh;
}

float shownHeight(AppSession& app) {
    return shownMesh(app).bbox.DimY();
}

void dropFiles(AppSession& app, const std::vector<std::string>& paths) {
    QMimeData mime;
    QList<QUrl> urls;
    for (const std::string& path : paths)
        urls.push_back(QUrl::fromLocalFile(QString::fromStdString(path)));
    mime.setUrls(urls);
    QWindow* target = surfaceWindow(app.view);
    const QPointF centre(target->width() / 2.0, target->height() / 2.0);
    QDragEnterEvent enter(centre.toPoint(), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(centre, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &drop);
    EXPECT_TRUE(drop.isAccepted());
}

// A wavy grid of n x n squares, two facets each, all distinct: a load that
// takes a while.
std::vector<Triangle> gridTriangles(int n) {
    std::vector<Triangle> t;
    t.reserve(static_cast<size_t>(2 * n * n));
    const auto at = [n](int i, int j) {
        const float x = static_cast<float>(i) / n, y = static_cast<float>(j) / n;
        return std::array<float, 3>{x, y, 0.05f * static_cast<float>((i * 7 + j * 3) % 5)};
    };
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            t.push_back({at(i, j), at(i + 1, j), at(i + 1, j + 1)});
            t.push_back({at(i, j), at(i + 1, j + 1), at(i, j + 1)});
        }
    return t;
}

// A .gltf of the triangles with its buffer in a file of its own beside it;
// with lines, the corners drawn as lines as well.
void writeGltfWithBuffer(const std::string& path, const std::string& bufferName,
                         const std::vector<Triangle>& triangles, bool lines = false) {
    std::vector<float> xyz;
    for (const Triangle& t : triangles)
        for (const auto& corner : t)
            xyz.insert(xyz.end(), corner.begin(), corner.end());
    nemra_gltf::Builder b;
    const int position = b.positions(xyz);
    const std::string attributes =
        "{\"attributes\":{\"POSITION\":" + std::to_string(position) + "}";
    b.mesh(attributes + "}" + (lines ? "," + attributes + ",\"mode\":1}" : ""));
    writeFile(path.substr(0, path.rfind('/') + 1) + bufferName, b.bin());
    writeFile(path, b.json(bufferName));
}

} // namespace

// The cache folder holds the file alone: a glTF's buffers are read beside the
// file the user chose, on every road that opens it.
TEST_F(AppTest, AGltfFindsItsBuffersBesideTheUsersFileOnEveryRoad) {
    TempDir elsewhere;
    const std::string launched = m_oFiles.file("launched.gltf");
    const std::string opened = elsewhere.file("opened.gltf");
    ASSERT_EQ(mkdir(elsewhere.file("parts").c_str(), 0700), 0);
    const std::string dropped = elsewhere.file("parts/dropped.gltf");
    writeGltfWithBuffer(launched, "launched.bin", boxTriangles(1, 1, 1), true);
    writeGltfWithBuffer(opened, "opened.bin", boxTriangles(1, 2, 1));
    writeGltfWithBuffer(dropped, "dropped.bin", boxTriangles(1, 3, 1));
    runApp(
        [&](AppSession& app) {
            EXPECT_TRUE(messages(app).empty());
            EXPECT_FLOAT_EQ(shownHeight(app), 2.0f);
            // The status line says what of the file is not drawn.
            EXPECT_EQ(app.window.statusText(), "12 faces, 8 vertices, 2 \u00d7 2 \u00d7 2. "
                                               "The file's lines are not drawn");
            app.delegate.openPath(opened);
            EXPECT_TRUE(waitFor([&] { return shownHeight(app) == 4.0f; }, 8000));
            EXPECT_EQ(app.window.statusText(), "12 faces, 8 vertices, 2 \u00d7 4 \u00d7 2");
            dropFiles(app, {dropped});
            EXPECT_TRUE(waitFor([&] { return shownHeight(app) == 6.0f; }, 8000));
            // A reload reads the buffer the changed file names now.
            writeGltfWithBuffer(dropped, "other.bin", boxTriangles(1, 4, 1));
            app.delegate.reloadPath(dropped);
            EXPECT_TRUE(waitFor([&] { return shownHeight(app) == 8.0f; }, 8000));
            EXPECT_TRUE(messages(app).empty());
            EXPECT_EQ(app.window.title(), "Nemra \u2014 dropped.gltf");
        },
        {launched});
}

TEST_F(AppTest, TheTitleNamesTheUsersFileAndTheStatusLineItsCountsAndSize) {
    const std::string path = m_oFiles.file("box.stl");
    writeFile(path, binaryStl(boxTriangles(1, 2, 0.25f)));
    runApp(
        [&](AppSession& app) {
            EXPECT_EQ(app.window.title(), "Nemra \u2014 box.stl");
            EXPECT_EQ(app.window.statusText(), "12 faces, 8 vertices, 2 \u00d7 4 \u00d7 0.5");
            // A file that is not a mesh: the message says so, and the title
            // and status line still describe what is shown.
            const std::string broken = m_oFiles.file("broken.obj");
            writeFile(broken, "f 1 2 3\n");
            app.delegate.openPath(broken);
            QMessageBox* box = waitForMessage(app);
            ASSERT_NE(box, nullptr);
            EXPECT_NE(box->text().toStdString().find("broken.obj"), std::string::npos);
            closeMessages(app);
            EXPECT_EQ(app.window.title(), "Nemra \u2014 box.stl");
            EXPECT_EQ(app.window.statusText(), "12 faces, 8 vertices, 2 \u00d7 4 \u00d7 0.5");
        },
        {path});
}

TEST_F(AppTest, AtStartTheTitleIsPlainAndTheStatusLineDescribesTheCube) {
    runApp([&](AppSession& app) {
        EXPECT_EQ(app.window.title(), "Nemra");
        EXPECT_EQ(app.window.statusText(), "12 faces, 8 vertices, 2 \u00d7 2 \u00d7 2");
    });
}

TEST_F(AppTest, FilesDroppedOnTheViewOpenThroughTheOpenRoadTheLastShown) {
    const std::string wide = m_oFiles.file("wide.stl");
    const std::string tall = m_oFiles.file("tall.obj");
    writeFile(wide, binaryStl(boxTriangles(2, 0.5f, 0.5f)));
    writeFile(tall, objText(boxTriangles(0.5f, 2, 0.5f)));
    const std::string refused = m_oFiles.file("model.st l");
    writeFile(refused, binaryStl(boxTriangles(1, 1, 1)));
    runApp([&](AppSession& app) {
        const long long n = NemraCGLViewController::cacheFileCounter();
        dropFiles(app, {wide, tall});
        EXPECT_TRUE(messages(app).empty());
        EXPECT_EQ(readFile(cacheFolder() + "/" + std::to_string(n) + ".stl"), readFile(wide));
        EXPECT_EQ(readFile(cacheFolder() + "/" + std::to_string(n + 1) + ".obj"), readFile(tall));
        EXPECT_EQ(app.window.title(), "Nemra \u2014 tall.obj");
        EXPECT_FLOAT_EQ(shownHeight(app), 4.0f);
        QImage image;
        EXPECT_TRUE(waitForPicture(app, showsTallBox, image));

        // The same type rule as Open: refused with the same message.
        const size_t entries = cacheEntries().size();
        dropFiles(app, {refused});
        QMessageBox* box = waitForMessage(app);
        ASSERT_NE(box, nullptr);
        EXPECT_NE(box->text().toStdString().find("model.st l"), std::string::npos);
        closeMessages(app);
        EXPECT_EQ(cacheEntries().size(), entries);
        EXPECT_FLOAT_EQ(shownHeight(app), 4.0f);
    });
}

TEST_F(AppTest, ASlowLoadShowsProgressWhileFramesGoOnAndNoneShowsAHalfLoadedMesh) {
    const std::string path = m_oFiles.file("grid.stl");
    writeFile(path, binaryStl(gridTriangles(450)));
    runApp([&](AppSession& app) {
        // The grid's load (the launch's second copy) is held until the
        // frames have been seen going on: slow on any machine.
        LoadGate gate("/1.stl");
        const unsigned long long framesBefore = app.controller.framesPresented();
        app.delegate.openPath(path);
        // Back while the load still runs: the window was never held for it.
        ASSERT_TRUE(app.controller.isLoading());
        EXPECT_EQ(app.window.progressText(), "Loading grid.stl\u2026");

        // Every look, between frames, finds the whole cube or the whole grid;
        // the cube, turned at every look, is drawn as it turns.
        std::set<std::pair<int, int>> seen;
        const auto look = [&] {
            const Nemra& mesh = shownMesh(app);
            seen.insert({mesh.fn, mesh.vn});
            if (app.controller.isLoading())
                app.controller.moveX(0, 1);
        };
        ASSERT_TRUE(waitFor(
            [&] {
                look();
                return app.controller.framesPresented() - framesBefore > 3;
            },
            120000));
        EXPECT_TRUE(app.controller.isLoading());
        gate.open();
        ASSERT_TRUE(waitFor(
            [&] {
                look();
                return !app.controller.isLoading();
            },
            120000));
        const Nemra& mesh = shownMesh(app);
        EXPECT_EQ(mesh.fn, 2 * 450 * 450);
        EXPECT_EQ(mesh.vn, 451 * 451);
        EXPECT_EQ(seen, (std::set<std::pair<int, int>>{{12, 8}, {mesh.fn, mesh.vn}}));
        EXPECT_EQ(app.window.progressText(), "");
        EXPECT_EQ(app.window.title(), "Nemra \u2014 grid.stl");
        EXPECT_EQ(checkedModes(app.qtWindow), std::vector<QString>{"Flat"});
        EXPECT_TRUE(messages(app).empty());
    });
}

// The file named at launch loads while the window comes up: the window is on
// the screen with the cube before the load is over, the copies keep their
// order, and the progress shows once the load has taken a while.
TEST_F(AppTest, ALaunchFileLoadsWhileTheWindowComesUp) {
    const std::string path = m_oFiles.file("grid.stl");
    writeFile(path, binaryStl(gridTriangles(450)));
    // Held until the progress has been seen: slow on any machine.
    LoadGate gate("/1.stl");
    runApp(
        [&](AppSession& app) {
            ASSERT_TRUE(app.controller.isLoading()) << "the window waited for the load";
            EXPECT_EQ(shownMesh(app).fn, 12);
            ASSERT_TRUE(waitFor([&] { return !app.window.progressText().empty(); }, 120000));
            EXPECT_EQ(app.window.progressText(), "Loading grid.stl\u2026");
            EXPECT_TRUE(app.controller.isLoading());
            gate.open();
            ASSERT_TRUE(waitFor([&] { return !app.controller.isLoading(); }, 120000));
            EXPECT_EQ(shownMesh(app).fn, 2 * 450 * 450);
            EXPECT_EQ(app.window.progressText(), "");
            EXPECT_EQ(app.window.title(), "Nemra \u2014 grid.stl");
            EXPECT_EQ(cacheEntries(), (std::vector<std::string>{"0.stl", "1.stl"}));
            EXPECT_EQ(readFile(cacheFolder() + "/1.stl"), readFile(path));
            EXPECT_TRUE(messages(app).empty());
        },
        {path}, ScriptStart::WindowShown);
}

// ---- Reload on Change ----

class ReloadTest : public AppTest {
protected:
    void SetUp() override {
        m_sPath = m_oFiles.file("model.stl");
        writeFile(m_sPath, binaryStl(boxTriangles(1, 1, 1)));
    }
    // Runs the viewer on the file, the script once it is shown.
    void run(const std::function<void(AppSession&)>& script) {
        runApp(
            [&](AppSession& app) {
                ASSERT_FLOAT_EQ(shownHeight(app), 2.0f);
                script(app);
                EXPECT_TRUE(messages(app).empty()) << "a reload never shows a message box";
            },
            {m_sPath});
    }
    // The reload of a box of that height, or false after some seconds.
    bool waitForHeight(AppSession& app, float height, int milliseconds = 8000) {
        return waitFor([&] { return shownHeight(app) == height; }, milliseconds);
    }
    bool waitForStatus(AppSession& app, const std::string& part) {
        return waitFor([&] { return app.window.statusText().find(part) != std::string::npos; },
                       8000);
    }
    std::string m_sPath;
};

TEST_F(ReloadTest, TheItemIsOnAtStartAndWatchesTheUsersFileNotItsCopy) {
    run([&](AppSession& app) {
        QAction* item = menuAction(app.qtWindow, "File", "Reload on Change");
        ASSERT_NE(item, nullptr);
        EXPECT_TRUE(item->isCheckable());
        EXPECT_TRUE(item->isChecked());
        EXPECT_EQ(app.delegate.reloadWatch().path(), m_sPath);
        EXPECT_TRUE(app.delegate.reloadWatch().watching());
    });
}

TEST_F(ReloadTest, AChangedFileIsReloadedKeepingModeTurnAndZoom) {
    run([&](AppSession& app) {
        app.window.menuItem("renderModeWireMenuItem")->performAction();
        app.controller.moveX(30, 20);
        app.controller.zoom(5);
        const vcg::Point3f pos = app.controller.renderWindow()->m_oObject.m_oPos;
        const vcg::Point3f rot = app.controller.renderWindow()->m_oObject.m_oRot;
        const float framed = app.controller.renderWindow()->m_fFramedDistance;
        const long long n = NemraCGLViewController::cacheFileCounter();
        const std::vector<std::string> entries = cacheEntries();

        writeFile(m_sPath, binaryStl(boxTriangles(1, 3, 1)));
        ASSERT_TRUE(waitForHeight(app, 6.0f));
        const NObject& object = app.controller.renderWindow()->m_oObject;
        EXPECT_EQ(object.m_eRenderMode, Wire);
        // The zoom keeps its share of the framing distance of the new size.
        const float grown = app.controller.renderWindow()->m_fFramedDistance / framed;
        EXPECT_GT(grown, 1.0f);
        EXPECT_FLOAT_EQ(object.m_oPos[2], pos[2] * grown);
        EXPECT_EQ(object.m_oRot, rot);
        EXPECT_EQ(checkedModes(app.qtWindow), std::vector<QString>{"Wire"});
        EXPECT_EQ(app.window.statusText(), "12 faces, 8 vertices, 2 \u00d7 6 \u00d7 2");
        EXPECT_EQ(app.window.title(), "Nemra \u2014 model.stl");
        // Through the open road, replacing the copy it reloads: the file's
        // copy (numbered after the cube's) holds the new bytes, and no number
        // is taken.
        EXPECT_EQ(NemraCGLViewController::cacheFileCounter(), n);
        EXPECT_EQ(cacheEntries(), entries);
        EXPECT_EQ(readFile(cacheFolder() + "/" + std::to_string(n - 1) + ".stl"),
                  readFile(m_sPath));
    });
}

// File > Reload reads the shown file again when asked, with either of its
// keys, as a reload on change does: the mode stays.
TEST_F(ReloadTest, ReloadWithF5OrCtrlRReadsTheFileAgainKeepingTheMode) {
    run([&](AppSession& app) {
        // Not watched: only the command reloads.
        app.window.menuItem("reloadOnChangeMenuItem")->performAction();
        ASSERT_FALSE(app.delegate.reloadWatch().watching());
        app.window.menuItem("renderModeWireMenuItem")->performAction();
        QAction* item = menuAction(app.qtWindow, "File", "Reload");
        ASSERT_NE(item, nullptr);
        EXPECT_TRUE(item->isEnabled());
        const struct {
            const char* keys;
            float height;
        } cases[] = {{"F5", 6.0f}, {"Ctrl+R", 8.0f}};
        for (const auto& c : cases) {
            SCOPED_TRACE(c.keys);
            writeFile(m_sPath, binaryStl(boxTriangles(1, c.height / 2, 1)));
            press(app, c.keys);
            ASSERT_TRUE(waitForHeight(app, c.height));
            EXPECT_EQ(app.controller.renderWindow()->m_oObject.m_eRenderMode, Wire);
            EXPECT_EQ(checkedModes(app.qtWindow), std::vector<QString>{"Wire"});
        }
    });
}

TEST_F(AppTest, ReloadIsDisabledWhileTheBuiltInCubeIsShown) {
    runApp([&](AppSession& app) {
        QAction* item = menuAction(app.qtWindow, "File", "Reload");
        ASSERT_NE(item, nullptr);
        EXPECT_FALSE(item->isEnabled());
        const long long n = NemraCGLViewController::cacheFileCounter();
        press(app, "F5");
        app.delegate.reload(nullptr);
        EXPECT_FALSE(app.controller.isLoading());
        EXPECT_EQ(NemraCGLViewController::cacheFileCounter(), n);
        EXPECT_TRUE(messages(app).empty());
    });
}

// A reload builds its arrays once, in the mode it keeps: never first in
// Flat, as every other open shows a mesh.
TEST_F(ReloadTest, AReloadBuildsItsArraysOnceInTheModeItKeeps) {
    run([&](AppSession& app) {
        const struct {
            const char* item;
            int mode;
            float height;
        } cases[] = {
            {"renderModeSmoothMenuItem", Smooth, 6.0f},
            {"renderModeBoxMenuItem", Box, 8.0f},
            {"renderModePointsMenuItem", Points, 10.0f},
        };
        const NObject& object = app.controller.renderWindow()->m_oObject;
        for (const auto& c : cases) {
            SCOPED_TRACE(c.item);
            app.window.menuItem(c.item)->performAction();
            ASSERT_EQ(object.m_eRenderMode, c.mode);
            const size_t builds = object.arrayBuilds();
            writeFile(m_sPath, binaryStl(boxTriangles(1, c.height / 2, 1)));
            ASSERT_TRUE(waitForHeight(app, c.height));
            EXPECT_EQ(object.m_eRenderMode, c.mode);
            EXPECT_EQ(object.arrayBuilds(), builds + 1);
        }
    });
}

// A slow reload goes on while the last picture stays, says so in the busy
// indicator, and the indicator goes once the new mesh is shown.
TEST_F(ReloadTest, ASlowReloadShowsItsProgressUntilItIsShown) {
    run([&](AppSession& app) {
        // The reload writes over the file's copy, numbered after the cube's.
        LoadGate gate("/1.stl");
        writeFile(m_sPath, binaryStl(boxTriangles(1, 3, 1)));
        ASSERT_TRUE(waitFor([&] { return !app.window.progressText().empty(); }, 120000));
        EXPECT_EQ(app.window.progressText(), "Reloading model.stl\u2026");
        EXPECT_TRUE(app.controller.isLoading());
        EXPECT_FLOAT_EQ(shownHeight(app), 2.0f);
        gate.open();
        ASSERT_TRUE(waitForHeight(app, 6.0f));
        EXPECT_FALSE(app.controller.isLoading());
        EXPECT_EQ(app.window.progressText(), "");
        EXPECT_EQ(app.window.statusText(), "12 faces, 8 vertices, 2 \u00d7 6 \u00d7 2");
    });
}

TEST_F(ReloadTest, AHalfWrittenFileKeepsTheLastPictureAndTheFinishedOneIsShown) {
    run([&](AppSession& app) {
        const std::string full = binaryStl(boxTriangles(1, 3, 1));
        writeFile(m_sPath, full.substr(0, full.size() / 2));
        ASSERT_TRUE(waitForStatus(app, "Could not reload"));
        // One line: the file, why, and what is shown.
        const std::string status = app.window.statusText();
        EXPECT_EQ(status.rfind("Could not reload \u201cmodel.stl\u201d: ", 0), 0u) << status;
        EXPECT_EQ(status.find('\n'), std::string::npos) << status;
        EXPECT_NE(status.find("Showing the last version that could be read."), std::string::npos)
            << status;
        EXPECT_FLOAT_EQ(shownHeight(app), 2.0f);
        QImage image;
        EXPECT_TRUE(waitForPicture(
            app, [](const QImage& i) { return orangeArea(i).count > 100; }, image));

        writeFile(m_sPath, full);
        ASSERT_TRUE(waitForHeight(app, 6.0f));
        EXPECT_EQ(app.window.statusText(), "12 faces, 8 vertices, 2 \u00d7 6 \u00d7 2");
    });
}

TEST_F(ReloadTest, ABrokenFileKeepsTheLastPictureAndWatchingGoesOn) {
    run([&](AppSession& app) {
        writeFile(m_sPath, "solid broken\nfacet normal 0 0 1\n  outer loop\n    vertex 1 2\n");
        ASSERT_TRUE(waitForStatus(app, "Could not reload"));
        EXPECT_FLOAT_EQ(shownHeight(app), 2.0f);
        EXPECT_EQ(shownMesh(app).fn, 12);

        writeFile(m_sPath, asciiStl(boxTriangles(1, 0.5f, 1)));
        ASSERT_TRUE(waitForHeight(app, 1.0f));
    });
}

TEST_F(ReloadTest, AFileDeletedAndWrittenAgainIsReloaded) {
    run([&](AppSession& app) {
        ASSERT_EQ(unlink(m_sPath.c_str()), 0);
        // Said in the status line; the picture stays.
        ASSERT_TRUE(waitForStatus(app, "model.stl was deleted. Nemra goes on watching for it"));
        EXPECT_FLOAT_EQ(shownHeight(app), 2.0f);
        EXPECT_EQ(shownMesh(app).fn, 12);

        writeFile(m_sPath, binaryStl(boxTriangles(1, 4, 1)));
        ASSERT_TRUE(waitForHeight(app, 8.0f));

        // Replaced by renaming over it, as editors save.
        const std::string fresh = m_oFiles.file("fresh.stl");
        writeFile(fresh, binaryStl(boxTriangles(1, 2.5f, 1)));
        ASSERT_EQ(rename(fresh.c_str(), m_sPath.c_str()), 0);
        ASSERT_TRUE(waitForHeight(app, 5.0f));
    });
}

TEST_F(ReloadTest, UncheckingTheItemStopsItAndCheckingItCatchesUp) {
    run([&](AppSession& app) {
        ASSERT_TRUE(chooseFromMenu(app.qtWindow, "File", "Reload on Change"));
        EXPECT_FALSE(menuAction(app.qtWindow, "File", "Reload on Change")->isChecked());
        EXPECT_FALSE(app.delegate.reloadWatch().watching());

        writeFile(m_sPath, binaryStl(boxTriangles(1, 3, 1)));
        EXPECT_FALSE(waitForHeight(app, 6.0f, 1500));

        ASSERT_TRUE(chooseFromMenu(app.qtWindow, "File", "Reload on Change"));
        EXPECT_TRUE(menuAction(app.qtWindow, "File", "Reload on Change")->isChecked());
        ASSERT_TRUE(waitForHeight(app, 6.0f));
    });
}

TEST_F(AppTest, APointCloudOpensInPointsAndTheStatusLineCountsItsPoints) {
    const std::string cloud = m_oFiles.file("cloud.ply");
    writeFile(cloud, "ply\nformat ascii 1.0\nelement vertex 3\nproperty float x\nproperty float "
                     "y\nproperty float z\nend_header\n0 0 0\n1 0 0\n0 2 0\n");
    const std::string off = m_oFiles.file("square.off");
    writeFile(off, "OFF\n4 1 0\n0 0 0\n1 0 0\n1 1 0\n0 1 0\n4 0 1 2 3\n");
    runApp(
        [&](AppSession& app) {
            // The launch file is handed over once the window is up, maybe
            // after the script has started.
            ASSERT_TRUE(waitFor([&] { return app.window.title() == "Nemra \u2014 cloud.ply"; }));
            EXPECT_EQ(app.window.statusText(), "3 points, 1 \u00d7 2 \u00d7 0");
            EXPECT_EQ(checkedModes(app.qtWindow), std::vector<QString>{"Points"});
            // A file with faces goes back to Flat.
            app.delegate.openPath(off);
            EXPECT_TRUE(waitFor([&] { return app.window.title() == "Nemra \u2014 square.off"; }));
            EXPECT_EQ(app.window.statusText(), "2 faces, 4 vertices, 1 \u00d7 1 \u00d7 0");
            EXPECT_EQ(checkedModes(app.qtWindow), std::vector<QString>{"Flat"});
        },
        {cloud});
}

TEST_F(AppTest, FileColoursIsCheckedForAColouredFileOnlyAndTurnsTheColoursOff) {
    const std::string coloured = m_oFiles.file("coloured.ply");
    writeFile(coloured, "ply\nformat ascii 1.0\nelement vertex 3\nproperty float x\n"
                        "property float y\nproperty float z\nproperty uchar red\n"
                        "property uchar green\nproperty uchar blue\nelement face 1\n"
                        "property list uchar int vertex_indices\nend_header\n"
                        "0 0 0 0 0 255\n1 0 0 0 0 255\n0 1 0 0 0 255\n3 0 1 2\n");
    const std::string plain = m_oFiles.file("plain.off");
    writeFile(plain, "OFF\n3 1 0\n0 0 0\n1 0 0\n0 1 0\n3 0 1 2\n");
    // The same triangle blue by its face alone.
    const std::string faceColoured = m_oFiles.file("face.off");
    writeFile(faceColoured, "OFF\n3 1 0\n0 0 0\n1 0 0\n0 1 0\n3 0 1 2 0 0 255\n");
    // The blue triangle, with no orange in it.
    const auto blueOnly = [](const QImage& i) {
        int blue = 0;
        for (int y = 0; y < i.height(); ++y)
            for (int x = 0; x < i.width(); ++x)
                blue += qBlue(i.pixel(x, y)) > 100 && qRed(i.pixel(x, y)) == 0;
        return blue > 100 && orangeArea(i).count == 0;
    };
    runApp(
        [&](AppSession& app) {
            QAction* item = menuAction(app.qtWindow, "View", "File Colours");
            ASSERT_NE(item, nullptr);
            const NWindow& scene = *app.controller.renderWindow();
            EXPECT_TRUE(item->isChecked());
            EXPECT_TRUE(scene.showsFileColours());
            QImage image;
            EXPECT_TRUE(waitForPicture(app, blueOnly, image));

            ASSERT_TRUE(chooseFromMenu(app.qtWindow, "View", "File Colours"));
            EXPECT_FALSE(item->isChecked());
            EXPECT_FALSE(scene.showsFileColours());
            EXPECT_TRUE(waitForPicture(
                app, [](const QImage& i) { return orangeArea(i).count > 100; }, image));

            // A file without colours: off, and asking for them leaves it off.
            app.delegate.openPath(plain);
            EXPECT_TRUE(waitFor([&] { return app.window.title() == "Nemra \u2014 plain.off"; }));
            EXPECT_FALSE(item->isChecked());
            ASSERT_TRUE(chooseFromMenu(app.qtWindow, "View", "File Colours"));
            EXPECT_FALSE(item->isChecked());

            // The coloured file again turns them on.
            app.delegate.openPath(coloured);
            EXPECT_TRUE(waitFor([&] { return app.window.title() == "Nemra \u2014 coloured.ply"; }));
            EXPECT_TRUE(item->isChecked());

            // Colours of the faces alone turn them on too, and are drawn.
            app.delegate.openPath(plain);
            EXPECT_TRUE(waitFor([&] { return app.window.title() == "Nemra \u2014 plain.off"; }));
            EXPECT_FALSE(item->isChecked());
            app.delegate.openPath(faceColoured);
            EXPECT_TRUE(waitFor([&] { return app.window.title() == "Nemra \u2014 face.off"; }));
            EXPECT_TRUE(item->isChecked());
            EXPECT_TRUE(waitForPicture(app, blueOnly, image));
        },
        {coloured});
}

TEST_F(AppTest, AReloadKeepsFileColoursTurnedOff) {
    const std::string path = m_oFiles.file("coloured.off");
    const auto triangle = [](int height) {
        return "COFF\n3 1 0\n0 0 0 0 0 255 255\n1 0 0 0 0 255 255\n0 " + std::to_string(height) +
               " 0 0 0 255 255\n3 0 1 2\n";
    };
    writeFile(path, triangle(1));
    runApp(
        [&](AppSession& app) {
            QAction* item = menuAction(app.qtWindow, "View", "File Colours");
            ASSERT_NE(item, nullptr);
            ASSERT_TRUE(item->isChecked());
            ASSERT_TRUE(chooseFromMenu(app.qtWindow, "View", "File Colours"));
            writeFile(path, triangle(3));
            ASSERT_TRUE(waitFor([&] { return shownHeight(app) == 3.0f; }, 8000));
            EXPECT_FALSE(item->isChecked());
            EXPECT_FALSE(app.controller.renderWindow()->showsFileColours());
            EXPECT_EQ(app.controller.renderWindow()->m_oObject.m_ucColours, nullptr);
        },
        {path});
}
