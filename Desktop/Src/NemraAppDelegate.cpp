#include "NemraAppDelegate.h"

#include "NStatus.h"
#include "NemraMeshType.h"
#include "PlatformFiles.h"
#include "PlatformLog.h"
#include "PlatformPanels.h"

namespace {

const std::vector<std::string> kMeshFileTypes = {"stl", "obj"};

// Screenshots wait for this many frames (a second's worth), so that the
// window has shown the picture, and give up after so many tries.
constexpr unsigned long long kFramesBeforeScreenshot = 30;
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
      m_oLaunchOptions(parseLaunchOptions(application.arguments())) {
    connect("openFileMenuItem", &NemraAppDelegate::openFile);
    connect("saveFileMenuItem", &NemraAppDelegate::saveFile);
    connect("saveAsFileMenuItem", &NemraAppDelegate::saveAsFile);
    for (const ModeItem& mode : m_oModeItems) {
        if (mode.m_pItem)
            mode.m_pItem->setAction([this](plat::MenuItem& sender) { renderMode(&sender); });
    }
    if (plat::MenuItem* quit = m_rWindow.menuItem("quitMenuItem"))
        quit->setAction([this](plat::MenuItem&) { m_rApplication.terminate(0); });
}

NemraAppDelegate::~NemraAppDelegate() {
    // The window outlives the delegate: its items must not reach it any more.
    for (const char* name :
         {"openFileMenuItem", "saveFileMenuItem", "saveAsFileMenuItem", "quitMenuItem",
          "renderModeBoxMenuItem", "renderModePointsMenuItem", "renderModeWireMenuItem",
          "renderModeFlatMenuItem", "renderModeSmoothMenuItem"}) {
        if (plat::MenuItem* item = m_rWindow.menuItem(name))
            item->setAction(nullptr);
    }
    m_oScreenshotTimer.reset();
    m_rWindow.setContentView(nullptr);
}

void NemraAppDelegate::connect(const char* itemName,
                               void (NemraAppDelegate::*action)(plat::MenuItem*)) {
    if (plat::MenuItem* item = m_rWindow.menuItem(itemName))
        item->setAction([this, action](plat::MenuItem& sender) { (this->*action)(&sender); });
}

void NemraAppDelegate::applicationDidFinishLaunching() {
    m_oViewController = std::make_unique<NemraGLViewController>();
    // Asking for the view runs the load step: view, context, scene, cube.
    m_rWindow.setContentView(m_oViewController->view());
    m_oViewController->startAnimation();

    const NemraOpenOutcome& cube = m_oViewController->builtInModelOutcome();
    if (cube.status != NStatusOk)
        show(builtInModelMessage(cube.copyPath, cube.copyFailed, cube.status));
    for (const std::string& path : m_oLaunchOptions.files)
        openPath(path);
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
    const std::string type = meshTypeOfPath(path);
    if (!isPlainMeshType(type)) {
        show(typeRefusedMessage(path));
        return;
    }
    plat::Bytes bytes;
    const int readStatus = plat::readWholeFile(path, bytes);
    // An empty file is still handed on, as the bytes it has.
    const bool read = readStatus == NStatusOk || readStatus == NStatusEmptyFile;
    const NemraOpenOutcome outcome = m_oViewController->openMeshCopy(type, read ? &bytes : nullptr);
    // Every mesh the scene opens is drawn in Flat.
    if (outcome.sceneOpened)
        checkOnly(m_pRenderModeFlatMenuItem);

    if (!read)
        show(openFailureMessage(path, readStatus));
    else if (outcome.copyFailed)
        show(cacheFailureMessage(path, outcome.copyPath, outcome.status));
    else if (outcome.status != NStatusOk)
        show(openFailureMessage(path, outcome.status));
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
        const bool drawn = m_oViewController->framesPresented() >= kFramesBeforeScreenshot;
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
