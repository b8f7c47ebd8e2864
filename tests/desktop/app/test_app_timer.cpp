// The frame timer of the view controller and the resize step: a thirtieth
// of a second in single precision, one timer at most, the 1.0-second rule of
// the interval, ticks that draw only what changed, a redraw when the view is
// uncovered, a frame drawn at once when the view changes size, frames asked
// for by the changes themselves and a timer that sleeps while the picture is
// still.
#include <GL/gl.h>

#include <cmath>

#include "AppTest.h"
#include "base/NStatus.h"

TEST_F(AppTest, TheTimerRunsFromLaunchAtAThirtiethOfASecondInSinglePrecision) {
    runApp([&](AppSession& app) {
        NemraGLViewController& controller = app.controller;
        EXPECT_TRUE(controller.isAnimating());
        EXPECT_EQ(controller.animationFrameInterval(), 0.03333333507180214);
        ASSERT_NE(controller.animationTimer(), nullptr);
        EXPECT_EQ(controller.animationTimer()->timeInterval(), 0.03333333507180214);
    });
}

TEST_F(AppTest, ATickDrawsOnlyWhenSomethingDrawnChanged) {
    runApp([&](AppSession& app) {
        NemraGLViewController& controller = app.controller;
        ASSERT_TRUE(waitFor([&] { return !controller.needsDisplay(); }));
        // Ticks with nothing changed: no frame.
        const unsigned long long still = controller.framesPresented();
        for (int i = 0; i < 5; ++i)
            controller.animationTick();
        EXPECT_EQ(controller.framesPresented(), still);

        // Each change is drawn by the running timer; once nothing is left to
        // draw (a menu's going asks for a frame of its own), a tick draws
        // nothing.
        const std::vector<std::pair<const char*, std::function<void()>>> changes = {
            {"turn", [&] { controller.moveX(10, 5); }},
            {"zoom", [&] { controller.zoom(20); }},
            {"mode", [&] { EXPECT_TRUE(chooseFromMenu(app.qtWindow, "Render", "Wire")); }},
            {"exposed", [&] { controller.viewWasExposed(); }},
        };
        for (const auto& [name, change] : changes) {
            const unsigned long long frames = controller.framesPresented();
            change();
            EXPECT_TRUE(waitFor([&] {
                return controller.framesPresented() > frames && !controller.needsDisplay();
            })) << name;
            const unsigned long long drawn = controller.framesPresented();
            controller.animationTick();
            EXPECT_EQ(controller.framesPresented(), drawn) << name;
        }
    });
}

TEST_F(AppTest, AWindowThatCoveredTheViewLeavesNoPixelsWhenItGoes) {
    runApp([&](AppSession& app) {
        QImage scene;
        ASSERT_TRUE(waitForPicture(
            app, [](const QImage& i) { return orangeArea(i).count > 100; }, scene));
        // A plain window over the whole view, white, then gone.
        QWidget cover;
        cover.setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
        QPalette white;
        white.setColor(QPalette::Window, Qt::white);
        cover.setPalette(white);
        cover.setAutoFillBackground(true);
        const QRect viewArea(app.qtWindow.centralWidget()->mapToGlobal(QPoint(0, 0)),
                             app.qtWindow.centralWidget()->size());
        cover.setGeometry(viewArea);
        cover.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&cover));
        ASSERT_TRUE(waitFor([&] { return viewImage(app) != scene; }));
        cover.hide();
        // Only the viewer's own redraw on exposure brings the scene back: a
        // still scene draws nothing at its ticks.
        EXPECT_TRUE(waitFor([&] { return viewImage(app) == scene; }));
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

TEST_F(AppTest, EachChangeAsksForItsOwnFrameWithoutATimerTick) {
    runApp([&](AppSession& app) {
        NemraGLViewController& controller = app.controller;
        // A timer that would not tick within the test: every frame below
        // comes from the change's own request.
        controller.setAnimationFrameInterval(1000.0);
        ASSERT_TRUE(waitFor([&] { return !controller.needsDisplay(); }));
        const std::string box = binaryStl(boxTriangles(1.0f, 2.0f, 0.5f));
        const plat::Bytes bytes(box.begin(), box.end());
        const std::vector<std::pair<const char*, std::function<void()>>> changes = {
            {"turn", [&] { controller.moveX(10, 5); }},
            {"zoom", [&] { controller.zoom(20); }},
            {"pan", [&] { controller.pan(3, 4); }},
            {"mode", [&] { EXPECT_TRUE(chooseFromMenu(app.qtWindow, "Render", "Wire")); }},
            {"exposed", [&] { controller.viewWasExposed(); }},
            {"a mesh handed over",
             [&] { EXPECT_EQ(controller.openMeshType("stl", &bytes), NStatusOk); }},
        };
        for (const auto& [name, change] : changes) {
            const unsigned long long frames = controller.framesPresented();
            change();
            EXPECT_TRUE(waitFor([&] {
                return controller.framesPresented() > frames && !controller.needsDisplay() &&
                       !controller.isFramePending();
            })) << name;
        }
        // Many changes before the run loop turns make one frame.
        const unsigned long long frames = controller.framesPresented();
        for (int i = 0; i < 10; ++i)
            controller.moveX(1, 0);
        ASSERT_TRUE(waitFor([&] { return !controller.isFramePending(); }));
        EXPECT_EQ(controller.framesPresented(), frames + 1);
    });
}

TEST_F(AppTest, AStillPictureSuspendsTheTimerAndAChangeWakesIt) {
    runApp([&](AppSession& app) {
        NemraGLViewController& controller = app.controller;
        ASSERT_TRUE(waitFor([&] { return controller.animationTimer()->isSuspended(); }));
        EXPECT_FALSE(controller.needsDisplay());
        EXPECT_FALSE(controller.isFramePending());
        EXPECT_TRUE(controller.animationTimer()->isValid());
        const unsigned long long frames = controller.framesPresented();
        QTest::qWait(200);
        EXPECT_TRUE(controller.animationTimer()->isSuspended());
        EXPECT_EQ(controller.framesPresented(), frames);

        controller.moveX(10, 5);
        EXPECT_FALSE(controller.animationTimer()->isSuspended());
        EXPECT_TRUE(controller.isFramePending());
        EXPECT_TRUE(waitFor([&] { return controller.animationTimer()->isSuspended(); }));
        EXPECT_EQ(controller.framesPresented(), frames + 1);

        // Stopped, a change asks for no frame.
        controller.stopAnimation();
        controller.moveX(10, 5);
        EXPECT_FALSE(controller.isFramePending());
    });
}
