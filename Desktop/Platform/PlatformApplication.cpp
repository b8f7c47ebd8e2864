#include "PlatformApplication.h"

#include <QApplication>

#include <optional>

#include "PlatformInterfaceFile.h"
#include "PlatformWindow.h"
#include "PlatformWindowSurface.h"

namespace plat {

namespace {
Application* g_pShared = nullptr;
} // namespace

Application* Application::shared() {
    return g_pShared;
}

void Application::terminate(int exitCode) {
    QCoreApplication::exit(exitCode);
}

int applicationMain(int argc, char** argv, const DelegateFactory& makeDelegate) {
    // Native dialogs of the desktop hang where no desktop services run.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    // A program that made its QApplication already (a test) keeps it.
    std::optional<QApplication> qtApplication;
    if (!QCoreApplication::instance())
        qtApplication.emplace(argc, argv); // takes out the arguments it knows
    std::vector<std::string> arguments;
    for (int i = 1; i < argc && argv[i]; ++i)
        arguments.emplace_back(argv[i]);

    auto qtWindow = std::make_unique<QMainWindow>();
    setUpMainInterface(*qtWindow);
    const std::unique_ptr<Window> window = WindowSurface::makeWindow(std::move(qtWindow));

    Application application(*window, std::move(arguments));
    g_pShared = &application;
    int exitCode = 0;
    {
        std::unique_ptr<ApplicationDelegate> delegate = makeDelegate(application);
        window->show();
        if (delegate)
            delegate->applicationDidFinishLaunching();
        exitCode = QApplication::exec();
    }
    g_pShared = nullptr;
    return exitCode;
}

} // namespace plat
