#include "open/NemraOpenRoad.h"

#include <optional>

#include "base/NStatus.h"
#include "open/NemraCacheFolder.h"
#include "open/NemraMeshType.h"

namespace {

long long g_iCopyCounter = 0;

// How often the main thread looks whether a background load has ended: a
// look costs nothing, and every wait delays the first picture of the mesh.
constexpr double kLoadPollInterval = 0.005;

bool readable(int readStatus) {
    // An empty file is still handed on, as the bytes it has.
    return readStatus == NStatusOk || readStatus == NStatusEmptyFile;
}

} // namespace

NemraOpenRoad::NemraOpenRoad() = default;

NemraOpenRoad::~NemraOpenRoad() {
    abandon();
}

long long NemraOpenRoad::copyCounter() {
    return g_iCopyCounter;
}

void NemraOpenRoad::start(NemraOpenRequest request) {
    if (m_pScene)
        finish();
    Pending pending;
    NemraOpenOutcome& outcome = pending.outcome;
    outcome.kind = request.kind;
    outcome.path = request.path;
    // The type becomes part of a path: "../x" or "stl/y" must never get there.
    if (!isPlainMeshType(request.type)) {
        outcome.status = NStatusNotMeshPath;
        outcome.refused = true;
        m_oPending.push_back(std::move(pending));
        return;
    }
    const std::string folder = cacheFolderPath();
    const int folderStatus = prepareCacheFolder(folder);
    // A reload writes over the copy of the file it reloads; every other open
    // takes the next number, even one that writes nothing.
    const bool sameCopy = request.kind == NemraOpenKind::Reload && !m_sShownCopy.empty() &&
                          request.path == m_sShownPath;
    if (sameCopy) {
        outcome.copyPath = m_sShownCopy;
    } else {
        const long long number = g_iCopyCounter++;
        if (!folder.empty())
            outcome.copyPath = cacheCopyPath(folder, number, request.type);
    }
    if (!readable(request.readStatus)) {
        outcome.status = request.readStatus;
        outcome.readFailed = true;
    } else if (folderStatus != NStatusOk) {
        outcome.status = folderStatus;
        outcome.copyFailed = true;
    } else {
        pending.loader =
            std::make_unique<NemraMeshLoader>(outcome.copyPath, std::move(request.bytes));
    }
    m_oPending.push_back(std::move(pending));
}

bool NemraOpenRoad::nextFinished() const {
    const Pending& next = m_oPending.front();
    return !next.loader || next.loader->finished();
}

bool NemraOpenRoad::handOverWithin(double seconds) {
    if (m_pScene) {
        while (m_oPending.size() > 1)
            handOverNext();
        if (!m_oPending.empty() &&
            (!m_oPending.front().loader || m_oPending.front().loader->waitFor(seconds)))
            handOverNext();
    }
    if (m_oPending.empty())
        return true;
    if (!m_oPollTimer || !m_oPollTimer->isValid())
        m_oPollTimer = plat::Timer::scheduledTimer(kLoadPollInterval, [this] {
            while (m_pScene && !m_oPending.empty() && nextFinished())
                handOverNext();
            if (m_oPending.empty())
                m_oPollTimer->invalidate();
        });
    return false;
}

bool NemraOpenRoad::open(NemraOpenRequest request) {
    start(std::move(request));
    return handOverWithin(kForegroundLoadTime);
}

void NemraOpenRoad::finish() {
    while (m_pScene && !m_oPending.empty())
        handOverNext();
}

void NemraOpenRoad::finishBuiltIn() {
    if (m_pScene && !m_oPending.empty() &&
        m_oPending.front().outcome.kind == NemraOpenKind::BuiltIn)
        handOverNext();
}

void NemraOpenRoad::abandon() {
    if (m_oPollTimer)
        m_oPollTimer->invalidate();
    m_oPollTimer.reset();
    for (Pending& pending : m_oPending) {
        if (pending.loader)
            pending.loader->abandon();
    }
    m_oPending.clear();
}

void NemraOpenRoad::handOverNext() {
    Pending pending = std::move(m_oPending.front());
    m_oPending.pop_front();
    if (m_oPending.empty() && m_oPollTimer)
        m_oPollTimer->invalidate();
    NemraOpenOutcome outcome = pending.outcome;
    NemraMeshLoader* loader = pending.loader.get();
    if (loader) {
        loader->wait();
        outcome.status = loader->writeStatus();
        outcome.copyFailed = outcome.status != NStatusOk;
        if (!outcome.copyFailed)
            outcome.status = loader->status();
    }
    // Only a mesh that loaded is handed over: after any failure the scene
    // shows what it showed.
    if (loader && outcome.status == NStatusOk) {
        // A reload keeps the chosen mode (its arrays built once, in it), File
        // Colours turned off, and the turn and zoom, which opening never
        // changes; every other open shows the mesh in Flat (a point cloud in
        // Points), in its colours where it has them.
        const bool reload = outcome.kind == NemraOpenKind::Reload;
        const bool coloursOff = m_pScene->hasFileColours() && !m_pScene->showsFileColours();
        std::optional<int> mode;
        if (reload)
            mode = m_pScene->renderMode();
        outcome.status = m_pScene->openLoadedMesh(loader->mesh(), NStatusOk, mode);
        if (reload && coloursOff && outcome.status == NStatusOk)
            m_pScene->setFileColours(false);
        outcome.shown = true;
        m_sShownPath = outcome.path;
        m_sShownCopy = outcome.copyPath;
    }
    // The scene's previous mesh goes with the loader.
    pending.loader.reset();
    m_oLast = outcome;
    if (outcome.kind == NemraOpenKind::BuiltIn)
        m_oBuiltIn = outcome;
    if (m_oOutcome)
        m_oOutcome(outcome);
}
