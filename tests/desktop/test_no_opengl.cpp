// Machines that cannot give an OpenGL context: the view logs one line and the
// program runs on without a picture. The whole-view case runs as
// desktop.NoOpenGL, with Qt's OpenGL support turned off before Qt starts.
#include <cstdlib>
#include <sstream>

#include "DesktopTest.h"
#include "PlatformGLContext.h"
#include "PlatformGLPixelFormat.h"

namespace {

// getenv gives null for an unset variable, which counts as OpenGL being on. The tests below use
// this to choose their run: one needs it off, one needs it on, and the list test runs either way.
bool openGLTurnedOff() {
    const char* integration = std::getenv("QT_XCB_GL_INTEGRATION");
    return integration && std::string(integration) == "none";
}

// Counts whole lines only; text around the wanted words makes a different line. Each comparison
// adds 0 or 1, a last line without a newline counts too, and empty text gives 0.
int linesEqualTo(const std::string& text, const std::string& line) {
    std::istringstream in(text);
    int n = 0;
    for (std::string l; std::getline(in, l);)
        n += l == line;
    return n;
}

} // namespace

TEST(NoOpenGL, ViewWithoutAContextLogsOneLineAndRunsOn) {
    if (!openGLTurnedOff())
        GTEST_SKIP() << "runs as desktop.NoOpenGL";
    ::testing::internal::CaptureStderr();
    // Only the construction runs while stderr is captured, so the line must come from there. Other
    // lines are allowed, but a second copy of this one is not.
    GLView view({{0, 0}, {200, 200}}, nullptr);
    const std::string logged = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(linesEqualTo(logged, "No OpenGL pixel format"), 1) << logged;
    EXPECT_EQ(view.context(), nullptr);
    EXPECT_EQ(view.pixelFormat(), nullptr);

    // Shown, focused, resized and dragged: everything but the picture works.
    RecordingDelegate delegate;
    view.setDelegate(&delegate);
    std::unique_ptr<plat::Window> window = showInWindow(view);
    // Nothing is checked directly afterwards: the step has to get through with a null context.
    view.lockFocus();
    window->surface().m_oWindow->resize(300, 250);
    EXPECT_TRUE(waitFor([&] { return view.bounds().size.width == 300; }));
    QTest::mousePress(surfaceWindow(view), Qt::LeftButton, Qt::NoModifier, {100, 100});
    QTest::mouseEvent(QTest::MouseMove, surfaceWindow(view), Qt::NoButton, Qt::NoModifier,
                      {100, 90});
    QTest::mouseRelease(surfaceWindow(view), Qt::LeftButton, Qt::NoModifier, {100, 90});
    // Fatal, because back() needs at least one call.
    ASSERT_FALSE(delegate.calls.empty());
    EXPECT_EQ(delegate.calls.back().message, "moveX");
    // The calls were not cleared after showing, so the reshape may stand anywhere in the list.
    bool reshaped = false;
    for (const DelegateCall& call : delegate.calls)
        reshaped = reshaped || call.message == "reshape";
    EXPECT_TRUE(reshaped);
}

TEST(PixelFormat, ListsThatCannotBeMetOrReadGiveNone) {
    using namespace plat;
    const uint32_t deepDepth[] = {GLAttributeDepthSize, 64, GLAttributeEnd};
    const uint32_t wideColour[] = {GLAttributeColorSize, 96, GLAttributeEnd};
    const uint32_t unknown[] = {GLAttributeDoubleBuffer, 999, GLAttributeEnd};
    const uint32_t absurd[] = {GLAttributeDepthSize, 4000, GLAttributeEnd};
    // Every expected answer is null, so this holds with OpenGL on or off and needs no skip.
    EXPECT_EQ(GLPixelFormat::create(deepDepth), nullptr);
    EXPECT_EQ(GLPixelFormat::create(wideColour), nullptr);
    EXPECT_EQ(GLPixelFormat::create(unknown), nullptr);
    EXPECT_EQ(GLPixelFormat::create(absurd), nullptr);
    EXPECT_EQ(GLPixelFormat::create(nullptr), nullptr);
    EXPECT_EQ(GLContext::create(nullptr, nullptr), nullptr);
}

TEST(PixelFormat, ContextsShareObjectsAndStartDetached) {
    if (openGLTurnedOff())
        GTEST_SKIP() << "needs OpenGL";
    const std::unique_ptr<plat::GLPixelFormat> format =
        plat::GLPixelFormat::create(GLView::kPixelFormatAttributes);
    ASSERT_NE(format, nullptr);
    // The format is declared first and so outlives both contexts, which get plain pointers from
    // get().
    const std::unique_ptr<plat::GLContext> first = plat::GLContext::create(format.get(), nullptr);
    ASSERT_NE(first, nullptr);
    const std::unique_ptr<plat::GLContext> second =
        plat::GLContext::create(format.get(), first.get());
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->view(), nullptr);
    // Current without a view, on the context's own hidden surface.
    EXPECT_TRUE(second->makeCurrentContext());
    EXPECT_TRUE(second->isCurrent());
    // A thread has one current context at a time, so making the second current must leave the
    // first not current.
    EXPECT_FALSE(first->isCurrent());
    second->flushBuffer(); // nothing to present: only finishes
    plat::GLContext::clearCurrentContext();
    EXPECT_FALSE(second->isCurrent());
}
