// The frame timer of the view controller and the resize step: a thirtieth
// of a second in single precision, one timer at most, the 1.0-second rule of
// the interval, and a frame drawn at once when the view changes size.
#include <GL/gl.h>

#include <cmath>

#include "AppTest.h"

TEST_F(AppTest, TheTimerRunsFromLaunchAtAThirtiethOfASecondInSinglePrecision) {
    runApp([&](AppSession& app) {
        NemraGLViewController& controller = app.controller;
        EXPECT_TRUE(controller.isAnimating());
        EXPECT_EQ(controller.animationFrameInterval(), 0.03333333507180214);
        ASSERT_NE(controller.animationTimer(), nullptr);
        EXPECT_EQ(controller.animationTimer()->timeInterval(), 0.03333333507180214);
        const unsigned long long frames = controller.framesPresented();
        EXPECT_TRUE(waitFor([&] { return controller.framesPresented() >= frames + 5; }));
    });
}

TEST_F(AppTest, TheIntervalTakesOnlyASecondOrMoreAndReplacesARunningTimer) {
    runApp([&](AppSession& app) {
        NemraGLViewController& controller = app.controller;
        for (double ignored : {0.5, 0.999, 1.0 / 30, 0.0, -2.0, std::nan("")}) {
            controller.setAnimationFrameInterval(ignored);
            EXPECT_EQ(controller.animationFrameInterval(), 0.03333333507180214) << ignored;
            EXPECT_EQ(controller.animationTimer()->timeInterval(), 0.03333333507180214);
        }
        controller.setAnimationFrameInterval(1.0);
        EXPECT_EQ(controller.animationFrameInterval(), 1.0);
        EXPECT_EQ(controller.animationTimer()->timeInterval(), 1.0);
        controller.setAnimationFrameInterval(2.5);
        ASSERT_NE(controller.animationTimer(), nullptr);
        EXPECT_EQ(controller.animationTimer()->timeInterval(), 2.5);
        EXPECT_TRUE(controller.animationTimer()->isValid());

        // Started twice: the same one timer.
        const plat::Timer* timer = controller.animationTimer();
        controller.startAnimation();
        EXPECT_EQ(controller.animationTimer(), timer);

        controller.stopAnimation();
        EXPECT_FALSE(controller.isAnimating());
        EXPECT_EQ(controller.animationTimer(), nullptr);
        controller.stopAnimation(); // stopped already: nothing happens
        EXPECT_FALSE(controller.isAnimating());
        // Stopped, the interval is still taken, for the next start.
        controller.setAnimationFrameInterval(1.5);
        EXPECT_EQ(controller.animationTimer(), nullptr);
        controller.startAnimation();
        ASSERT_NE(controller.animationTimer(), nullptr);
        EXPECT_EQ(controller.animationTimer()->timeInterval(), 1.5);
    });
}

TEST_F(AppTest, AStoppedTimerDrawsNothingAndAResizeDrawsAtOnce) {
    runApp([&](AppSession& app) {
        NemraGLViewController& controller = app.controller;
        controller.stopAnimation();
        const unsigned long long frames = controller.framesPresented();
        QTest::qWait(200);
        EXPECT_EQ(controller.framesPresented(), frames);

        app.qtWindow.resize(500, 320);
        ASSERT_TRUE(waitFor([&] { return controller.framesPresented() > frames; }));
        // The scene took the view's new size: the viewport, and the cube
        // drawn in the middle of it.
        const plat::Size size = app.view.bounds().size;
        GLint viewport[4] = {};
        glGetIntegerv(GL_VIEWPORT, viewport);
        EXPECT_EQ(viewport[2], int(size.width));
        EXPECT_EQ(viewport[3], int(size.height));
        EXPECT_EQ(int(size.width), 500);
        QImage image;
        EXPECT_TRUE(waitForPicture(
            app,
            [&](const QImage& i) {
                const OrangeArea area = orangeArea(i);
                return i.width() == 500 && area.count > 100 &&
                       std::abs(area.box.center().x() - i.width() / 2) <= 2 &&
                       std::abs(area.box.center().y() - i.height() / 2) <= 2;
            },
            image));
        EXPECT_FALSE(controller.isAnimating());
    });
}
