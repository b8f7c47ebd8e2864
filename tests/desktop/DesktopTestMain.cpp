// The desktop tests' main: each test process runs on an X server of its own,
// with Qt's xcb platform and Mesa's software renderer, so that the same pixels
// come out on every machine and nothing appears on a developer's screen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>

#include <dlfcn.h>
#include <link.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include "TestFiles.h"
#include "XvfbServer.h"

namespace {

int keepDriverLoaded(dl_phdr_info* info, size_t, void*) {
    const std::string name = info->dlpi_name ? info->dlpi_name : "";
    if (name.find("/dri/") != std::string::npos)
        dlopen(name.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
    return 0;
}

// Mesa unloads its driver with the last context, and the leak checker then
// cannot name the driver's blocks at exit: loading a context once and marking
// the driver as never unloaded keeps them named, so that the suppression of
// the driver's leaks (cmake/sanitizers/lsan.supp) takes them and nothing else.
void keepOpenGLDriverLoaded() {
    QOffscreenSurface surface;
    surface.create();
    QOpenGLContext context;
    if (context.create() && context.makeCurrent(&surface)) {
        dl_iterate_phdr(keepDriverLoaded, nullptr);
        context.doneCurrent();
    }
}

} // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (::testing::GTEST_FLAG(list_tests))
        return RUN_ALL_TESTS();

    setenv("QT_QPA_PLATFORM", "xcb", 1);
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    unsetenv("WAYLAND_DISPLAY");
    // Qt wants a private runtime folder; the test's own goes with it.
    TempDir runtime;
    setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);

    XvfbServer server;
    if (!server.ok()) {
        fprintf(stderr, "desktop tests: %s\n", server.error().c_str());
        return 1;
    }
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    int result;
    {
        QApplication application(argc, argv);
        keepOpenGLDriverLoaded();
        result = RUN_ALL_TESTS();
    }
    return result;
}
