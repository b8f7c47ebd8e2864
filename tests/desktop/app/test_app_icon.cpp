// The window's icon: the program's own, drawn from its SVG at build time, so
// that task bars and window lists show it whether or not it is installed.
#include <QIcon>

#include "AppTest.h"

TEST_F(AppTest, TheWindowHasTheProgramsIcon) {
    runApp([&](AppSession& app) {
        const QIcon icon = app.qtWindow.windowIcon();
        ASSERT_FALSE(icon.isNull());
        const QImage image = icon.pixmap(64, 64).toImage();
        ASSERT_FALSE(image.isNull());
        // Drawn: not an empty picture of the size asked for.
        int opaque = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                opaque += qAlpha(image.pixel(x, y)) > 0;
        EXPECT_GT(opaque, image.width() * image.height() / 4);
    });
}
