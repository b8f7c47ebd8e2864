#include "AppTest.h"

#include "open/NemraMeshLoader.h"

#include <QApplication>
#include <QFileDialog>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QTimer>

#include <dirent.h>

#include <algorithm>
#include <cstdlib>
#include <set>

#include "PlatformApplication.h"
#include "PlatformWindowSurface.h"

namespace {

// The real delegate, with the script played once it has launched.
class ScriptedDelegate : public plat::ApplicationDelegate {
public:
    ScriptedDelegate(plat::Application& application, const std::function<void(AppSession&)>& script,
                     bool waitForLaunchFiles)
        : m_rApplication(application), m_rScript(script),
          m_bWaitForLaunchFiles(waitForLaunchFiles) {
        std::unique_ptr<plat::ApplicationDelegate> made = NemraAppDelegate::make(application);
        // Taken before the move, which empties made. Both members then refer to one object:
        // m_oDelegate owns it, m_pDelegate gives access to the viewer's own methods.
        m_pDelegate = dynamic_cast<NemraAppDelegate*>(made.get());
        m_oDelegate = std::move(made);
    }

    void applicationDidFinishLaunching() override {
        m_oDelegate->applicationDidFinishLaunching();
        // The script starts only after this callback has returned to the event loop, because it
        // waits and clicks in nested loops of its own.
        QTimer::singleShot(0, [this] { play(); });
    }

private:
    void play() {
        NemraGLViewController* controller = m_pDelegate->viewController();
        GLView* view = controller ? controller->glView() : nullptr;
        if (controller && view) {
            QMainWindow& qtWindow = *m_pDelegate->window().surface().m_oWindow;
            AppSession session{*m_pDelegate, m_pDelegate->window(), qtWindow, *controller, *view};
            // The files given at launch are handed over from the run loop,
            // perhaps after the window is on the screen.
            if (!QTest::qWaitForWindowExposed(surfaceWindow(*view)))
                ADD_FAILURE() << "the view never showed";
            else if (m_bWaitForLaunchFiles &&
                     !waitFor([&] { return !controller->isLoading(); }, 120000))
                ADD_FAILURE() << "the files given at launch never finished loading";
            else
                m_rScript(session);
        } else {
            ADD_FAILURE() << "no view controller or view after launch";
        }
        // Message boxes left open by a failing script must not outlive it.
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(widget))
                box->close();
        // Reached after a failure too; without it the application would keep running and runApp
        // would not return.
        m_rApplication.terminate(0);
    }

    plat::Application& m_rApplication;
    // Refers to the caller's function, which outlives this object because runApp does not return
    // before the application has ended.
    const std::function<void(AppSession&)>& m_rScript;
    bool m_bWaitForLaunchFiles;
    std::unique_ptr<plat::ApplicationDelegate> m_oDelegate;
    NemraAppDelegate* m_pDelegate;
};

} // namespace

// Each folder is declared before the variable that points to it, so its path exists when the
// variable is set.
AppTest::AppTest()
    : m_oCacheHomeEnv("XDG_CACHE_HOME", m_oCacheHome.path().c_str()),
      m_oConfigHomeEnv("XDG_CONFIG_HOME", m_oConfigHome.path().c_str()) {}

int AppTest::runApp(const std::function<void(AppSession&)>& script,
                    const std::vector<std::string>& arguments, ScriptStart start) {
    // These strings own the characters that argv points into, so they must stay unchanged until
    // applicationMain returns. One argument "a.stl" gives a count of 2 and the pointers "nemra",
    // "a.stl" and null; the null is not counted.
    std::vector<std::string> strings = {"nemra"};
    strings.insert(strings.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& s : strings)
        argv.push_back(s.data());
    argv.push_back(nullptr);
    return plat::applicationMain(static_cast<int>(strings.size()), argv.data(),
                                 [&script, start](plat::Application& application) {
                                     return std::make_unique<ScriptedDelegate>(
                                         application, script,
                                         start == ScriptStart::LaunchFilesShown);
                                 });
}

std::vector<std::string> AppTest::cacheEntries() const {
    std::vector<std::string> names;
    const std::string listing = cacheFolder();
    if (DIR* d = opendir(listing.c_str())) {
        while (dirent* e = readdir(d)) {
            const std::string name = e->d_name;
            // The numbered copies and anything left beside them; the kept
            // versions have a folder of their own.
            if (name != "." && name != ".." && name != "kept")
                names.push_back(name);
        }
        closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}

FileSizeLimit::FileSizeLimit(rlim_t bytes) {
    // Past the limit a write fails with EFBIG instead of killing the process.
    m_pOldHandler = signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &m_oOld);
    rlimit limit = m_oOld;
    // Only the soft limit is lowered. The hard limit stays, so the destructor may raise the soft
    // one again without privileges.
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
}

FileSizeLimit::~FileSizeLimit() {
    // The limit goes back first: with the old handler already in place, a write past the limit
    // could still kill the process.
    setrlimit(RLIMIT_FSIZE, &m_oOld);
    signal(SIGXFSZ, m_pOldHandler);
}

// The installed function shares ownership of the state, so a load still waiting in it can outlast
// this object. The state is not closed again, so after open() matching loads pass straight
// through.
LoadGate::LoadGate(std::string copyEnding) {
    NemraMeshLoader::setGate(
        [state = m_pState, ending = std::move(copyEnding)](const std::string& path) {
            // The length test keeps the subtraction from wrapping round. With the ending "/1.stl",
            // "/tmp/1.stl" is held and "/tmp/11.stl" passes.
            if (path.size() < ending.size() ||
                path.compare(path.size() - ending.size(), ending.size(), ending) != 0)
                return;
            std::unique_lock<std::mutex> lock(state->mutex);
            state->opened.wait(lock, [&] { return state->open; });
        });
}

LoadGate::~LoadGate() {
    // The gate is taken out before the waiting loads are released, so none is left blocked when
    // the test ends.
    NemraMeshLoader::setGate({});
    open();
}

void LoadGate::open() {
    {
        const std::lock_guard<std::mutex> lock(m_pState->mutex);
        m_pState->open = true;
    }
    m_pState->opened.notify_all();
}

void removeTree(const std::string& path) {
    EXPECT_EQ(std::system(("rm -rf '" + path + "'").c_str()), 0) << path;
}

// ---- Meshes ----

// ---- The picture ----

QImage viewImage(AppSession& app) {
    return grabView(app.view);
}

bool isOrange(QRgb pixel) {
    const int r = qRed(pixel), g = qGreen(pixel), b = qBlue(pixel);
    // Green must be 35 to 65 percent of red, in whole numbers: for (200, 100, 0), 10000 lies
    // between 7000 and 13000. The floor of 60 for red keeps out near-black pixels, where the ratio
    // says little.
    return r >= 60 && b <= 30 && g * 100 >= r * 35 && g * 100 <= r * 65;
}

OrangeArea orangeArea(const QImage& image) {
    OrangeArea area;
    std::set<QRgb> shades;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (!isOrange(pixel))
                continue;
            ++area.count;
            // Uniting with the initial null rectangle gives the pixel's own square, so the first
            // hit needs no special case.
            area.box = area.box.united(QRect(x, y, 1, 1));
            // The mask drops alpha, so shades differ by colour alone.
            shades.insert(pixel & 0xffffff);
        }
    }
    area.shades = static_cast<int>(shades.size());
    return area;
}

bool showsTallBox(const QImage& image) {
    const OrangeArea area = orangeArea(image);
    // The minimum count keeps a few stray pixels from passing as the object. A box 20 wide must be
    // at least 61 high.
    return area.count > 100 && area.box.height() > 3 * area.box.width();
}

bool showsWideBox(const QImage& image) {
    const OrangeArea area = orangeArea(image);
    return area.count > 100 && area.box.width() > 3 * area.box.height();
}

bool waitForPicture(AppSession& app, const std::function<bool(const QImage&)>& condition,
                    QImage& image) {
    NemraGLViewController& controller = app.controller;
    // The frame count after which a frame drawn at the test's request is on
    // the screen; unset while such a frame is not asked for.
    std::optional<unsigned long long> freshAfter;
    QImage previous;
    // Runs anew on every try, with freshAfter and previous carrying the progress between tries.
    // With the timer running, one try asks for a frame, later ones wait until the count passes
    // freshAfter, and then at least two grabs are needed, since the first is compared with a null
    // image.
    return waitFor([&] {
        // The frame asked for below is not drawn yet.
        if (freshAfter && controller.framesPresented() <= *freshAfter)
            return false;
        // A menu over the view, or a change the viewer has still to draw
        // itself: the screen is not the scene yet.
        if (QApplication::activePopupWidget() || controller.needsDisplay()) {
            // Whatever was grabbed or asked for is out of date now, so the sequence starts again
            // from the beginning.
            freshAfter.reset();
            previous = QImage();
            return false;
        }
        // Windows that went away may still have left their pixels: once the
        // server has taken their going (the grab is a round trip), a frame
        // drawn after it covers them. A stopped timer draws nothing new.
        if (!freshAfter && controller.isAnimating()) {
            viewImage(app);
            // The count is read before the frame is asked for; read afterwards, it might already
            // include that frame and the wait would be for another one.
            freshAfter = controller.framesPresented();
            controller.viewWasExposed();
            return false;
        }
        image = viewImage(app);
        const bool steady = image == previous && condition(image);
        previous = image;
        return steady;
    });
}

// ---- Menus ----

namespace {

// Works on its own copy, since remove changes the string in place: "&File" becomes "File". Callers
// give their titles without marks.
QString withoutMarks(QString title) {
    return title.remove('&');
}

QMenu* menuOf(QMainWindow& window, const QString& title) {
    for (QAction* action : window.menuBar()->actions())
        if (action->menu() && withoutMarks(action->text()) == title)
            return action->menu();
    return nullptr;
}

} // namespace

void press(AppSession& app, const char* shortcut) {
    app.qtWindow.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&app.qtWindow));
    const QKeySequence keys(shortcut);
    QTest::keySequence(&app.qtWindow, keys);
}

QAction* menuAction(QMainWindow& window, const QString& menu, const QString& item) {
    QMenu* found = menuOf(window, menu);
    if (!found)
        return nullptr;
    for (QAction* action : found->actions())
        if (withoutMarks(action->text()) == item)
            return action;
    return nullptr;
}

testing::AssertionResult chooseFromMenu(QMainWindow& window, const QString& menu,
                                        const QString& item) {
    QMenu* found = menuOf(window, menu);
    QAction* action = menuAction(window, menu, item);
    if (!found || !action)
        return testing::AssertionFailure()
               << "no menu item " << menu.toStdString() << " / " << item.toStdString();
    window.activateWindow();
    QMenuBar* bar = window.menuBar();
    // The click goes to where the bar has laid out this menu's title, so the menu opens through
    // the same events as for a user.
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier,
                      bar->actionGeometry(found->menuAction()).center());
    if (!waitFor([&] { return found->isVisible(); }))
        return testing::AssertionFailure() << "the menu " << menu.toStdString() << " did not open";
    // The click's release triggers the item; a panel it opens runs inside.
    QTest::mouseClick(found, Qt::LeftButton, Qt::NoModifier,
                      found->actionGeometry(action).center());
    if (!waitFor([&] { return !found->isVisible(); }))
        return testing::AssertionFailure()
               << "the menu " << menu.toStdString() << " stayed open after " << item.toStdString();
    return testing::AssertionSuccess();
}

// The result keeps the order of this list, whatever the order in the menu. An item that is missing
// is left out just like an unchecked one.
std::vector<QString> checkedModes(QMainWindow& window) {
    std::vector<QString> checked;
    for (const char* mode : {"Box", "Points", "Wire", "Flat", "Smooth"}) {
        QAction* action = menuAction(window, "Render", mode);
        if (action && action->isChecked())
            checked.push_back(mode);
    }
    return checked;
}

// ---- Dialogs ----

DialogDriver::DialogDriver(std::deque<Step> steps)
    : m_oSteps(std::move(steps)), m_pTimer(new QTimer) {
    m_pTimer->setInterval(20);
    // The connection ends with the timer, so deleting the timer in the destructor ensures that
    // tick() is not called on a driver that is gone.
    QObject::connect(m_pTimer, &QTimer::timeout, [this] { tick(); });
    m_pTimer->start();
}

DialogDriver::~DialogDriver() {
    delete m_pTimer;
}

void DialogDriver::tick() {
    QWidget* modal = QApplication::activeModalWidget();
    // Only dialogs that stop the program: the window's own messages are not.
    auto* dialog = qobject_cast<QDialog*>(modal);
    if (!dialog || (dialog->windowModality() == Qt::WindowModal &&
                    qobject_cast<QMainWindow*>(dialog->parentWidget())))
        return;
    // At 20 ms a tick, 500 ticks make the ten seconds. They count only while a dialog is up and
    // steps remain, and add up over all the steps, as the counter is not reset.
    if (m_oSteps.empty() || ++m_iTicks > 500) {
        ++m_iUnexpected;
        dialog->reject();
        return;
    }
    // A step that answers false stays in front and is tried again at the next tick.
    if (m_oSteps.front()(modal))
        m_oSteps.pop_front();
}

namespace {

// Runs the action from the event loop once the step has returned.
void later(std::function<void()> action) {
    QTimer::singleShot(0, std::move(action));
}

} // namespace

DialogDriver::Step typeFileName(const std::string& name) {
    return [name](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        auto* edit = dialog ? dialog->findChild<QLineEdit*>("fileNameEdit") : nullptr;
        // Typed once the name field has the keyboard, as a user's typing
        // would be: the dialog then forgets the file it selected for the
        // name it proposed (the shown file, where that is in the folder),
        // which it would otherwise choose over the typed name.
        if (!edit || !edit->hasFocus())
            return false;
        edit->setText(QString::fromStdString(name));
        later([edit] { QTest::keyClick(edit, Qt::Key_Return); });
        return true;
    };
}

DialogDriver::Step cancelDialog() {
    return [](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        if (dialog)
            later([dialog] { dialog->reject(); });
        return dialog != nullptr;
    };
}

std::vector<QMessageBox*> messages(AppSession& app) {
    std::vector<QMessageBox*> boxes;
    // A closed box can remain a child of the window, so only the visible ones count.
    for (QMessageBox* box : app.qtWindow.findChildren<QMessageBox*>())
        if (box->isVisible())
            boxes.push_back(box);
    return boxes;
}

QMessageBox* waitForMessage(AppSession& app) {
    QMessageBox* box = nullptr;
    // The result of the wait is not needed: box is set anew on every try and is still null when
    // the time runs out.
    waitFor([&] {
        const std::vector<QMessageBox*> shown = messages(app);
        box = shown.empty() ? nullptr : shown.front();
        return box != nullptr;
    });
    return box;
}

void closeMessages(AppSession& app) {
    // The loop runs over a list of its own, which boxes closing meanwhile do not change. Every box
    // must have an OK button.
    for (QMessageBox* box : messages(app))
        box->button(QMessageBox::Ok)->click();
    waitFor([&] { return messages(app).empty(); });
}

bool xdotool(const QStringList& args) {
    // Blocks until xdotool ends, so the viewer handles the input only when the event loop runs
    // again. A program that cannot be started or crashes gives a negative code and counts as
    // failed.
    return QProcess::execute("xdotool", args) == 0;
}

QStringList at(AppSession& app, QPoint local) {
    const QPoint global = surfaceWindow(app.view)->mapToGlobal(local);
    return {QString::number(global.x()), QString::number(global.y())};
}
