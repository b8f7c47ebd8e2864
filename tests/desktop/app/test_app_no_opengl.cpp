// A machine that cannot give an OpenGL context: the viewer logs one line and
// runs on without a picture; its commands still work. Runs as app.NoOpenGL,
// with Qt's OpenGL support turned off before Qt starts.
#include <cstdlib>

#include "AppTest.h"
#include "base/NStatus.h"

namespace {

bool openGLTurnedOff() {
    const char* integration = std::getenv("QT_XCB_GL_INTEGRATION");
    return integration && std::string(integration) == "none";
}

class AppNoOpenGL : public AppTest {};

} // namespace

TEST_F(AppNoOpenGL, TheViewerRunsWithoutAPictureAndItsCommandsWork) {
    if (!openGLTurnedOff())
        GTEST_SKIP() << "runs as app.NoOpenGL";
    const std::string model = m_oFiles.file("tall.obj");
    writeFile(model, objText(boxTriangles(0.25f, 2, 0.25f)));
    ::testing::internal::CaptureStderr();
    runApp([&](AppSession& app) {
        EXPECT_EQ(app.view.context(), nullptr);
        // The cube and the file still go through the cache folder into the
        // scene, which is there without a picture.
        EXPECT_EQ(app.controller.builtInModelOutcome().status, NStatusOk);
        app.delegate.openPath(model);
        EXPECT_EQ(cacheEntries().size(), 2u);
        EXPECT_EQ(app.controller.renderWindow()->m_oObject.m_oMesh.fn, 12);
        ASSERT_TRUE(chooseFromMenu(app.qtWindow, "Render", "Wire"));
        EXPECT_EQ(checkedModes(app.qtWindow), std::vector<QString>{"Wire"});
        // Each turn is a frame at the next tick, with nothing to present.
        for (int turn = 0; turn < 3; ++turn) {
            const unsigned long long frames = app.controller.framesPresented();
            app.controller.moveX(0, 10);
            EXPECT_TRUE(waitFor([&] { return app.controller.framesPresented() > frames; }));
        }
        EXPECT_TRUE(messages(app).empty());
    });
    const std::string logged = ::testing::internal::GetCapturedStderr();
    size_t lines = 0;
    for (size_t at = logged.find("No OpenGL pixel format"); at != std::string::npos;
         at = logged.find("No OpenGL pixel format", at + 1))
        ++lines;
    EXPECT_EQ(lines, 1u) << logged;
}
