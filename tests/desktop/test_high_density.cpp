// A screen of two device pixels per point: the bounds the shell reads are
// device pixels, so a viewport of that size fills the view, while the mouse
// still speaks in points. Runs as desktop.HighDensity (QT_SCALE_FACTOR=2).
#include <GL/gl.h>

#include "DesktopTest.h"

TEST(HighDensity, BoundsAreDevicePixelsAndThePictureFillsTheView) {
    GLView view({{0, 0}, {200, 200}}, nullptr);
    if (surfaceWindow(view)->devicePixelRatio() != 2)
        GTEST_SKIP() << "runs as desktop.HighDensity";
    ASSERT_NE(view.context(), nullptr);
    EXPECT_EQ(view.bounds().size.width, 400);
    EXPECT_EQ(view.bounds().size.height, 400);
    EXPECT_EQ(view.frame().size.width, 200);

    RecordingDelegate delegate;
    view.setDelegate(&delegate);
    const float green[3] = {0, 1, 0}, red[3] = {1, 0, 0};
    delegate.onReshape = [&] {
        const plat::Size size = view.bounds().size;
        drawHalves(*view.context(), int(size.width), int(size.height), green, red);
    };
    ASSERT_TRUE(view.context()->makeCurrentContext());
    std::unique_ptr<plat::Window> window = showInWindow(view);

    QImage image;
    EXPECT_TRUE(waitFor([&] {
        image = grabView(view);
        return image.width() == 400 && (image.pixel(10, 390) & 0xffffff) == 0x00ff00 &&
               (image.pixel(390, 10) & 0xffffff) == 0xff0000;
    })) << image.width()
        << "x" << image.height();

    delegate.calls.clear();
    QTest::mousePress(surfaceWindow(view), Qt::LeftButton, Qt::NoModifier, {100, 100});
    QTest::mouseEvent(QTest::MouseMove, surfaceWindow(view), Qt::NoButton, Qt::NoModifier,
                      {100, 90});
    ASSERT_EQ(delegate.calls.size(), 1u);
    EXPECT_FLOAT_EQ(delegate.calls[0].first, -10);
    EXPECT_DOUBLE_EQ(view.lastMovementPosition().y, 110);
}
