#include "base/NMemoryFile.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "base/NReplaceFile.h"
#include "base/NStatus.h"

NMemoryFile::~NMemoryFile() {
    release();
}

namespace {

// An in-memory file that can be opened by name (without /proc nothing
// could), or -1. A reader may seal it against shrinking and map it.
int createMemoryFile() {
    const int fd = memfd_create("nemra-mesh", MFD_CLOEXEC | MFD_ALLOW_SEALING);
    if (fd < 0)
        return -1;
    struct stat st;
    if (stat(("/proc/self/fd/" + std::to_string(fd)).c_str(), &st) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

} // namespace

void NMemoryFile::adopt(int fd, size_t size) {
    m_iFd = fd;
    m_uSize = size;
    m_sPath = "/proc/self/fd/" + std::to_string(fd);
}

bool NMemoryFile::hold(const unsigned char* data, size_t size) {
    release();
    const int fd = createMemoryFile();
    if (fd < 0)
        return false;
    size_t done = 0;
    while (done < size) {
        const ssize_t n = write(fd, data + done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            close(fd);
            return false;
        }
        done += size_t(n);
    }
    adopt(fd, size);
    return true;
}

bool NMemoryFile::holdFile(const char* path, int& status) {
    release();
    const int fd = createMemoryFile();
    if (fd < 0)
        return false;
    // O_NONBLOCK: opening a pipe must not wait for a writer.
    const int in = open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    struct stat st;
    if (in < 0)
        status = statusOfReadErrno(errno);
    else if (fstat(in, &st) != 0)
        status = NStatusCantOpen;
    else
        status = statusOfFileMode(st.st_mode);
    // The size is no bound: the file may grow or shrink while it is read.
    size_t size = 0;
    while (status == NStatusOk) {
        const ssize_t n = sendfile(fd, in, nullptr, size_t(1) << 30);
        if (n < 0 && errno == EINTR)
            continue;
        if (n == 0)
            break;
        const bool noRoom = errno == ENOMEM || errno == ENOSPC || errno == EFBIG;
        const bool notSo = errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP;
        if (n < 0 && (noRoom || (notSo && size == 0))) {
            // No room in memory for the bytes (or a limit on the size of
            // files), or a file the kernel cannot copy so: nothing is held,
            // and the caller reads the file some other way.
            close(in);
            close(fd);
            return false;
        }
        if (n < 0)
            status = NStatusCantOpen;
        else
            size += size_t(n);
    }
    if (in >= 0)
        close(in);
    if (status == NStatusOk && size == 0)
        status = NStatusEmptyFile;
    if (status != NStatusOk && status != NStatusEmptyFile) {
        close(fd);
        return true;
    }
    adopt(fd, size);
    return true;
}

int NMemoryFile::copyTo(const char* path) const {
    NFileHold none;
    return copyTo(path, none, false);
}

int NMemoryFile::copyTo(const char* path, NFileHold& hold) const {
    return copyTo(path, hold, true);
}

int NMemoryFile::copyTo(const char* path, NFileHold& hold, bool held) const {
    hold.release();
    const int written = replaceFile(
        path,
        [this, &hold, held](const char* tempPath) {
            const int out = open(tempPath, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (out < 0)
                return int(statusFromErrno(errno));
            if (held) {
                const int reading = open(tempPath, O_RDONLY | O_CLOEXEC);
                if (reading >= 0)
                    hold = NFileHold::ofDescriptor(reading);
            }
            int status = NStatusOk;
            // Copied inside the kernel: no second buffer of the bytes.
            off_t offset = 0;
            while (status == NStatusOk && size_t(offset) < m_uSize) {
                const ssize_t n = sendfile(out, m_iFd, &offset, m_uSize - size_t(offset));
                if (n < 0 && errno == EINTR)
                    continue;
                if (n <= 0)
                    status = statusFromErrno(n < 0 ? errno : ENOSPC);
            }
            if (close(out) != 0 && status == NStatusOk)
                status = statusFromErrno(errno);
            return status;
        },
        NDurability::Atomic);
    if (written != NStatusOk)
        hold.release();
    return written;
}

void NMemoryFile::release() {
    if (m_iFd >= 0)
        close(m_iFd);
    m_iFd = -1;
    m_uSize = 0;
    m_sPath.clear();
}
