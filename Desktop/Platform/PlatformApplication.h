// The application run: the main interface file is loaded (its window and
// menus), the application's delegate is made and told when launching has
// finished, and the main run loop then delivers menu commands, input, view
// notifications and timer ticks, all on the main thread.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace plat {

class Window;

class ApplicationDelegate {
public:
    virtual ~ApplicationDelegate() = default;
    // Once, after the main interface file was loaded and its window shown.
    virtual void applicationDidFinishLaunching() = 0;
};

class Application;

// Makes the application's delegate; the delegate finds its outlets in the
// main window.
using DelegateFactory = std::function<std::unique_ptr<ApplicationDelegate>(Application&)>;

class Application {
public:
    // The running application, or null outside applicationMain.
    static Application* shared();

    // The window of the main interface file.
    Window& mainWindow() const { return *m_pMainWindow; }

    // The process's arguments after the program's name, byte for byte,
    // without those the toolkit took for itself (such as -display or
    // -platform and their values).
    const std::vector<std::string>& arguments() const { return m_oArguments; }

    // Ends the run loop; applicationMain then returns the code.
    void terminate(int exitCode = 0);

private:
    friend int applicationMain(int, char**, const DelegateFactory&);
    Application(Window& mainWindow, std::vector<std::string> arguments)
        : m_pMainWindow(&mainWindow), m_oArguments(std::move(arguments)) {}
    Window* m_pMainWindow;
    std::vector<std::string> m_oArguments;
};

// Runs the application with the process's arguments: loads the main interface
// file (the one nemra_add_interface_file built into the program), makes the
// delegate, which finds its outlets in the main window, shows the window,
// sends applicationDidFinishLaunching and runs until terminate() or the window
// is closed. Returns the exit code. The delegate goes before the window.
int applicationMain(int argc, char** argv, const DelegateFactory& makeDelegate);

} // namespace plat
