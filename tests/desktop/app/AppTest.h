// Helpers of the application tests: the whole viewer run as the program runs
// it (its main interface file, its menus, its delegate), a script played once
// it has launched, its menus chosen with the pointer, Qt's file dialogs and
// message boxes driven as a user would, and the picture as the X server
// shows it.
#pragma once

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>

#include <QImage>
#include <QMainWindow>
#include <QMessageBox>
#include <QString>
#include <QStringList>

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "DesktopTest.h"
#include "NemraAppDelegate.h"
#include "ScopedEnv.h"
#include "TestFiles.h"

// The running application, as the script sees it.
struct AppSession {
    NemraAppDelegate& delegate;
    plat::Window& window;
    QMainWindow& qtWindow;
    NemraGLViewController& controller;
    GLView& view;
};

class AppTest : public ::testing::Test {
protected:
    AppTest();

    // When the script starts: once the files given at launch are shown
    // (their loads over, handed over or failed), or as soon as the window is
    // on the screen, while they may still load.
    enum class ScriptStart { LaunchFilesShown, WindowShown };

    // Runs the application with the arguments, as main does; the script runs
    // once it has launched, then the application quits. Returns the exit code.
    int runApp(const std::function<void(AppSession&)>& script,
               const std::vector<std::string>& arguments = {},
               ScriptStart start = ScriptStart::LaunchFilesShown);

    // The cache folder under the test's own XDG_CACHE_HOME, and what is in it
    // beside the folder of kept versions.
    std::string cacheFolder() const { return m_oCacheHome.file("NemraCache"); }
    std::vector<std::string> cacheEntries() const;

    // A folder for the files a test opens and saves.
    TempDir m_oFiles;

private:
    TempDir m_oCacheHome;
    ScopedEnv m_oCacheHomeEnv;
    // Settings the viewer keeps between runs go to a folder of the test's
    // own, read once per process (each test runs in a process of its own).
    TempDir m_oConfigHome;
    ScopedEnv m_oConfigHomeEnv;
};

// Writes beyond the size fail, while the helper lives, as they do on a
// full disk.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit m_oOld;
    sighandler_t m_pOldHandler;
};

// Holds every load whose copy's path ends so (say "/1.stl") before it
// starts, until opened: a test sees such a load running for as long as it
// needs, however fast the machine loads. Installed while it lives, opened
// when it goes.
class LoadGate {
public:
    explicit LoadGate(std::string copyEnding);
    ~LoadGate();
    LoadGate(const LoadGate&) = delete;
    LoadGate& operator=(const LoadGate&) = delete;
    void open();

private:
    struct State {
        std::mutex mutex;
        std::condition_variable opened;
        bool open = false;
    };
    std::shared_ptr<State> m_pState = std::make_shared<State>();
};

// Removes the file or folder with all it holds.
void removeTree(const std::string& path);

// ---- The picture ----

// The view's pixels as the X server shows them, once the view shows a frame.
QImage viewImage(AppSession& app);
// Pixels of the object's orange, lit or not: red strong, green about half of
// it, no blue.
bool isOrange(QRgb pixel);
struct OrangeArea {
    int count = 0;
    QRect box;      // the smallest rectangle holding them
    int shades = 0; // distinct orange colours among them
};
OrangeArea orangeArea(const QImage& image);
// The picture shows the object as a tall (or wide) box: more than three
// times as high as wide (or the other way round).
bool showsTallBox(const QImage& image);
bool showsWideBox(const QImage& image);
// Waits until the view shows the scene as it is and the picture satisfies
// the condition: no menu open, every change drawn by the viewer itself, then
// a frame drawn after any window that went away was gone, and the same
// picture in two grabs in a row. The last grab is kept in image.
bool waitForPicture(AppSession& app, const std::function<bool(const QImage&)>& condition,
                    QImage& image);

// ---- Input from outside, as the user gives it ----

// Runs xdotool with the arguments; true when it succeeded.
bool xdotool(const QStringList& args);
// The view's point in the screen's coordinates, for xdotool.
QStringList at(AppSession& app, QPoint local);

// ---- Menus ----

// The item of the menu by their titles without the "&" marks: ("File", "Open…").
QAction* menuAction(QMainWindow& window, const QString& menu, const QString& item);
// Opens the menu from the menu bar and clicks the item, with the pointer;
// fails when the item is not there or the menu does not open and close.
[[nodiscard]] testing::AssertionResult chooseFromMenu(QMainWindow& window, const QString& menu,
                                                      const QString& item);
// Presses the shortcut in the window, as a user does.
void press(AppSession& app, const char* shortcut);
// The titles of the render-mode items that carry a check mark.
std::vector<QString> checkedModes(QMainWindow& window);

// ---- Dialogs ----

// Steps run one after the other on the modal dialogs that come up. A step
// answers false to be tried again a moment later. Whatever is still open
// after the steps, or after ten seconds, is cancelled and counted as
// unexpected.
class DialogDriver {
public:
    using Step = std::function<bool(QWidget* modal)>;
    explicit DialogDriver(std::deque<Step> steps = {});
    ~DialogDriver();
    DialogDriver(const DialogDriver&) = delete;
    DialogDriver& operator=(const DialogDriver&) = delete;

    bool finished() const { return m_oSteps.empty(); }
    int unexpected() const { return m_iUnexpected; }

private:
    void tick();
    std::deque<Step> m_oSteps;
    QTimer* m_pTimer;
    int m_iTicks = 0;
    int m_iUnexpected = 0;
};

// Types the name (a full path) into the file dialog once its name field has
// the keyboard, and presses Return.
DialogDriver::Step typeFileName(const std::string& name);
// Presses Cancel in the file dialog.
DialogDriver::Step cancelDialog();

// The visible message boxes of the window, the oldest first.
std::vector<QMessageBox*> messages(AppSession& app);
// Waits for a message box and returns it, or null.
QMessageBox* waitForMessage(AppSession& app);
// Closes every message box with its OK button.
void closeMessages(AppSession& app);
