// The window as the user left it: its side panel's width comes back at the
// next launch (the window's place is the program test's, across two real
// launches), and full screen is left out of what is kept.
#include <QDockWidget>
#include <QMenuBar>

#include "AppTest.h"

namespace {

QDockWidget* sidePanel(AppSession& app) {
    return app.qtWindow.findChild<QDockWidget*>("sidePanel");
}

} // namespace

TEST_F(AppTest, TheSidePanelComesBackAsWideAsItWasLeft) {
    int left = 0;
    runApp([&](AppSession& app) {
        app.qtWindow.resize(900, 600);
        ASSERT_TRUE(chooseFromMenu(app.qtWindow, "View", "Mesh Info"));
        QDockWidget* dock = sidePanel(app);
        ASSERT_TRUE(dock);
        ASSERT_TRUE(waitFor([&] { return dock->isVisible(); }));
        // Narrower than its share, a third of the window, which it is shown at.
        app.qtWindow.resizeDocks({dock}, {230}, Qt::Horizontal);
        ASSERT_TRUE(waitFor([&] { return dock->width() > 200 && dock->width() < 250; }));
        left = dock->width();
    });
    ASSERT_GT(left, 200);
    ASSERT_LT(left, 250);
    runApp([&](AppSession& app) {
        EXPECT_EQ(app.qtWindow.size(), QSize(900, 600));
        ASSERT_TRUE(chooseFromMenu(app.qtWindow, "View", "Mesh Info"));
        QDockWidget* dock = sidePanel(app);
        ASSERT_TRUE(dock);
        EXPECT_TRUE(waitFor([&] { return dock->isVisible() && dock->width() == left; }))
            << dock->width() << " for " << left;
    });
}

TEST_F(AppTest, FullScreenKeepsTheMenusEscapeLeavesItAndTheNormalPlaceIsWhatIsKept) {
    runApp([&](AppSession& app) {
        app.qtWindow.setGeometry(60, 50, 800, 560);
        ASSERT_TRUE(waitFor([&] { return app.qtWindow.geometry() == QRect(60, 50, 800, 560); }));
        const std::string normal = app.window.frameState();
        QAction* item = menuAction(app.qtWindow, "View", "Full Screen");
        ASSERT_TRUE(item);

        press(app, "F11");
        ASSERT_TRUE(waitFor([&] { return app.qtWindow.isFullScreen(); }));
        EXPECT_TRUE(item->isChecked());
        EXPECT_TRUE(waitFor([&] { return app.qtWindow.width() > 800; }));
        // The menus are still there, and work.
        EXPECT_TRUE(app.qtWindow.menuBar()->isVisible());
        ASSERT_TRUE(chooseFromMenu(app.qtWindow, "Render", "Wire"));
        EXPECT_EQ(checkedModes(app.qtWindow), std::vector<QString>{"Wire"});
        // What would be kept now is the normal place.
        EXPECT_EQ(app.window.frameState(), normal);

        press(app, "Esc");
        ASSERT_TRUE(waitFor([&] { return !app.qtWindow.isFullScreen(); }));
        EXPECT_FALSE(item->isChecked());
        EXPECT_TRUE(waitFor([&] { return app.qtWindow.geometry() == QRect(60, 50, 800, 560); }))
            << app.qtWindow.x() << "," << app.qtWindow.y() << " " << app.qtWindow.width() << "x"
            << app.qtWindow.height();
        // Escape only leaves full screen: pressed again, it does not go back
        // in.
        press(app, "Esc");
        press(app, "F11");
        ASSERT_TRUE(waitFor([&] { return app.qtWindow.isFullScreen(); }));
        press(app, "Esc");
        ASSERT_TRUE(waitFor([&] { return !app.qtWindow.isFullScreen(); }));

        // The item again, twice: in and out.
        ASSERT_TRUE(chooseFromMenu(app.qtWindow, "View", "Full Screen"));
        ASSERT_TRUE(waitFor([&] { return app.qtWindow.isFullScreen(); }));
        ASSERT_TRUE(chooseFromMenu(app.qtWindow, "View", "Full Screen"));
        EXPECT_TRUE(waitFor([&] { return !app.qtWindow.isFullScreen(); }));
    });
}
