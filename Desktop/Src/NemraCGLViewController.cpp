#include "NemraCGLViewController.h"

#include "NRenderMode.h"
#include "NStatus.h"
#include "NemraCacheFolder.h"
#include "NemraMeshType.h"
#include "PlatformFiles.h"
#include "PlatformView.h"

namespace {

long long g_iCacheFileCounter = 0;

// How often the main thread looks whether a background load has ended: a
// look costs nothing, and every wait delays the first picture of the mesh.
constexpr double kLoadPollInterval = 0.005;

} // namespace

NemraCGLViewController::NemraCGLViewController() = default;

NemraCGLViewController::~NemraCGLViewController() {
    // The timers go before the scene they draw; a running load is waited for.
    m_oLoadTimer.reset();
    m_oLoader.reset();
    m_oAnimationTimer.reset();
    m_oRenderWindow.reset();
}

long long NemraCGLViewController::cacheFileCounter() {
    return g_iCacheFileCounter;
}

void NemraCGLViewController::loadView() {
    m_bAnimating = false;
    m_dAnimationFrameInterval = kFrameInterval;
    m_oAnimationTimer.reset();
    m_oRenderWindow = std::make_unique<NWindow>();
    reshapeSceneToView();
}

void NemraCGLViewController::reshapeSceneToView() {
    plat::View* installed = isViewLoaded() ? view() : nullptr;
    if (!m_oRenderWindow || !installed)
        return;
    const plat::Size size = installed->bounds().size;
    // Truncated toward zero: 640.9 x 480.5 is 640 x 480.
    m_oRenderWindow->reshape(
        vcg::Point2i(static_cast<int>(size.width), static_cast<int>(size.height)));
}

void NemraCGLViewController::reshape() {
    reshapeSceneToView();
    drawFrame();
}

void NemraCGLViewController::viewWasExposed() {
    if (m_oRenderWindow)
        m_oRenderWindow->setNeedsDisplay();
}

void NemraCGLViewController::drawFrame() {
    if (m_oRenderWindow)
        m_oRenderWindow->drawFrame();
}

void NemraCGLViewController::animationTick() {
    if (needsDisplay())
        drawFrame();
}

void NemraCGLViewController::startAnimation() {
    if (m_bAnimating)
        return;
    m_oAnimationTimer =
        plat::Timer::scheduledTimer(m_dAnimationFrameInterval, [this] { animationTick(); });
    m_bAnimating = true;
}

void NemraCGLViewController::stopAnimation() {
    if (!m_bAnimating)
        return;
    m_oAnimationTimer->invalidate();
    m_oAnimationTimer.reset();
    m_bAnimating = false;
}

void NemraCGLViewController::setAnimationFrameInterval(double seconds) {
    // Written so that NaN is refused too.
    if (!(seconds >= 1.0))
        return;
    m_dAnimationFrameInterval = seconds;
    if (m_bAnimating) {
        stopAnimation();
        startAnimation();
    }
}

void NemraCGLViewController::zoom(float delta) {
    if (m_oRenderWindow)
        m_oRenderWindow->zoom(delta);
}

void NemraCGLViewController::viewClicked(double x, double y) {
    if (m_oClickHandler)
        m_oClickHandler(x, y);
}

void NemraCGLViewController::moveX(float moveX, float moveY) {
    if (m_oRenderWindow)
        m_oRenderWindow->move(moveX, moveY);
}

void NemraCGLViewController::pan(float dx, float dy) {
    plat::View* installed = isViewLoaded() ? view() : nullptr;
    if (!m_oRenderWindow || !installed)
        return;
    const double points = installed->frame().size.width;
    const double ratio = points > 0 ? installed->bounds().size.width / points : 1.0;
    m_oRenderWindow->pan(static_cast<float>(dx * ratio), static_cast<float>(dy * ratio));
}

void NemraCGLViewController::renderMeshMode(const std::string& name) {
    const int code = renderModeFromName(name.c_str());
    if (code < 0 || !m_oRenderWindow)
        return;
    m_oRenderWindow->renderMeshMode(code);
}

int NemraCGLViewController::saveMeshToPath(const std::string& path) {
    if (!m_oRenderWindow)
        return NStatusWriteFailed;
    return m_oRenderWindow->saveMeshToPath(path.c_str());
}

bool NemraCGLViewController::canOpenMeshType(const std::string& type) {
    return m_oRenderWindow && m_oRenderWindow->canOpenMeshType(type.c_str());
}

int NemraCGLViewController::openMeshType(const std::string& type, const plat::Bytes* data) {
    return openMeshCopy(type, data).status;
}

// Makes the cache folder ready and gives the copy the next number; the
// outcome gets the copy's path and, when no copy can be written, the reason.
// True when the bytes can be written to that path.
bool NemraCGLViewController::planCacheCopy(const std::string& type, const plat::Bytes* data,
                                           NemraOpenOutcome& outcome) {
    const std::string folder = cacheFolderPath();
    const int folderStatus = prepareCacheFolder(folder);
    const long long number = g_iCacheFileCounter++;
    if (!folder.empty())
        outcome.copyPath = cacheCopyPath(folder, number, type);

    if (!data) {
        outcome.status = NStatusCantOpen;
        return false;
    }
    if (folderStatus != NStatusOk) {
        outcome.status = folderStatus;
        outcome.copyFailed = true;
        return false;
    }
    return true;
}

// Writes the bytes into the cache folder under the next number; the outcome
// gets the copy's path and, on failure, the reason. True when the copy is
// there to be read.
bool NemraCGLViewController::writeCacheCopy(const std::string& type, const plat::Bytes* data,
                                            NemraOpenOutcome& outcome) {
    if (!planCacheCopy(type, data, outcome))
        return false;
    outcome.status = plat::replaceWholeFile(outcome.copyPath, *data);
    outcome.copyFailed = outcome.status != NStatusOk;
    return !outcome.copyFailed;
}

NemraOpenOutcome NemraCGLViewController::openMeshCopy(const std::string& type,
                                                      const plat::Bytes* data) {
    NemraOpenOutcome outcome;
    // The type becomes part of a path: "../x" or "stl/y" must never get there.
    if (!isPlainMeshType(type) || !m_oRenderWindow) {
        outcome.status = NStatusNotMeshPath;
        return outcome;
    }

    const bool written = writeCacheCopy(type, data, outcome);
    return openCopy(outcome, written);
}

NemraOpenOutcome NemraCGLViewController::openCopy(NemraOpenOutcome outcome, bool written) {
    if (!m_oRenderWindow) {
        outcome.status = NStatusNotMeshPath;
        return outcome;
    }
    // Without a fresh copy the scene opens nothing and is left empty, as when
    // no file is found: an older file of that name must not be shown.
    const int loaded = m_oRenderWindow->openMesh(written ? outcome.copyPath.c_str() : "");
    outcome.sceneOpened = true;
    if (written)
        outcome.status = loaded;
    return outcome;
}

bool NemraCGLViewController::openMeshCopyInBackground(const std::string& type, plat::Bytes* data,
                                                      bool keepView, OpenDone done) {
    startMeshCopyLoad(type, data, keepView, std::move(done));
    return continueMeshCopyLoad();
}

void NemraCGLViewController::startMeshCopyLoad(const std::string& type, plat::Bytes* data,
                                               bool keepView, OpenDone done) {
    finishLoading();
    m_oLoadOutcome = NemraOpenOutcome();
    m_bLoadKeepsView = keepView;
    m_oLoadDone = std::move(done);
    m_bLoadPending = true;
    // The type becomes part of a path: "../x" or "stl/y" must never get there.
    m_bLoadRefused = !isPlainMeshType(type);
    if (m_bLoadRefused) {
        m_oLoadOutcome.status = NStatusNotMeshPath;
        return;
    }
    if (planCacheCopy(type, data, m_oLoadOutcome)) {
        m_oLoader = std::make_unique<NemraMeshLoader>(m_oLoadOutcome.copyPath, std::move(*data));
        plat::Bytes().swap(*data);
    }
}

bool NemraCGLViewController::continueMeshCopyLoad(double waitSeconds) {
    if (!m_bLoadPending)
        return true;
    if (!m_oLoader) {
        // Refused, or there is no copy to read: nothing to wait for.
        handOverLoadedMesh();
        return true;
    }
    if (m_oLoader->waitFor(waitSeconds)) {
        handOverLoadedMesh();
        return true;
    }
    if (!m_oLoadTimer || !m_oLoadTimer->isValid())
        m_oLoadTimer = plat::Timer::scheduledTimer(kLoadPollInterval, [this] {
            if (m_oLoader && m_oLoader->finished())
                handOverLoadedMesh();
        });
    return false;
}

void NemraCGLViewController::finishLoading() {
    if (!m_bLoadPending)
        return;
    if (m_oLoader)
        m_oLoader->wait();
    handOverLoadedMesh();
}

void NemraCGLViewController::handOverLoadedMesh() {
    if (m_oLoadTimer)
        m_oLoadTimer->invalidate();
    std::unique_ptr<NemraMeshLoader> loader = std::move(m_oLoader);
    OpenDone done = std::move(m_oLoadDone);
    m_oLoadDone = nullptr;
    m_bLoadPending = false;
    NemraOpenOutcome outcome = m_oLoadOutcome;
    bool written = false;
    if (loader) {
        loader->wait();
        outcome.status = loader->writeStatus();
        outcome.copyFailed = outcome.status != NStatusOk;
        written = !outcome.copyFailed;
    }
    const int loaded = written ? loader->status() : outcome.status;
    if (m_bLoadRefused || !m_oRenderWindow) {
        outcome.status = NStatusNotMeshPath;
    } else if (!written) {
        // As openMeshCopy: an older file of that name is never shown. A
        // reload keeps the last good picture instead.
        if (!m_bLoadKeepsView) {
            m_oRenderWindow->openMesh("");
            outcome.sceneOpened = true;
        }
    } else if (!m_bLoadKeepsView) {
        outcome.status = m_oRenderWindow->openLoadedMesh(loader->mesh(), loaded);
        outcome.sceneOpened = true;
    } else if (loaded == NStatusOk) {
        // The same file again: the chosen mode stays, and so do the turn
        // and zoom, which opening never changes.
        const int mode = m_oRenderWindow->m_oObject.m_eRenderMode;
        outcome.status = m_oRenderWindow->openLoadedMesh(loader->mesh(), loaded);
        if (outcome.status == NStatusOk && mode != m_oRenderWindow->m_oObject.m_eRenderMode)
            outcome.status = m_oRenderWindow->renderMeshMode(mode);
        outcome.sceneOpened = true;
    } else {
        outcome.status = loaded;
    }
    loader.reset();
    if (done)
        done(outcome);
}
