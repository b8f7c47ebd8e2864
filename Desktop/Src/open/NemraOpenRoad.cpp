#include "open/NemraOpenRoad.h"

#include <optional>

#include "base/NStatus.h"
#include "NemraStatusLine.h"
#include "open/NemraCacheFolder.h"
#include "open/NemraMeshType.h"

namespace {

long long g_iCopyCounter = 0;

// How often the main thread looks whether a background load has ended: a
// look costs nothing, and every wait delays the first picture of the mesh.
constexpr double kLoadPollInterval = 0.005;

// The busy indicator's text for a load going on in the background.
std::string progressText(const NemraOpenOutcome& outcome) {
    const char* doing = outcome.kind == NemraOpenKind::Reload ? "Reloading " : "Loading ";
    return doing + displayName(outcome.path) + "\u2026";
}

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
    outcome.detail = request.typeNote;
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
    } else {
        // The load knows the file by the user's name wherever it has one of
        // this type, so that a reader that needs the file's neighbours (a
        // glTF's buffers) finds them beside the file the user chose, on every
        // road; the copy is the file's bytes alone. Bytes from nowhere on
        // disk are known by the copy's name, which tells the type.
        const bool named = !request.path.empty() && meshTypeOfPath(request.path) == request.type;
        std::string name = named ? request.path : outcome.copyPath;
        // Without a cache folder the file is loaded all the same.
        if (folderStatus != NStatusOk) {
            outcome.copyFailed = true;
            outcome.copyStatus = folderStatus;
            if (!named)
                name = "copy." + request.type;
        }
        const std::string kept = folderStatus == NStatusOk && request.keep
                                     ? newKeptCopyPath(folder, request.type)
                                     : std::string();
        pending.loader = std::make_unique<NemraMeshLoader>(
            folderStatus == NStatusOk ? outcome.copyPath : std::string(), name, request.path,
            std::move(request.bytes), kept);
        outcome.keptPath = kept;
    }
    m_oPending.push_back(std::move(pending));
}

bool NemraOpenRoad::nextFinished() const {
    const Pending& next = m_oPending.front();
    return !next.loader || next.loader->finished();
}

bool NemraOpenRoad::handOver() {
    if (m_oPending.empty())
        return true;
    const auto began = std::chrono::steady_clock::now();
    const NemraOpenOutcome& last = m_oPending.back().outcome;
    // At launch the window is not on the screen yet: it must not wait.
    const double wait = last.kind == NemraOpenKind::Launch ? 0.0 : kForegroundLoadTime;
    m_sBusyText = progressText(last);
    m_oBusyDue = began + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                             std::chrono::duration<double>(kForegroundLoadTime - wait));
    if (m_pScene) {
        while (m_oPending.size() > 1)
            handOverNext();
        if (!m_oPending.empty() &&
            (!m_oPending.front().loader || m_oPending.front().loader->waitFor(wait)))
            handOverNext();
    }
    if (m_oPending.empty())
        return true;
    if (!m_oPollTimer || !m_oPollTimer->isValid())
        m_oPollTimer = plat::Timer::scheduledTimer(kLoadPollInterval, [this] { poll(); });
    // A load waited for is due to show its progress now.
    poll();
    return m_oPending.empty();
}

void NemraOpenRoad::poll() {
    while (m_pScene && !m_oPending.empty() && nextFinished())
        handOverNext();
    if (!m_oPending.empty() && !m_bBusy && std::chrono::steady_clock::now() >= m_oBusyDue)
        setBusy(true);
}

void NemraOpenRoad::setBusy(bool busy) {
    if (busy == m_bBusy)
        return;
    m_bBusy = busy;
    if (m_oProgress)
        m_oProgress(busy ? m_sBusyText : std::string());
}

bool NemraOpenRoad::open(NemraOpenRequest request) {
    start(std::move(request));
    return handOver();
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
    m_bBusy = false;
    for (Pending& pending : m_oPending) {
        if (pending.loader)
            pending.loader->abandon();
    }
    m_oPending.clear();
}

void NemraOpenRoad::handOverNext() {
    Pending pending = std::move(m_oPending.front());
    m_oPending.pop_front();
    if (m_oPending.empty()) {
        if (m_oPollTimer)
            m_oPollTimer->invalidate();
        // Nothing goes on any more: the busy indicator goes before the
        // outcome is reported.
        setBusy(false);
    }
    NemraOpenOutcome outcome = pending.outcome;
    NemraMeshLoader* loader = pending.loader.get();
    if (loader) {
        // The worker may still be giving back the bytes it read: it is
        // joined once the mesh is handed over.
        loader->waitFinished();
        if (!outcome.copyFailed) {
            outcome.copyStatus = loader->writeStatus();
            outcome.copyFailed = outcome.copyStatus != NStatusOk;
        }
        outcome.status = loader->status();
        if (loader->kept() && outcome.status == NStatusOk) {
            outcome.keptHold = std::make_shared<NFileHold>(loader->takeKeptHold());
        } else {
            // Nothing of a file that was not shown is kept; its numbered copy
            // stays, as every copy does.
            if (loader->kept()) {
                loader->takeKeptHold().release();
                removeUnlessHeld({outcome.keptPath});
            }
            outcome.keptPath.clear();
        }
        if (outcome.status != NStatusOk || !loader->detail().empty())
            outcome.detail = loader->detail();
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
    // The kept version stays held by whoever takes it from the outcome.
    m_oLast = outcome;
    m_oLast.keptHold.reset();
    if (outcome.kind == NemraOpenKind::BuiltIn)
        m_oBuiltIn = m_oLast;
    if (m_oOutcome)
        m_oOutcome(outcome);
}
