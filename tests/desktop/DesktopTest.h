// Helpers of the desktop tests: a GLView shown as the content of a window, a
// delegate that records what the view sends, waiting on the event loop, and
// the pixels of a view as the X server shows them.
#pragma once

#include <gtest/gtest.h>

#include <QImage>
#include <QMainWindow>
#include <QtTest/QTest>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "GLView.h"
#include "PlatformViewSurface.h"
#include "PlatformWindow.h"
#include "PlatformWindowSurface.h"
#include "WaitFor.h"

// What a view sent to its delegate, in order.
struct DelegateCall {
    std::string message; // "zoom", "moveX", "pan" or "reshape"
    float first = 0;
    float second = 0;
};

class RecordingDelegate : public NemraCGLViewDelegate {
public:
    void zoom(float delta) override { calls.push_back({"zoom", delta, 0}); }
    void moveX(float moveX, float moveY) override { calls.push_back({"moveX", moveX, moveY}); }
    void pan(float dx, float dy) override { calls.push_back({"pan", dx, dy}); }
    void reshape() override {
        calls.push_back({"reshape", 0, 0});
        if (onReshape)
            onReshape();
    }

    std::vector<DelegateCall> calls;
    std::function<void()> onReshape;
};

inline QWindow* surfaceWindow(const plat::View& view) {
    return view.surface().m_pWindow;
}

// The view's pixels as the X server shows them (top row first).
inline QImage grabView(const plat::View& view) {
    QWindow* window = surfaceWindow(view);
    return window->screen()->grabWindow(window->winId()).toImage();
}

// A window with no menus whose content is the view.
inline std::unique_ptr<plat::Window> showInWindow(plat::View& view, int width = 200,
                                                  int height = 200) {
    auto qtWindow = std::make_unique<QMainWindow>();
    qtWindow->resize(width, height);
    std::unique_ptr<plat::Window> window = plat::WindowSurface::makeWindow(std::move(qtWindow));
    window->setContentView(&view);
    window->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(surfaceWindow(view)));
    return window;
}

// Fills the whole viewport of the current context with a colour, the left
// half with another, and presents it.
void drawHalves(plat::GLContext& context, int width, int height, const float left[3],
                const float right[3]);
