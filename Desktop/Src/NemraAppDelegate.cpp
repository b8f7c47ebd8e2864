#include "NemraAppDelegate.h"

#include <optional>

#include "NStatus.h"
#include "NemraMeshType.h"
#include "NemraStatusLine.h"
#include "PlatformFiles.h"
#include "PlatformLog.h"
#include "PlatformPanels.h"

namespace {

const std::vector<std::string> kMeshFileTypes = {"stl", "obj"};

// Screenshots look this often whether the picture is drawn, and give up
// after so many tries.
constexpr double kScreenshotPollInterval = 0.25;
constexpr int kScreenshotTries = 40;

} // namespace

std::unique_ptr<plat::ApplicationDelegate> NemraAppDelegate::make(plat::Application& application) {
    return std::make_unique<NemraAppDelegate>(application);
}

NemraAppDelegate::NemraAppDelegate(plat::Application& application)
    : m_rApplication(application), m_rWindow(application.mainWindow()),
      m_oModeItems{{m_rWindow.menuItem("renderModeBoxMenuItem"), "Box"},
                   {m_rWindow.menuItem("renderModePointsMenuItem"), "Points"},
                   {m_rWindow.menuItem("renderModeWireMenuItem"), "Wire"},
                   {m_rWindow.menuItem("renderModeFlatMenuItem"), "Flat"},
                   {m_rWindow.menuItem("renderModeSmoothMenuItem"), "Smooth"}},
      m_pRenderModeFlatMenuItem(m_oModeItems[3].m_pItem),
      m_oLaunchOptions(parseLaunchOptions(application.arguments())),
      m_pReloadOnChangeMenuItem(m_rWindow.menuItem("reloadOnChangeMenuItem")),
      m_oReload(std::make_unique<NemraReloadOnChange>(
          [this](const std::string& path) { reloadPath(path); })) {
    if (!m_oLaunchOptions.files.empty() &&
        isPlainMeshType(meshTypeOfPath(m_oLaunchOptions.files.front())))
        m_oPrefetch = std::make_unique<NemraFilePrefetch>(m_oLaunchOptions.files.front());
    // The view must not change size when a load's progress shows: that
    // draws a large mesh once more.
    m_rWindow.prepareStatusLine();
    connect("reloadOnChangeMenuItem", &NemraAppDelegate::reloadOnChange);
    m_rWindow.setDropHandler([this](const std::vector<std::string>& paths) {
        // Several files: each is opened in turn, the last one stays shown.
        for (const std::string& path : paths)
            openPath(path);
    });
    connect("openFileMenuItem", &NemraAppDelegate::openFile);
    connect("saveFileMenuItem", &NemraAppDelegate::saveFile);
    connect("saveAsFileMenuItem", &NemraAppDelegate::saveAsFile);
    for (const ModeItem& mode : m_oModeItems) {
        if (mode.m_pItem)
            mode.m_pItem->setAction([this](plat::MenuItem& sender) { renderMode(&sender); });
    }
    if (plat::MenuItem* quit = m_rWindow.menuItem("quitMenuItem"))
        quit->setAction([this](plat::MenuItem&) { m_rApplication.terminate(0); });
    m_oViewCommands = std::make_unique<NemraViewCommands>(m_rWindow, [this]() -> NWindow* {
        return m_oViewController ? m_oViewController->renderWindow() : nullptr;
    });
}

NemraAppDelegate::~NemraAppDelegate() {
    m_oViewCommands.reset();
    // The window outlives the delegate: its items must not reach it any more.
    for (const char* name :
         {"openFileMenuItem", "saveFileMenuItem", "saveAsFileMenuItem", "quitMenuItem",
          "reloadOnChangeMenuItem", "renderModeBoxMenuItem", "renderModePointsMenuItem",
          "renderModeWireMenuItem", "renderModeFlatMenuItem", "renderModeSmoothMenuItem"}) {
        if (plat::MenuItem* item = m_rWindow.menuItem(name))
            item->setAction(nullptr);
    }
    m_rWindow.setDropHandler(nullptr);
    m_oReload.reset();
    m_oScreenshotTimer.reset();
    m_oLaunchProgressTimer.reset();
    m_rWindow.setContentView(nullptr);
}

void NemraAppDelegate::connect(const char* itemName,
                               void (NemraAppDelegate::*action)(plat::MenuItem*)) {
    if (plat::MenuItem* item = m_rWindow.menuItem(itemName))
        item->setAction([this, action](plat::MenuItem& sender) { (this->*action)(&sender); });
}

void NemraAppDelegate::applicationDidFinishLaunching() {
    m_oViewController = std::make_unique<NemraGLViewController>();
    // The first file of the launch starts loading while the OpenGL context
    // is made; its copy is numbered after the cube's, which is written first.
    const std::vector<std::string>& files = m_oLaunchOptions.files;
    bool firstStarted = false;
    if (!files.empty()) {
        m_oViewController->prepareBuiltInModel();
        firstStarted = startOpenPath(files.front(), false);
    }
    // Asking for the view runs the load step: view, context, scene, cube.
    m_rWindow.setContentView(m_oViewController->view());
    m_oViewController->startAnimation();
    m_oMeshInfo = std::make_unique<NemraMeshInfo>(m_rWindow, *m_oViewController);
    m_oMeasure = std::make_unique<NemraMeasureTool>(m_rWindow, *m_oViewController, *m_oMeshInfo);

    const NemraOpenOutcome& cube = m_oViewController->builtInModelOutcome();
    if (cube.status != NStatusOk)
        show(builtInModelMessage(cube.copyPath, cube.copyFailed, cube.status));
    showSceneSummary();
    if (firstStarted)
        continueOpenPath(files.front(), false, true);
    for (size_t i = 1; i < files.size(); ++i)
        openPath(files[i]);
    if (!m_oLaunchOptions.screenshotPath.empty())
        takeScreenshotWhenDrawn();
}

void NemraAppDelegate::openFile(plat::MenuItem*) {
    plat::OpenPanel panel;
    panel.setAllowedFileTypes(kMeshFileTypes);
    panel.setCanChooseFiles(true);
    panel.setCanChooseDirectories(false);
    panel.setAllowsMultipleSelection(false);
    if (panel.runModal() != 1 || panel.paths().empty())
        return;
    openPath(panel.paths().back());
}

void NemraAppDelegate::openPath(const std::string& path) {
    openPath(path, false);
}

void NemraAppDelegate::reloadPath(const std::string& path) {
    openPath(path, true);
}

void NemraAppDelegate::openPath(const std::string& path, bool reload) {
    if (startOpenPath(path, reload))
        continueOpenPath(path, reload);
}

bool NemraAppDelegate::startOpenPath(const std::string& path, bool reload) {
    const std::string type = meshTypeOfPath(path);
    if (!isPlainMeshType(type)) {
        if (reload)
            m_rWindow.setStatusText("Could not reload " + displayName(path));
        else
            show(typeRefusedMessage(path));
        return false;
    }
    plat::Bytes bytes;
    int readStatus = NStatusOk;
    const bool prefetched = !reload && m_oPrefetch && m_oPrefetch->take(path, bytes, readStatus);
    m_oPrefetch.reset();
    if (!prefetched)
        readStatus = plat::readWholeFile(path, bytes);
    // An empty file is still handed on, as the bytes it has.
    const bool read = readStatus == NStatusOk || readStatus == NStatusEmptyFile;
    if (!reload) {
        // The file the user opened is the one watched, not its copy.
        m_oReload->watch(path);
        if (m_pReloadOnChangeMenuItem && !m_pReloadOnChangeMenuItem->state())
            m_oReload->stop();
    } else if (!read) {
        // Caught between deleting and writing: the picture stays.
        finishOpen(path, readStatus, reload, NemraOpenOutcome());
        return false;
    }
    // The controller takes the bytes over and lets them go once they are in
    // the cache folder.
    m_oViewController->startMeshCopyLoad(
        type, read ? &bytes : nullptr, reload,
        [this, path, readStatus, reload](const NemraOpenOutcome& outcome) {
            finishOpen(path, readStatus, reload, outcome);
        });
    return true;
}

void NemraAppDelegate::continueOpenPath(const std::string& path, bool reload, bool launching) {
    // At launch the window is not on the screen yet: it must not wait. The
    // load is handed over from the run loop, and its progress shows only
    // once it has taken as long as any other open waits.
    const double wait = launching ? 0.0 : NemraCGLViewController::kForegroundLoadTime;
    if (m_oViewController->continueMeshCopyLoad(wait))
        return;
    const std::string progress =
        (reload ? "Reloading " : "Loading ") + displayName(path) + "\u2026";
    if (!launching) {
        m_rWindow.setProgress(progress);
        return;
    }
    m_oLaunchProgressTimer =
        plat::Timer::scheduledTimer(NemraCGLViewController::kForegroundLoadTime, [this, progress] {
            m_oLaunchProgressTimer->invalidate();
            if (m_oViewController->isLoading())
                m_rWindow.setProgress(progress);
        });
}

void NemraAppDelegate::finishOpen(const std::string& path, int readStatus, bool reload,
                                  const NemraOpenOutcome& outcome) {
    if (m_oLaunchProgressTimer)
        m_oLaunchProgressTimer->invalidate();
    m_rWindow.setProgress("");
    m_ullFramesAtOpen = m_oViewController->framesPresented();
    if (m_oMeshInfo)
        m_oMeshInfo->meshChanged();
    const bool read = readStatus == NStatusOk || readStatus == NStatusEmptyFile;
    // Every mesh the scene opens is drawn in Flat; a reload keeps the mode.
    if (outcome.sceneOpened && !reload)
        checkOnly(m_pRenderModeFlatMenuItem);

    std::optional<NemraMessage> problem;
    if (!read)
        problem = openFailureMessage(path, readStatus);
    else if (outcome.copyFailed)
        problem = cacheFailureMessage(path, outcome.copyPath, outcome.status);
    else if (outcome.status != NStatusOk)
        problem = openFailureMessage(path, outcome.status);

    if (!problem) {
        m_rWindow.setTitle(windowTitleFor(path));
        showSceneSummary();
    } else if (reload) {
        // No message box: the last good picture stays, and watching goes on.
        m_rWindow.setStatusText("Could not reload: " + problem->text + " " + problem->detail +
                                " Showing the last version that could be read.");
    } else {
        m_rWindow.setTitle(windowTitleFor(""));
        m_rWindow.setStatusText(problem->text + " " + problem->detail);
        show(*problem);
    }
}

void NemraAppDelegate::showSceneSummary() {
    if (NWindow* scene = m_oViewController->renderWindow())
        m_rWindow.setStatusText(meshSummary(scene->m_oObject.m_oMesh));
}

void NemraAppDelegate::reloadOnChange(plat::MenuItem* sender) {
    if (!sender)
        return;
    const bool on = !sender->state();
    sender->setState(on ? 1 : 0);
    if (on)
        m_oReload->check();
    else
        m_oReload->stop();
}

void NemraAppDelegate::saveFile(plat::MenuItem* sender) {
    if (m_sSaveFile.empty()) {
        saveAsFile(sender);
        return;
    }
    const int status = m_oViewController->saveMeshToPath(m_sSaveFile);
    if (status != NStatusOk)
        show(saveFailureMessage(m_sSaveFile, status));
}

void NemraAppDelegate::saveAsFile(plat::MenuItem* sender) {
    plat::SavePanel panel;
    panel.setAllowedFileTypes(kMeshFileTypes);
    if (panel.runModal() != 1)
        return;
    m_sSaveFile = panel.path();
    if (!m_sSaveFile.empty())
        saveFile(sender);
}

void NemraAppDelegate::renderMode(plat::MenuItem* sender) {
    for (const ModeItem& mode : m_oModeItems) {
        if (mode.m_pItem)
            mode.m_pItem->setState(0);
    }
    for (const ModeItem& mode : m_oModeItems) {
        if (mode.m_pItem && mode.m_pItem == sender) {
            m_oViewController->renderMeshMode(mode.m_sName);
            mode.m_pItem->setState(1);
            return;
        }
    }
}

void NemraAppDelegate::checkOnly(plat::MenuItem* item) {
    for (const ModeItem& mode : m_oModeItems) {
        if (mode.m_pItem)
            mode.m_pItem->setState(mode.m_pItem == item ? 1 : 0);
    }
}

void NemraAppDelegate::show(const NemraMessage& message) {
    // Also in the log, for runs that nobody watches.
    plat::log(message.text + " " + message.detail);
    m_rWindow.showMessage(message.text, message.detail);
}

void NemraAppDelegate::takeScreenshotWhenDrawn() {
    m_oScreenshotTimer = plat::Timer::scheduledTimer(kScreenshotPollInterval, [this] {
        ++m_iScreenshotTries;
        // A launch file still loading is waited for, and then a frame of it
        // with nothing left to draw.
        const unsigned long long frames = m_oViewController->framesPresented();
        const bool drawn = !m_oViewController->isLoading() && frames > m_ullFramesAtOpen &&
                           !m_oViewController->needsDisplay();
        if (!drawn && m_iScreenshotTries < kScreenshotTries)
            return;
        const std::string& path = m_oLaunchOptions.screenshotPath;
        if (m_rWindow.saveScreenshot(path)) {
            plat::log("Saved a screenshot of the window to " + path);
            m_oScreenshotTimer->invalidate();
            m_rApplication.terminate(0);
        } else if (m_iScreenshotTries >= kScreenshotTries) {
            plat::log("Could not save a screenshot of the window to " + path);
            m_oScreenshotTimer->invalidate();
            m_rApplication.terminate(1);
        }
    });
}
