// The render-mode menu: each item changes the picture and moves the one
// check mark to itself; the controller's name table is exact.
#include <map>

#include "AppTest.h"

TEST_F(AppTest, EachRenderModeItemChangesThePictureAndLeavesOneCheckMark) {
    runApp([&](AppSession& app) {
        QImage previous;
        ASSERT_TRUE(waitForPicture(
            app, [](const QImage& i) { return orangeArea(i).count > 1000; }, previous));
        // The cube turned a little, so that Flat and Smooth shade differently.
        app.controller.moveX(20, 30);
        QImage turned;
        ASSERT_TRUE(waitForPicture(
            app, [&](const QImage& i) { return i != previous; }, turned));
        previous = turned;

        std::map<QString, QImage> pictures = {{"Flat", turned}};
        for (const char* mode : {"Box", "Points", "Wire", "Smooth", "Flat"}) {
            SCOPED_TRACE(mode);
            ASSERT_TRUE(chooseFromMenu(app.qtWindow, "Render", mode));
            EXPECT_EQ(checkedModes(app.qtWindow), std::vector<QString>{mode});
            QImage image;
            EXPECT_TRUE(waitForPicture(
                app, [&](const QImage& i) { return i != previous; }, image));
            EXPECT_GT(orangeArea(image).count, 0);
            pictures[mode] = image;
            previous = image;
        }
        // Flat again is Flat's picture; the five differ from one another.
        EXPECT_EQ(pictures.size(), 5u);
        for (const auto& [a, imageA] : pictures) {
            for (const auto& [b, imageB] : pictures) {
                if (a < b) {
                    EXPECT_NE(imageA, imageB) << a.toStdString() << " " << b.toStdString();
                }
            }
        }
        // Lines and points light fewer pixels than faces do.
        const int flat = orangeArea(pictures["Flat"]).count;
        EXPECT_LT(orangeArea(pictures["Wire"]).count, flat / 4);
        EXPECT_LT(orangeArea(pictures["Box"]).count, flat / 4);
        // The cube's eight corners, squares of the size the view chose.
        const int point = int(app.controller.renderWindow()->pointSize());
        EXPECT_LE(orangeArea(pictures["Points"]).count, 8 * point * point);

        // The active mode chosen again: still on, still the one.
        ASSERT_TRUE(chooseFromMenu(app.qtWindow, "Render", "Flat"));
        EXPECT_EQ(checkedModes(app.qtWindow), std::vector<QString>{"Flat"});
    });
}

TEST_F(AppTest, ModeNamesAreExactAndAnUnknownOneChangesNothing) {
    runApp([&](AppSession& app) {
        const NObject& object = app.controller.renderWindow()->m_oObject;
        const struct {
            const char* name;
            int code; // -1: unchanged
        } cases[] = {
            {"Box", Box},   {"box", -1},        {"BOX", -1},    {" Box", -1},
            {"", -1},       {"Points", Points}, {"Wire", Wire}, {"Smooth", Smooth},
            {"Flat", Flat}, {"Flat ", -1},      {"None", None},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            const int before = object.m_eRenderMode;
            app.controller.renderMeshMode(c.name);
            EXPECT_EQ(object.m_eRenderMode, c.code < 0 ? before : c.code);
        }
        // None draws nothing.
        QImage image;
        EXPECT_TRUE(waitForPicture(
            app, [](const QImage& i) { return orangeArea(i).count == 0; }, image));
    });
}

// The check mark is where the scene's mode is: a sender that is no mode item
// changes neither.
TEST_F(AppTest, ASenderThatIsNoModeItemLeavesTheModeAndItsMark) {
    runApp([&](AppSession& app) {
        ASSERT_TRUE(chooseFromMenu(app.qtWindow, "Render", "Wire"));
        plat::MenuItem* open = app.window.menuItem("openFileMenuItem");
        ASSERT_NE(open, nullptr);
        app.delegate.renderMode(open);
        EXPECT_EQ(checkedModes(app.qtWindow), std::vector<QString>{"Wire"});
        EXPECT_EQ(app.controller.renderWindow()->m_oObject.m_eRenderMode, Wire);
    });
}

// A mode whose arrays cannot be built is reported, and no item is checked
// while the scene draws nothing (None); the next mode that works gets the mark.
TEST_F(AppTest, AFailedModeSwitchIsReportedAndTheMarkFollowsTheScene) {
    runApp([&](AppSession& app) {
        Nemra& mesh = app.controller.renderWindow()->m_oObject.m_oMesh;
        // A live-face count no machine could hold arrays for; the face
        // container is short, so only the allocation is put to the test.
        const int faces = mesh.fn;
        mesh.fn = 2000000000;
        ASSERT_TRUE(chooseFromMenu(app.qtWindow, "Render", "Wire"));
        QMessageBox* box = waitForMessage(app);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text().toStdString(), "Nemra could not draw the mesh in Wire.");
        EXPECT_EQ(box->informativeText().toStdString(), "Not enough memory.");
        EXPECT_EQ(app.controller.renderWindow()->m_oObject.m_eRenderMode, None);
        EXPECT_TRUE(checkedModes(app.qtWindow).empty());
        closeMessages(app);

        mesh.fn = faces;
        ASSERT_TRUE(chooseFromMenu(app.qtWindow, "Render", "Smooth"));
        EXPECT_EQ(checkedModes(app.qtWindow), std::vector<QString>{"Smooth"});
        EXPECT_TRUE(messages(app).empty());
    });
}
