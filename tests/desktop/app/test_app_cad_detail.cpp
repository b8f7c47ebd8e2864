// View ▸ CAD Detail used as a user uses it: the detail checked, a STEP file
// shown read again at the detail chosen, and the choice remembered for the
// next run, whose launch files are read at it.
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include <cstdlib>

#include "AppTest.h"
#include "PlatformSettings.h"
#include "WaitFor.h"
#include "formats/NCadDetail.h"

namespace {

// Titles are compared without their "&" marks, so callers pass the plain label. Null means either
// that the menu is missing or that no item bears the label.
QAction* detailAction(QMainWindow& window, const QString& label) {
    if (auto* menu = window.findChild<QMenu*>("cadDetailMenu"))
        for (QAction* action : menu->actions())
            if (action->text().remove('&') == label)
                return action;
    return nullptr;
}

// The labels are asked for in a fixed order, so the result compares directly with a list: two
// checked items at once give a longer list and fail the comparison. A missing item counts as
// unchecked.
std::vector<QString> checkedDetails(QMainWindow& window) {
    std::vector<QString> checked;
    for (const char* label : {"Coarse", "Normal", "Fine"}) {
        QAction* action = detailAction(window, label);
        if (action && action->isChecked())
            checked.push_back(label);
    }
    return checked;
}

// View ▸ CAD Detail ▸ the label, with the pointer.
[[nodiscard]] testing::AssertionResult chooseDetail(QMainWindow& window, const QString& label) {
    auto* view = window.findChild<QMenu*>("viewMenu");
    auto* details = window.findChild<QMenu*>("cadDetailMenu");
    QAction* action = detailAction(window, label);
    // Everything is looked up before the first click, so a missing item fails with no menu left
    // open.
    if (!view || !details || !action)
        return testing::AssertionFailure() << "no View > CAD Detail > " << label.toStdString();
    window.activateWindow();
    QMenuBar* bar = window.menuBar();
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier,
                      bar->actionGeometry(view->menuAction()).center());
    // The next click is aimed by the geometry of an item inside this menu, so the menu has to be
    // on the screen first; the same holds for the submenu below.
    if (!waitFor([&] { return view->isVisible(); }))
        return testing::AssertionFailure() << "the View menu did not open";
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier,
                      view->actionGeometry(details->menuAction()).center());
    if (!waitFor([&] { return details->isVisible(); }))
        return testing::AssertionFailure() << "the CAD Detail menu did not open";
    QTest::mouseClick(details, Qt::LeftButton, Qt::NoModifier,
                      details->actionGeometry(action).center());
    // Both menus must be gone, or the one still open would take the next click.
    if (!waitFor([&] { return !view->isVisible() && !details->isVisible(); }))
        return testing::AssertionFailure() << "the menus stayed open";
    return testing::AssertionSuccess();
}

int shownFaces(AppSession& app) {
    return app.controller.renderWindow()->faceCount();
}

} // namespace

TEST_F(AppTest, TheCadDetailChosenReadsTheStepFileShownAgainAndIsRemembered) {
    const std::string command = std::string(NEMRA_MAKE_CAD_FIXTURES) + " '" + m_oFiles.path() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const std::string cylinder = m_oFiles.file("cylinder.step");
    // Kept outside the scripts because the second run compares with the first. An ASSERT that
    // fails in a script leaves only that script, so fine may still be 0 there.
    int normal = 0, fine = 0;
    runApp(
        [&](AppSession& app) {
            EXPECT_EQ(checkedDetails(app.qtWindow), std::vector<QString>{"Normal"});
            normal = shownFaces(app);
            EXPECT_GT(normal, 0);
            ASSERT_TRUE(chooseDetail(app.qtWindow, "Fine"));
            EXPECT_EQ(checkedDetails(app.qtWindow), std::vector<QString>{"Fine"});
            // The item is checked at once, but the new reading shows only later, as a higher face
            // count.
            EXPECT_TRUE(waitFor([&] { return shownFaces(app) > normal; }, 8000));
            fine = shownFaces(app);
            EXPECT_TRUE(messages(app).empty());
            EXPECT_EQ(app.window.title(), "Nemra \u2014 cylinder.step");
        },
        {cylinder});
    EXPECT_EQ(plat::storedSetting(NemraCadDetail::settingKey(), ""), "fine");
    runApp(
        [&](AppSession& app) {
            EXPECT_EQ(checkedDetails(app.qtWindow), std::vector<QString>{"Fine"});
            // No wait is needed: the script starts once the launch files have loaded.
            EXPECT_EQ(shownFaces(app), fine);
            const std::string box = m_oFiles.file("box.stl");
            writeFile(box, binaryStl(boxTriangles(1, 1, 1)));
            app.delegate.openPath(box);
            // A box has 6 sides of 2 triangles each, 12 faces.
            ASSERT_TRUE(waitFor([&] { return shownFaces(app) == 12; }, 8000));
            ASSERT_TRUE(chooseDetail(app.qtWindow, "Coarse"));
            EXPECT_EQ(cadDetail(), NCadDetail::Coarse);
            // An STL file already holds its triangles, so the choice is stored but the count stays
            // 12.
            EXPECT_EQ(shownFaces(app), 12);
        },
        {cylinder});
    // The detail outlives runApp in this process, so it is put back to the one the first run
    // expects.
    setCadDetail(NCadDetail::Normal);
}
