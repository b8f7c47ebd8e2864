#include "NemraAppDelegate.h"

#include "base/NStatus.h"
#include "formats/NFileTypes.h"
#include "NemraStatusLine.h"
#include "open/NemraMeshType.h"
#include "PlatformFiles.h"
#include "PlatformIcon.h"
#include "PlatformLog.h"
#include "PlatformPanels.h"
#include "PlatformSettings.h"
#include "formats/NMeshSave.h"
#include "scene/NRenderMode.h"
#include "scene/NWindow.h"

namespace {

// The types Save As offers, in the order of its filters; the first is the
// one a bare name gets unless another is chosen.
std::vector<plat::SavePanel::TypeChoice> saveTypeChoices() {
    std::vector<plat::SavePanel::TypeChoice> choices;
    for (const NSaveOption& option : saveOptions())
        choices.push_back({option.choice.label, option.type->endings.front()});
    return choices;
}

// Where the window's place and its side panel's width are kept.
const char* const kWindowSetting = "window";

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
      m_oReloadItem(bind("reloadMenuItem", &NemraAppDelegate::reload)),
      m_oSaveItem(bind("saveFileMenuItem", &NemraAppDelegate::saveFile)),
      m_oSaveAsItem(bind("saveAsFileMenuItem", &NemraAppDelegate::saveAsFile)),
      m_oLaunchOptions(parseLaunchOptions(application.arguments())),
      m_oReloadOnChangeItem(bind("reloadOnChangeMenuItem", &NemraAppDelegate::reloadOnChange)),
      m_oReload(std::make_unique<NemraReloadOnChange>(
          [this](const std::string& path) { reloadPath(path); },
          [this](const std::string& path) {
              m_rWindow.setStatusText(displayName(path) +
                                      " was deleted. Nemra goes on watching for it and shows "
                                      "it again once it is back.");
          })) {
    if (!m_oLaunchOptions.files.empty() &&
        isPlainMeshType(meshTypeOfPath(m_oLaunchOptions.files.front())))
        m_oPrefetch = std::make_unique<NemraFilePrefetch>(m_oLaunchOptions.files.front());
    // Where it was when last closed, on the screens there are now.
    m_rWindow.restoreFrameState(plat::storedSetting(kWindowSetting, ""));
    if (!plat::setApplicationIcon("nemra", "png"))
        plat::log("The window's icon nemra.png is missing");
    // The view must not change size when a load's progress shows: that
    // draws a large mesh once more.
    m_rWindow.prepareStatusLine();
    m_rWindow.setDropHandler([this](const std::vector<std::string>& paths) {
        // Several files: each is opened in turn, the last one stays shown.
        for (const std::string& path : paths)
            openPath(path);
    });
    m_oFileItems.push_back(bind("openFileMenuItem", &NemraAppDelegate::openFile));
    m_oFileItems.emplace_back(m_rWindow, "quitMenuItem",
                              [this](plat::MenuItem&) { m_rApplication.terminate(0); });
    const struct {
        const char* item;
        const char* mode;
    } modes[] = {
        {"renderModeBoxMenuItem", "Box"},       {"renderModePointsMenuItem", "Points"},
        {"renderModeWireMenuItem", "Wire"},     {"renderModeFlatMenuItem", "Flat"},
        {"renderModeSmoothMenuItem", "Smooth"},
    };
    for (const auto& mode : modes)
        m_oModeItems.push_back({bind(mode.item, &NemraAppDelegate::renderMode), mode.mode});
    m_oViewCommands = std::make_unique<NemraViewCommands>(m_rWindow, [this]() -> NWindow* {
        return m_oViewController ? m_oViewController->renderWindow() : nullptr;
    });
    m_oRecent = std::make_unique<NemraRecentMenu>(
        m_rWindow, [this](const std::string& path) { openPath(path); },
        [this](const NemraRecentEntry& entry) { openKeptVersion(entry); });
    m_oPreferences =
        std::make_unique<NemraPreferences>(m_rWindow, [this] { m_oRecent->trimToBound(); });
    m_oFullScreen = std::make_unique<NemraFullScreen>(m_rWindow);
    m_oFolderSteps = std::make_unique<NemraFolderSteps>(
        m_rWindow, [this] { return shownOriginal(); },
        [this](const std::string& path) { openPath(path); });
    m_oPictureCommands = std::make_unique<NemraPictureCommands>(m_rWindow, [this]() -> NWindow* {
        return m_oViewController ? m_oViewController->renderWindow() : nullptr;
    });
    // A STEP or IGES file shown is read again at the detail chosen.
    m_oCadDetail = std::make_unique<NemraCadDetail>(m_rWindow, [this] {
        if (!m_sShownFile.empty() && readsCadDetail(m_sShownFile.c_str()))
            reloadPath(m_sShownFile);
    });
}

NemraAppDelegate::~NemraAppDelegate() {
    m_oCadDetail.reset();
    // The window's normal place, never its full screen.
    plat::storeSetting(kWindowSetting, m_rWindow.frameState());
    m_oFullScreen.reset();
    m_oFolderSteps.reset();
    m_oPreferences.reset();
    m_oRecent.reset();
    m_oPictureCommands.reset();
    m_oViewCommands.reset();
    // The window outlives the delegate: its items no longer reach it once
    // their bindings go with it.
    m_rWindow.setDropHandler(nullptr);
    m_oReload.reset();
    m_oScreenshotTimer.reset();
    m_rWindow.setContentView(nullptr);
}

NemraMenuBinding NemraAppDelegate::bind(const char* itemName,
                                        void (NemraAppDelegate::*action)(plat::MenuItem*)) {
    return NemraMenuBinding(m_rWindow, itemName,
                            [this, action](plat::MenuItem& sender) { (this->*action)(&sender); });
}

void NemraAppDelegate::applicationDidFinishLaunching() {
    m_oViewController = std::make_unique<NemraGLViewController>();
    NemraOpenRoad& road = m_oViewController->openRoad();
    road.setOutcomeHandler([this](const NemraOpenOutcome& outcome) { openDone(outcome); });
    road.setProgressHandler([this](const std::string& text) { m_rWindow.setProgress(text); });
    // The first file of the launch starts loading while the OpenGL context
    // is made; its copy is numbered after the cube's, which goes first.
    const std::vector<std::string>& files = m_oLaunchOptions.files;
    m_iLaunchFilesLeft = files.size();
    if (!files.empty()) {
        m_oViewController->prepareBuiltInModel();
        road.start(openRequest(files.front(), NemraOpenKind::Launch));
    }
    // Asking for the view runs the load step: view, context, scene, cube.
    m_rWindow.setContentView(m_oViewController->view());
    m_oViewController->startAnimation();
    m_oPictureCommands->sceneMade();
    m_oMeshInfo = std::make_unique<NemraMeshInfo>(m_rWindow, *m_oViewController);
    m_oMeasure = std::make_unique<NemraMeasureTool>(m_rWindow, *m_oViewController, *m_oMeshInfo);
    m_oSavePicture = std::make_unique<NemraSavePicture>(m_rWindow, *m_oViewController,
                                                        [this] { return m_sShownFile; });
    m_oInvertZoom = std::make_unique<NemraInvertZoom>(m_rWindow, *m_oViewController);
    m_oHelp = std::make_unique<NemraHelp>(m_rWindow, *m_oViewController);
    showSceneSummary();
    // Handed over from the run loop once loaded, the window on the screen.
    road.handOver();
    for (size_t i = 1; i < files.size(); ++i)
        openPath(files[i], NemraOpenKind::Launch);
    if (!m_oLaunchOptions.screenshotPath.empty())
        takeScreenshotWhenDrawn();
}

void NemraAppDelegate::openFile(plat::MenuItem*) {
    plat::OpenPanel panel;
    panel.setAllowedFileTypes(readEndings());
    panel.setCanChooseFiles(true);
    panel.setCanChooseDirectories(false);
    panel.setAllowsMultipleSelection(false);
    if (panel.runModal() != 1 || panel.paths().empty())
        return;
    openPath(panel.paths().back());
}

void NemraAppDelegate::openPath(const std::string& path) {
    openPath(path, NemraOpenKind::Open);
}

void NemraAppDelegate::reloadPath(const std::string& path) {
    openPath(path, NemraOpenKind::Reload);
}

void NemraAppDelegate::openPath(const std::string& path, NemraOpenKind kind, bool keep) {
    m_oViewController->openRoad().open(openRequest(path, kind, keep));
}

void NemraAppDelegate::openKeptVersion(const NemraRecentEntry& entry) {
    // Held before it is read: no viewer's bound takes it meanwhile.
    auto hold = std::make_shared<NFileHold>(entry.keptPath);
    if (!hold->holds()) {
        show(keptVersionGoneMessage(entry.path));
        m_oRecent->refill();
        return;
    }
    m_oOpeningKept = entry;
    m_oOpeningKeptHold = std::move(hold);
    openPath(entry.keptPath, NemraOpenKind::Open, false);
}

const std::string& NemraAppDelegate::shownOriginal() const {
    return m_oShownKept ? m_oShownKept->path : m_sShownFile;
}

NemraOpenRequest NemraAppDelegate::openRequest(const std::string& path, NemraOpenKind kind,
                                               bool keep) {
    NemraOpenRequest request;
    request.kind = kind;
    request.path = path;
    request.type = meshTypeOfPath(path);
    request.keep = keep && !path.empty() && kind != NemraOpenKind::BuiltIn;
    // A name without an ending ("model"): the type its first bytes show,
    // where they leave no doubt, as loadMesh finds it (a type's ending on
    // other bytes is the loader's to mend; another program's ending stays
    // refused).
    if (!path.empty() && fileNameOfPath(path).find('.') == std::string::npos)
        if (const NFileType* found = fileTypeOfBytes(path.c_str())) {
            request.type = found->endings.front();
            request.typeNote =
                std::string("its bytes are ") + found->name + ": read as " + found->name;
        }
    // A refused type is not read: the road refuses it.
    if (isPlainMeshType(request.type)) {
        // What the file is like before it is read: a change during the read
        // shows as a change since, never the other way round.
        plat::FileFacts facts;
        if (request.keep && plat::fileFacts(path, facts))
            m_oReadFacts[path] = facts;
        const bool prefetched = kind == NemraOpenKind::Launch && m_oPrefetch &&
                                m_oPrefetch->take(path, request.bytes, request.readStatus);
        if (!prefetched)
            request.readStatus = readFileBytes(path, request.bytes);
    }
    m_oPrefetch.reset();
    return request;
}

std::optional<NemraMessage> NemraAppDelegate::problemOf(const NemraOpenOutcome& outcome) const {
    const std::string name = outcome.kind == NemraOpenKind::BuiltIn ? "cube.stl" : outcome.path;
    if (outcome.status == NStatusOk)
        return std::nullopt;
    if (outcome.kind == NemraOpenKind::BuiltIn)
        return builtInModelMessage(outcome.status);
    if (outcome.refused)
        return typeRefusedMessage(name);
    if (outcome.status == NStatusMissingPart && m_oOpeningKept &&
        outcome.path == m_oOpeningKept->keptPath)
        return keptVersionIncompleteMessage(m_oOpeningKept->path, outcome.path, outcome.status,
                                            outcome.detail);
    return openFailureMessage(name, outcome.status, outcome.detail);
}

void NemraAppDelegate::openDone(const NemraOpenOutcome& outcome) {
    m_ullFramesAtOpen = m_oViewController->framesPresented();
    // The mesh facts follow the mesh shown, which a failure leaves alone.
    if (m_oMeshInfo && outcome.shown)
        m_oMeshInfo->meshChanged();
    const std::optional<NemraMessage> problem = problemOf(outcome);

    // A kept version of a file, or the same again on a reload of it.
    const bool keptVersion = (m_oOpeningKept && outcome.path == m_oOpeningKept->keptPath) ||
                             (m_oShownKept && outcome.kind == NemraOpenKind::Reload &&
                              outcome.path == m_oShownKept->keptPath);
    std::shared_ptr<NFileHold> keptHold = outcome.keptHold;
    if (m_oOpeningKept && outcome.path == m_oOpeningKept->keptPath) {
        if (outcome.shown)
            m_oShownKept = m_oOpeningKept;
        keptHold = std::move(m_oOpeningKeptHold);
        m_oOpeningKept.reset();
    }
    if (outcome.shown && outcome.kind != NemraOpenKind::BuiltIn) {
        const auto read = m_oReadFacts.find(outcome.path);
        if (keptVersion) {
            // A reload of it keeps the hold it has.
            if (keptHold)
                m_oRecent->otherShown(keptHold);
        } else {
            m_oShownKept.reset();
            if (outcome.path.empty())
                m_oRecent->otherShown(nullptr);
            else
                m_oRecent->fileShown(outcome.path,
                                     read == m_oReadFacts.end() ? nullptr : &read->second,
                                     outcome.keptPath, keptHold);
        }
    }
    m_oReadFacts.erase(outcome.path);
    if (outcome.shown && outcome.kind != NemraOpenKind::BuiltIn) {
        if (outcome.kind != NemraOpenKind::Reload) {
            // A Save must ask where it goes: the file last saved holds
            // another model.
            m_sSaveFile.clear();
            // The file the user opened is the one watched, not its copy; a
            // kept version never changes.
            m_oReload->watch(keptVersion ? std::string() : outcome.path);
            plat::MenuItem* reloadItem = m_oReloadOnChangeItem.item();
            if (reloadItem && !reloadItem->state())
                m_oReload->stop();
        }
        m_sShownFile = outcome.path;
        m_rWindow.setTitle(keptVersion ? keptVersionTitle(m_oShownKept->path, m_oShownKept->seenAt)
                                       : windowTitleFor(outcome.path));
    }
    // A new mesh comes in Flat (a point cloud in Points), a reload in the
    // mode it had.
    if (outcome.shown) {
        checkMode();
        m_oViewCommands->meshShown();
    }
    if (outcome.shown) {
        // Shown all the same without its copy: the status line says so
        // while that mesh is shown.
        m_sCopyNote = outcome.copyFailed ? copiesNotKeptNote(outcome.copyPath, outcome.copyStatus)
                                         : std::string();
        m_sReadNote = readAsNote(outcome.detail);
        showSceneSummary();
        enableFileItems();
    }

    if (problem) {
        switch (outcome.kind) {
        case NemraOpenKind::Reload:
            // No message box: the last good picture stays, and watching goes on.
            m_rWindow.setStatusText(reloadFailureNote(outcome.path, outcome.status));
            break;
        case NemraOpenKind::Launch: m_oLaunchProblems.push_back(*problem); break;
        case NemraOpenKind::BuiltIn:
        case NemraOpenKind::Open: show(*problem); break;
        }
    }
    if (outcome.kind == NemraOpenKind::Launch && m_iLaunchFilesLeft > 0 &&
        --m_iLaunchFilesLeft == 0)
        showLaunchProblems();
}

void NemraAppDelegate::showLaunchProblems() {
    std::vector<NemraMessage> problems;
    problems.swap(m_oLaunchProblems);
    if (problems.size() == 1)
        show(problems.front());
    else if (problems.size() > 1)
        show(launchFailuresMessage(problems));
}

void NemraAppDelegate::showSceneSummary() {
    if (const NWindow* scene = m_oViewController->renderWindow())
        m_rWindow.setStatusText(sceneSummary(*scene) +
                                (m_sReadNote.empty() ? "" : ". " + m_sReadNote) +
                                (m_sCopyNote.empty() ? "" : ". " + m_sCopyNote));
}

void NemraAppDelegate::reload(plat::MenuItem*) {
    if (!m_sShownFile.empty())
        openPath(m_sShownFile, NemraOpenKind::Reload, !m_oShownKept);
}

void NemraAppDelegate::enableFileItems() {
    const NWindow* scene = m_oViewController ? m_oViewController->renderWindow() : nullptr;
    const bool holdsSomething = scene && scene->vertexCount() > 0;
    if (plat::MenuItem* item = m_oReloadItem.item())
        item->setEnabled(!m_sShownFile.empty());
    for (const NemraMenuBinding* save : {&m_oSaveItem, &m_oSaveAsItem})
        if (plat::MenuItem* item = save->item())
            item->setEnabled(holdsSomething);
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
    const int status = m_oViewController->saveMeshToPath(m_sSaveFile, m_bSaveBinaryStl);
    if (status != NStatusOk) {
        show(saveFailureMessage(m_sSaveFile, status));
        return;
    }
    m_sSaveFolder = folderOfPath(m_sSaveFile);
    // Saved all the same: what the type could not keep is said.
    const NWindow* scene = m_oViewController->renderWindow();
    const std::string unkept =
        scene ? unkeptBySave(scene->m_oObject.m_oMesh, m_sSaveFile.c_str()) : std::string();
    m_rWindow.setStatusText("Saved " + displayName(m_sSaveFile) + savedNote(unkept));
}

void NemraAppDelegate::saveAsFile(plat::MenuItem* sender) {
    plat::SavePanel panel;
    panel.setAllowedFileTypes(writtenEndings());
    // The shown file's name with the type that will be written, in the
    // folder of the last save, else in the shown file's own.
    const std::string name = proposedSaveName(shownOriginal());
    panel.setNameFieldStringValue(name);
    const std::string folder =
        m_sSaveFolder.empty() ? folderOfPath(shownOriginal()) : m_sSaveFolder;
    if (!folder.empty())
        panel.setDirectory(folder);
    panel.setTypeChoices(saveTypeChoices());
    panel.setShownTypeChoice(proposedSaveChoice(name));
    if (panel.runModal() != 1)
        return;
    m_sSaveFile = panel.path();
    const std::vector<NSaveOption> options = saveOptions();
    const size_t chosen = panel.chosenType();
    m_bSaveBinaryStl = chosen < options.size() && options[chosen].choice.form == NStlForm::Binary;
    if (!m_sSaveFile.empty())
        saveFile(sender);
}

void NemraAppDelegate::renderMode(plat::MenuItem* sender) {
    for (const ModeItem& mode : m_oModeItems) {
        if (!mode.m_oItem.item() || mode.m_oItem.item() != sender)
            continue;
        const int status = m_oViewController->setRenderMode(mode.m_sName);
        if (status != NStatusOk)
            show(renderModeFailureMessage(mode.m_sName, status));
        checkMode();
        return;
    }
}

void NemraAppDelegate::checkMode() {
    const NWindow* scene = m_oViewController->renderWindow();
    const int shown = scene ? scene->renderMode() : -1;
    for (const ModeItem& mode : m_oModeItems) {
        if (plat::MenuItem* item = mode.m_oItem.item())
            item->setState(renderModeFromName(mode.m_sName) == shown ? 1 : 0);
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
        // Drawn off the screen as Save Picture draws, at the view's size:
        // nothing is grabbed from the screen, which a Wayland session and
        // the offscreen platform do not give.
        const std::string& path = m_oLaunchOptions.screenshotPath;
        std::string why;
        m_oScreenshotTimer->invalidate();
        if (writeViewPicture(*m_oViewController, path, 1, false, why)) {
            plat::log("Saved a screenshot of the view to " + path);
            m_rApplication.terminate(0);
        } else {
            plat::log("Could not save a screenshot of the view to " + path + ": " + why);
            m_rApplication.terminate(1);
        }
    });
}
