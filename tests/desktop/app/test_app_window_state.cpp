// The window as the user left it: its side panel's width comes back at the
// next launch (the window's place is the program test's, across two real
// launches), and full screen is left out of what is kept.
#include <QDockWidget>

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
        app.qtWindow.resizeDocks({dock}, {330}, Qt::Horizontal);
        ASSERT_TRUE(waitFor([&] { return dock->width() > 300; }));
        left = dock->width();
    });
    ASSERT_GT(left, 300);
    runApp([&](AppSession& app) {
        EXPECT_EQ(app.qtWindow.size(), QSize(900, 600));
        ASSERT_TRUE(chooseFromMenu(app.qtWindow, "View", "Mesh Info"));
        QDockWidget* dock = sidePanel(app);
        ASSERT_TRUE(dock);
        EXPECT_TRUE(waitFor([&] { return dock->isVisible() && dock->width() == left; }))
            << dock->width() << " for " << left;
    });
}
