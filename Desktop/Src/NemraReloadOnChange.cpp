/*
 * Turns bursts of file changes into single reload requests by comparing file signatures. The
 * watcher's callback records what it saw and starts a timer; settle then compares again and
 * decides between waiting, reporting the file gone and asking for a reload.
 */
#include "NemraReloadOnChange.h"

NemraReloadOnChange::NemraReloadOnChange(PathAction reload, PathAction gone)
    : m_oReload(std::move(reload)), m_oGone(std::move(gone)) {}

NemraReloadOnChange::~NemraReloadOnChange() = default;

void NemraReloadOnChange::watch(const std::string& path) {
    stop();
    m_sPath = path;
    m_bGoneSaid = false;
    if (path.empty())
        return;
    m_oLoaded = plat::fileSignature(path);
    m_oWatcher = std::make_unique<plat::FileWatcher>(path, [this] { changed(); });
}

void NemraReloadOnChange::stop() {
    m_oWatcher.reset();
    if (m_oSettleTimer)
        m_oSettleTimer->invalidate();
    m_oSettleTimer.reset();
}

void NemraReloadOnChange::check() {
    if (!m_sPath.empty() && !m_oWatcher)
        m_oWatcher = std::make_unique<plat::FileWatcher>(m_sPath, [this] { changed(); });
    changed();
}

void NemraReloadOnChange::changed() {
    // Recorded even while the timer runs, so settle compares with the latest change.
    m_oLastSeen = plat::fileSignature(m_sPath);
    if (m_oSettleTimer && m_oSettleTimer->isValid())
        return;
    m_oSettleTimer = plat::Timer::scheduledTimer(kQuietInterval, [this] { settle(); });
}

void NemraReloadOnChange::settle() {
    const plat::FileSignature now = plat::fileSignature(m_sPath);
    if (now != m_oLastSeen) {
        // Still being written: look again after another quiet interval.
        m_oLastSeen = now;
        // The timer is left running, so settle is called again.
        return;
    }
    m_oSettleTimer->invalidate();
    // Gone: the folder's watch tells when a file of that name comes back.
    if (!now.exists) {
        if (!m_bGoneSaid && m_oGone)
            m_oGone(m_sPath);
        m_bGoneSaid = true;
        return;
    }
    m_bGoneSaid = false;
    if (now == m_oLoaded)
        return;
    // Stored before the reload is asked for, so the same signature is not asked for twice.
    m_oLoaded = now;
    m_oReload(m_sPath);
}
