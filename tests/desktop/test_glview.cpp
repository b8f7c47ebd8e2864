// GLView on a real X server: the picture drawn into its context, the focus
// step, frame changes, and the drags and wheel steps its delegate hears.
#include <QGuiApplication>
#include <QMouseEvent>
#include <QProcess>
#include <QWheelEvent>

#include <cmath>

#include "DesktopTest.h"
#include "TestFiles.h"

namespace {

// The drags and colour checks depend on this size. Qt's y and the view's y add up to 200, and x =
// 50 and x = 150 lie in the middle of the left and right halves.
const plat::Rect kFrame{{0, 0}, {200, 200}};
const float kRed[3] = {1, 0, 0};
const float kGreen[3] = {0, 1, 0};

// The size is tested before the pixel is read because a grab may still be empty or too small; a
// null QImage has width 0, so it answers false and the caller's polling goes on. The mask drops
// the alpha byte, so colours are given as plain 0xrrggbb. Callers pass coordinates that are not
// negative.
bool isColour(const QImage& image, int x, int y, QRgb colour) {
    return x < image.width() && y < image.height() && (image.pixel(x, y) & 0xffffff) == colour;
}

// Members are destroyed in reverse order: the window, then the view, then the delegate. So the
// delegate outlives the view that was given its address; keep that order when adding members.
class GLViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_oView = std::make_unique<GLView>(kFrame, nullptr);
        // A fatal failure here keeps the test body from running, which is why the tests use
        // context() without checking it again.
        ASSERT_NE(m_oView->context(), nullptr);
        m_oView->setDelegate(&m_oDelegate);
    }

    // An ASSERT that fails in here returns only from this helper. Callers therefore wrap it in
    // ASSERT_NO_FATAL_FAILURE, or the test would go on without a window.
    void show() {
        // As the view controller does before the view is shown.
        plat::GLContext::clearCurrentContext();
        ASSERT_TRUE(m_oView->context()->makeCurrentContext());
        m_oWindow = showInWindow(*m_oView);
        // Drops whatever the delegate heard while the window came up, so that tests can count
        // calls from zero.
        m_oDelegate.calls.clear();
    }

    // Presses at a point of the view (Qt's coordinates: y downwards) and moves
    // through the others with the modifiers.
    void drag(QPoint from, const std::vector<std::pair<QPoint, Qt::KeyboardModifiers>>& moves,
              Qt::MouseButton button = Qt::LeftButton) {
        QWindow* window = surfaceWindow(*m_oView);
        QTest::mousePress(window, button, Qt::NoModifier, from);
        for (const auto& [to, modifiers] : moves)
            QTest::mouseEvent(QTest::MouseMove, window, Qt::NoButton, modifiers, to);
        // The release falls on the last point, so it adds no motion of its own. The list of moves
        // must not be empty, since back() needs an element.
        QTest::mouseRelease(window, button, Qt::NoModifier, moves.back().first);
    }

    // The event is built by hand so that the angle can have any value on either axis. The pixel
    // delta stays null, which leaves the angle as the only measure of the scroll.
    void sendWheel(QPoint angle, Qt::KeyboardModifiers modifiers) {
        QWheelEvent event(QPointF(100, 100),
                          surfaceWindow(*m_oView)->mapToGlobal(QPointF(100, 100)), QPoint(), angle,
                          Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
        // sendEvent delivers before it returns, so callers can look at the delegate's calls at
        // once. The event stays on this stack; Qt does not take ownership of it.
        QCoreApplication::sendEvent(surfaceWindow(*m_oView), &event);
    }

    RecordingDelegate m_oDelegate;
    std::unique_ptr<GLView> m_oView;
    std::unique_ptr<plat::Window> m_oWindow;
};

} // namespace

TEST_F(GLViewTest, MakesItsFormatFromTheAttributeList) {
    const plat::GLPixelFormat* format = m_oView->pixelFormat();
    ASSERT_NE(format, nullptr);
    EXPECT_TRUE(format->doubleBuffer());
    EXPECT_EQ(format->colorSize(), 24);
    EXPECT_EQ(format->depthSize(), 16);
    // Neither attached nor current until someone asks.
    EXPECT_EQ(m_oView->context()->view(), nullptr);
    EXPECT_FALSE(m_oView->context()->isCurrent());
}

TEST_F(GLViewTest, ShowsWhatIsDrawnIntoItsContext) {
    ASSERT_NO_FATAL_FAILURE(show());
    // The window showed the view: the focus step attached the context.
    EXPECT_EQ(m_oView->context()->view(), m_oView.get());
    EXPECT_TRUE(m_oView->context()->isCurrent());

    QImage image;
    // Each try draws again before it grabs, so the test does not rely on the first frame having
    // reached the screen. The image lives outside the lambda so that the failure message can show
    // the last try.
    const bool shown = waitFor([&] {
        drawHalves(*m_oView->context(), 200, 200, kGreen, kRed);
        image = grabView(*m_oView);
        return isColour(image, 50, 100, 0x00ff00) && isColour(image, 150, 100, 0xff0000);
    });
    EXPECT_TRUE(shown) << "left " << std::hex << image.pixel(50, 100) << " right "
                       << image.pixel(150, 100);
}

TEST_F(GLViewTest, ScreenshotOfTheWindowHoldsThePicture) {
    ASSERT_NO_FATAL_FAILURE(show());
    TempDir dir;
    const std::string png = dir.file("shot.png");
    QImage image;
    EXPECT_TRUE(waitFor([&] {
        drawHalves(*m_oView->context(), 200, 200, kGreen, kRed);
        // A screenshot that cannot be taken yet counts as a failed try, not as a failed test.
        if (!m_oWindow->saveScreenshot(png))
            return false;
        image = QImage(QString::fromStdString(png));
        return isColour(image, 50, 100, 0x00ff00) && isColour(image, 150, 100, 0xff0000);
    }));
    EXPECT_EQ(image.size(), QSize(200, 200));
    // With the window hidden the same call must answer false. It gets another file name, so the
    // good picture is not involved.
    m_oWindow->surface().m_oWindow->hide();
    EXPECT_FALSE(m_oWindow->saveScreenshot(png + ".hidden"));
}

TEST_F(GLViewTest, FocusOfAnAttachedViewOnlyMakesTheContextCurrent) {
    ASSERT_NO_FATAL_FAILURE(show());
    // Leaves the view attached but takes away the current context, so that lockFocus has just that
    // half of its work to do.
    plat::GLContext::clearCurrentContext();
    ASSERT_FALSE(m_oView->context()->isCurrent());
    m_oView->lockFocus();
    EXPECT_TRUE(m_oView->context()->isCurrent());
    EXPECT_EQ(m_oView->context()->view(), m_oView.get());
}

TEST_F(GLViewTest, ResizeReachesReshapeWithTheNewSizeAndTheContextFollows) {
    ASSERT_NO_FATAL_FAILURE(show());
    std::vector<plat::Size> sizes;
    m_oDelegate.onReshape = [&] {
        // What a controller does: resize to the bounds and draw at once.
        const plat::Size size = m_oView->bounds().size;
        sizes.push_back(size);
        drawHalves(*m_oView->context(), int(size.width), int(size.height), kGreen, kRed);
    };
    // Resizes the Qt widget itself, so the new size has to come to the view through its window, as
    // it does when a user drags the border.
    m_oWindow->surface().m_oWindow->resize(320, 240);
    // Looks at the last size only, because a resize may arrive in more than one step.
    ASSERT_TRUE(waitFor([&] { return !sizes.empty() && sizes.back().width == 320; }));
    EXPECT_EQ(sizes.back().height, 240);

    // The drawing fills the new size: the context took it up before the
    // delegate drew.
    QImage image;
    // Unlike the other picture tests, this loop does not draw: only what onReshape drew can pass.
    // Both points lie outside the old 200 by 200 area, one with y = 235 and one with x = 315, so a
    // drawing still cut to the old size would fail.
    EXPECT_TRUE(waitFor([&] {
        image = grabView(*m_oView);
        return isColour(image, 5, 235, 0x00ff00) && isColour(image, 315, 5, 0xff0000);
    })) << image.width()
        << "x" << image.height() << std::hex << " " << image.pixel(5, 235) << " "
        << image.pixel(315, 5) << " " << image.pixel(100, 100);
    // Nothing moved for the pointer's sake.
    for (const DelegateCall& call : m_oDelegate.calls)
        EXPECT_EQ(call.message, "reshape");
}

namespace {

// One drag of a single move and the one call it must cause. What the two numbers mean depends on
// the message. For a move 3 right and 10 up, moveX gets (-10, 3), vertical first and negated; pan
// gets (3, 10), horizontal first; zoom gets 10, with 0 expected as the second number.
struct DragCase {
    const char* name;
    Qt::MouseButton button;
    QPoint to; // from (100, 100), in Qt's coordinates: y downwards
    Qt::KeyboardModifiers modifiers;
    const char* message;
    float first;
    float second;
};

// The signs with y growing upwards: up is a smaller Qt y.
const DragCase kDragCases[] = {
    {"10 up with Option", Qt::LeftButton, {100, 90}, Qt::AltModifier, "zoom", 10, 0},
    {"10 down with Option", Qt::LeftButton, {100, 110}, Qt::AltModifier, "zoom", -10, 0},
    {"10 up", Qt::LeftButton, {100, 90}, Qt::NoModifier, "moveX", -10, 0},
    {"10 right", Qt::LeftButton, {110, 100}, Qt::NoModifier, "moveX", 0, 10},
    {"3 right, 10 up with Option: horizontal dropped",
     Qt::LeftButton,
     {103, 90},
     Qt::AltModifier,
     "zoom",
     10,
     0},
    {"3 right, 10 up", Qt::LeftButton, {103, 90}, Qt::NoModifier, "moveX", -10, 3},
    {"3 right, 10 up with Shift: a pan",
     Qt::LeftButton,
     {103, 90},
     Qt::ShiftModifier,
     "pan",
     3,
     10},
    {"right button, 10 up", Qt::RightButton, {100, 90}, Qt::NoModifier, "zoom", 10, 0},
    {"right button, 3 left, 10 down", Qt::RightButton, {97, 110}, Qt::NoModifier, "zoom", -10, 0},
    {"middle button, 3 left, 10 down", Qt::MiddleButton, {97, 110}, Qt::NoModifier, "pan", -3, -10},
};

} // namespace

TEST_F(GLViewTest, DragsReachTheDelegateWithTheSignsOfTheTable) {
    ASSERT_NO_FATAL_FAILURE(show());
    // All rows share one window and view, so a row also shows that the drag before it left nothing
    // behind.
    for (const DragCase& c : kDragCases) {
        SCOPED_TRACE(c.name);
        m_oDelegate.calls.clear();
        drag({100, 100}, {{c.to, c.modifiers}}, c.button);
        // Exactly one call: the press and the release must send nothing themselves. It is fatal
        // because the next lines index the first call.
        ASSERT_EQ(m_oDelegate.calls.size(), 1u);
        EXPECT_EQ(m_oDelegate.calls[0].message, c.message);
        EXPECT_FLOAT_EQ(m_oDelegate.calls[0].first, c.first);
        EXPECT_FLOAT_EQ(m_oDelegate.calls[0].second, c.second);
        // Window coordinates: the view fills the 200-point-high window.
        EXPECT_DOUBLE_EQ(m_oView->lastMovementPosition().x, c.to.x());
        // For a drag up to Qt's y = 90 this expects 200 - 90 = 110.
        EXPECT_DOUBLE_EQ(m_oView->lastMovementPosition().y, 200 - c.to.y());
    }
}

TEST_F(GLViewTest, OptionSwitchesFromTheNextEventWithoutAJump) {
    ASSERT_NO_FATAL_FAILURE(show());
    // Each move counts from the event before it, not from the press. The second goes from y = 95
    // to 90 and must zoom by 5, not 10; the last goes from x = 104 to 108 and must turn by 4, not
    // 8.
    drag({100, 100}, {{{100, 95}, Qt::NoModifier},
                      {{100, 90}, Qt::AltModifier},
                      {{104, 90}, Qt::AltModifier},
                      {{108, 90}, Qt::NoModifier}});
    ASSERT_EQ(m_oDelegate.calls.size(), 4u);
    EXPECT_EQ(m_oDelegate.calls[0].message, "moveX");
    EXPECT_FLOAT_EQ(m_oDelegate.calls[0].first, -5);
    EXPECT_EQ(m_oDelegate.calls[1].message, "zoom");
    EXPECT_FLOAT_EQ(m_oDelegate.calls[1].first, 5);
    // Horizontal motion under Option is dropped, not saved up.
    EXPECT_EQ(m_oDelegate.calls[2].message, "zoom");
    // A move with nothing left after the drop still sends its call, with 0. The count of four
    // above includes it.
    EXPECT_FLOAT_EQ(m_oDelegate.calls[2].first, 0);
    EXPECT_EQ(m_oDelegate.calls[3].message, "moveX");
    EXPECT_FLOAT_EQ(m_oDelegate.calls[3].first, 0);
    EXPECT_FLOAT_EQ(m_oDelegate.calls[3].second, 4);
}

TEST_F(GLViewTest, FractionalPositionsKeepTheirFractions) {
    ASSERT_NO_FATAL_FAILURE(show());
    QWindow* window = surfaceWindow(*m_oView);
    // QTest's mouse helpers take whole-number points, so these events are made by hand. For a
    // move, the button is NoButton while the set of held buttons still names the left one; the
    // release has it the other way round.
    auto send = [window](QEvent::Type type, QPointF local, Qt::MouseButton button,
                         Qt::MouseButtons buttons) {
        QMouseEvent event(type, local, window->mapToGlobal(local), button, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(window, &event);
    };
    send(QEvent::MouseButtonPress, {100, 100}, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseMove, {100.25, 99.5}, Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, {100.25, 99.5}, Qt::LeftButton, Qt::NoButton);
    ASSERT_EQ(m_oDelegate.calls.size(), 1u);
    // From y = 100 to 99.5 is half a point up, hence -0.5, and 200 - 99.5 gives the 100.5 below.
    // These fractions are exact in binary.
    EXPECT_FLOAT_EQ(m_oDelegate.calls[0].first, -0.5f);
    EXPECT_FLOAT_EQ(m_oDelegate.calls[0].second, 0.25f);
    EXPECT_DOUBLE_EQ(m_oView->lastMovementPosition().x, 100.25);
    EXPECT_DOUBLE_EQ(m_oView->lastMovementPosition().y, 100.5);
}

TEST_F(GLViewTest, OtherButtonsAndMovesWithoutAPressSendNothing) {
    ASSERT_NO_FATAL_FAILURE(show());
    QWindow* window = surfaceWindow(*m_oView);
    // A pointer passing over with no button held, then a whole drag with a button the view does
    // not use.
    QTest::mouseMove(window, {120, 120});
    QTest::mousePress(window, Qt::BackButton, Qt::NoModifier, {100, 100});
    QTest::mouseEvent(QTest::MouseMove, window, Qt::NoButton, Qt::NoModifier, {110, 90});
    QTest::mouseRelease(window, Qt::BackButton, Qt::NoModifier, {110, 90});
    EXPECT_TRUE(m_oDelegate.calls.empty());
    // A second button pressed during a drag changes nothing: the drag goes on.
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, {100, 100});
    QTest::mousePress(window, Qt::RightButton, Qt::NoModifier, {100, 100});
    // The left button began the drag, so this must still be a moveX; a right-button drag would
    // send zoom. Both releases happen at the same point and add no call.
    QTest::mouseEvent(QTest::MouseMove, window, Qt::NoButton, Qt::NoModifier, {100, 90});
    QTest::mouseRelease(window, Qt::RightButton, Qt::NoModifier, {100, 90});
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, {100, 90});
    ASSERT_EQ(m_oDelegate.calls.size(), 1u);
    EXPECT_EQ(m_oDelegate.calls[0].message, "moveX");
}

TEST_F(GLViewTest, WheelStepsZoomAsAnOptionDragOfAFixedDistance) {
    ASSERT_NO_FATAL_FAILURE(show());
    struct WheelCase {
        QPoint angle; // Qt's eighths of a degree; 120 is one step
        Qt::KeyboardModifiers modifiers;
        float zoom;
    };
    const WheelCase cases[] = {
        {{0, 120}, Qt::NoModifier, GLView::kWheelStepZoom},       // up: closer
        {{0, -240}, Qt::NoModifier, -2 * GLView::kWheelStepZoom}, // two steps down
        {{0, 60}, Qt::NoModifier, GLView::kWheelStepZoom / 2},    // a fine wheel's half step
        {{120, 0}, Qt::AltModifier, GLView::kWheelStepZoom},      // Alt turned it sideways
    };
    // Expected values are multiples of the view's own constant. The constant can be tuned without
    // touching the table, as long as the zoom stays proportional to the angle.
    for (const WheelCase& c : cases) {
        m_oDelegate.calls.clear();
        sendWheel(c.angle, c.modifiers);
        ASSERT_EQ(m_oDelegate.calls.size(), 1u);
        EXPECT_EQ(m_oDelegate.calls[0].message, "zoom");
        EXPECT_FLOAT_EQ(m_oDelegate.calls[0].first, c.zoom);
    }
    // The last row left its call in the list. The scroll that follows has the same angle as that
    // row but no Alt, so the modifier alone makes the difference.
    m_oDelegate.calls.clear();
    sendWheel({120, 0}, Qt::NoModifier); // a sideways scroll is no zoom
    EXPECT_TRUE(m_oDelegate.calls.empty());
}

// Input through the X server itself, as a user's mouse and keyboard give it.
TEST_F(GLViewTest, RealPointerAndKeyboardEventsReachTheDelegate) {
    ASSERT_NO_FATAL_FAILURE(show());
    // xdotool moves the pointer in screen coordinates, so the view's point is mapped first.
    const QPoint at = surfaceWindow(*m_oView)->mapToGlobal(QPoint(100, 100));
    // execute() waits for the program and gives its exit code, or a negative number if it could
    // not start, so a machine without xdotool fails here.
    auto xdotool = [](const QStringList& args) { return QProcess::execute("xdotool", args) == 0; };
    const QString x = QString::number(at.x()), y = QString::number(at.y());
    const QString up = QString::number(at.y() - 10);
    ASSERT_TRUE(xdotool({"mousemove", "--sync", x, y, "mousedown", "1", "mousemove", "--sync", x,
                         up, "mouseup", "1"}));
    // Alt goes down before the button and comes up after it, so the whole drag is made under the
    // modifier.
    ASSERT_TRUE(xdotool({"mousemove", "--sync", x, y, "keydown", "alt", "mousedown", "1",
                         "mousemove", "--sync", x, up, "mouseup", "1", "keyup", "alt"}));
    // X reports the wheel as buttons: 4 is a step up and 5 a step down.
    ASSERT_TRUE(xdotool({"mousemove", "--sync", x, y, "click", "4", "click", "5"}));
    // Waits for at least four calls, then asks for exactly four, so an extra call that has already
    // arrived fails the test.
    ASSERT_TRUE(waitFor([&] { return m_oDelegate.calls.size() >= 4; }));
    ASSERT_EQ(m_oDelegate.calls.size(), 4u);
    EXPECT_EQ(m_oDelegate.calls[0].message, "moveX");
    EXPECT_FLOAT_EQ(m_oDelegate.calls[0].first, -10);
    EXPECT_EQ(m_oDelegate.calls[1].message, "zoom");
    EXPECT_FLOAT_EQ(m_oDelegate.calls[1].first, 10);
    EXPECT_EQ(m_oDelegate.calls[2].message, "zoom"); // wheel up
    EXPECT_FLOAT_EQ(m_oDelegate.calls[2].first, GLView::kWheelStepZoom);
    EXPECT_EQ(m_oDelegate.calls[3].message, "zoom"); // wheel down
    EXPECT_FLOAT_EQ(m_oDelegate.calls[3].first, -GLView::kWheelStepZoom);
}

TEST_F(GLViewTest, MovingToAnotherScreenIsAFrameChange) {
    ASSERT_NO_FATAL_FAILURE(show());
    const QList<QScreen*> screens = QGuiApplication::screens();
    // The X server must offer two screens; with fewer the test fails, it is not skipped.
    ASSERT_GE(screens.size(), 2);
    QWindow* top = m_oWindow->surface().m_oWindow->windowHandle();
    QScreen* other = top->screen() == screens[0] ? screens[1] : screens[0];
    top->setScreen(other);
    // Both must hold: the delegate has heard something, and the view's own window, not just the
    // top one, is on the other screen.
    EXPECT_TRUE(waitFor(
        [&] { return !m_oDelegate.calls.empty() && surfaceWindow(*m_oView)->screen() == other; }));
    ASSERT_FALSE(m_oDelegate.calls.empty());
    EXPECT_EQ(m_oDelegate.calls[0].message, "reshape");
}

TEST_F(GLViewTest, WithoutADelegateItStillFollowsThePointer) {
    // Set before show(), so that coming up on screen is also done without a delegate.
    m_oView->setDelegate(nullptr);
    ASSERT_NO_FATAL_FAILURE(show());
    drag({100, 100}, {{{130, 60}, Qt::NoModifier}});
    EXPECT_DOUBLE_EQ(m_oView->lastMovementPosition().x, 130);
    EXPECT_DOUBLE_EQ(m_oView->lastMovementPosition().y, 140);
    m_oWindow->surface().m_oWindow->resize(250, 250);
    EXPECT_TRUE(waitFor([&] { return m_oView->bounds().size.width == 250; }));
}

TEST(NemraCGLView, DistanceBetweenTwoPoints) {
    NemraCGLView view(kFrame);
    EXPECT_DOUBLE_EQ(view.distanceBetweenTwoPoints({0, 0}, {3, 4}), 5.0);
    EXPECT_DOUBLE_EQ(view.distanceBetweenTwoPoints({1, 1}, {1, 1}), 0.0);
    // The differences are 3 and -4, so this checks that signs do not matter.
    EXPECT_DOUBLE_EQ(view.distanceBetweenTwoPoints({-1, 2}, {2, -2}), 5.0);
}
