#include "base/NFileHold.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <utility>

#include "base/NStatus.h"

namespace {

// The lock of a hold and of a removal: shared for a hold, exclusive and
// without waiting for a removal. flock's locks belong to the open file, so
// two opens in one process see each other's as other processes' do.
bool lockShared(int fd) {
    int rc = 0;
    do {
        rc = flock(fd, LOCK_SH);
    } while (rc != 0 && errno == EINTR);
    return rc == 0;
}

bool stillNamed(int fd) {
    struct stat st;
    return fstat(fd, &st) == 0 && st.st_nlink > 0;
}

} // namespace

NFileHold::NFileHold(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd >= 0)
        *this = ofDescriptor(fd);
}

NFileHold NFileHold::ofDescriptor(int fd) {
    NFileHold hold;
    if (fd < 0)
        return hold;
    // A removal that had the file before the lock was granted has taken its
    // names: nothing is held then.
    if (lockShared(fd) && stillNamed(fd))
        hold.m_iFd = fd;
    else
        close(fd);
    return hold;
}

NFileHold::~NFileHold() {
    release();
}

NFileHold::NFileHold(NFileHold&& other) noexcept : m_iFd(std::exchange(other.m_iFd, -1)) {}

NFileHold& NFileHold::operator=(NFileHold&& other) noexcept {
    if (this != &other) {
        release();
        m_iFd = std::exchange(other.m_iFd, -1);
    }
    return *this;
}

void NFileHold::release() {
    if (m_iFd >= 0)
        close(m_iFd);
    m_iFd = -1;
}

bool removeUnlessHeld(const std::vector<std::string>& names) {
    int fd = -1;
    for (const std::string& name : names) {
        fd = open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
        if (fd >= 0)
            break;
    }
    if (fd < 0)
        return true;
    int rc = 0;
    do {
        rc = flock(fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    bool removed = rc == 0;
    // Every name goes while the lock is held: a hold asked for meanwhile is
    // granted once they are gone, and then sees the file without names.
    for (const std::string& name : names)
        if (removed && unlink(name.c_str()) != 0 && errno != ENOENT)
            removed = false;
    close(fd);
    return removed;
}

int linkReplacing(const std::string& existing, const std::string& path) {
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "./" : path.substr(0, slash + 1);
    std::string tempFolder = folder + ".nemra-link-XXXXXX";
    if (mkdtemp(tempFolder.data()) == nullptr)
        return statusFromErrno(errno);
    const std::string temp = tempFolder + "/link";
    const bool linked =
        link(existing.c_str(), temp.c_str()) == 0 && rename(temp.c_str(), path.c_str()) == 0;
    const int status = linked ? int(NStatusOk) : int(statusFromErrno(errno));
    unlink(temp.c_str());
    rmdir(tempFolder.c_str());
    return status;
}
