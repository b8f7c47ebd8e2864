#include "open/NemraFilePrefetch.h"

#include <system_error>
#include <utility>

namespace {

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
           a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec &&
           a.st_ctim.tv_sec == b.st_ctim.tv_sec && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

} // namespace

NemraFilePrefetch::NemraFilePrefetch(std::string path) : m_sPath(std::move(path)) {
    try {
        m_oWorker = std::thread([this] {
            // Stated before the read: a change during the read shows as a
            // difference afterwards.
            m_bStated = stat(m_sPath.c_str(), &m_oBefore) == 0;
            m_iStatus = readFileBytes(m_sPath, m_oBytes);
        });
    } catch (const std::system_error&) {
        // No thread to be had: nothing is read ahead, and the caller reads
        // the file when it wants it.
        m_bTaken = true;
    }
}

NemraFilePrefetch::~NemraFilePrefetch() {
    if (m_oWorker.joinable())
        m_oWorker.join();
}

bool NemraFilePrefetch::take(const std::string& path, NemraFileBytes& bytes, int& status) {
    if (m_bTaken || path != m_sPath)
        return false;
    m_bTaken = true;
    m_oWorker.join();
    struct stat now {};
    if (!m_bStated || stat(m_sPath.c_str(), &now) != 0 || !sameFile(m_oBefore, now)) {
        m_oBytes = NemraFileBytes();
        return false;
    }
    bytes = std::move(m_oBytes);
    m_oBytes = NemraFileBytes();
    status = m_iStatus;
    return true;
}
