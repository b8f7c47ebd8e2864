/*
 * Keeps a block of bytes in an anonymous in-memory file that can be opened by path, and copies it
 * out to an ordinary file. hold stores the new descriptor in the members only after everything has
 * succeeded, so a failed hold leaves the object empty. copyTo reads from that descriptor, and
 * release, also run by the destructor, closes it.
 */
#include "NMemoryFile.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "NReplaceFile.h"
#include "NStatus.h"

NMemoryFile::~NMemoryFile() {
    release();
}

bool NMemoryFile::hold(const unsigned char* data, size_t size) {
    release();
    const int fd = memfd_create("nemra-mesh", MFD_CLOEXEC);
    if (fd < 0)
        return false;
    size_t done = 0;
    while (done < size) {
        const ssize_t n = write(fd, data + done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        // A short write is continued from done, but a result of 0 counts as failure, or the loop
        // could spin forever.
        if (n <= 0) {
            close(fd);
            return false;
        }
        done += size_t(n);
    }
    const std::string path = "/proc/self/fd/" + std::to_string(fd);
    // Without /proc nothing could open it by name.
    struct stat st;
    if (stat(path.c_str(), &st) != 0 || uint64_t(st.st_size) != size) {
        close(fd);
        return false;
    }
    m_iFd = fd;
    m_uSize = size;
    m_sPath = path;
    return true;
}

int NMemoryFile::copyTo(const char* path) const {
    return replaceFile(
        path,
        [this](const char* tempPath) {
            const int out = open(tempPath, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (out < 0)
                return int(statusFromErrno(errno));
            int status = NStatusOk;
            // Copied inside the kernel: no second buffer of the bytes.
            off_t offset = 0;
            // sendfile advances offset itself and leaves the descriptor's own position alone, so
            // each copy starts at byte 0.
            while (status == NStatusOk && size_t(offset) < m_uSize) {
                const ssize_t n = sendfile(out, m_iFd, &offset, m_uSize - size_t(offset));
                if (n < 0 && errno == EINTR)
                    continue;
                // A return of 0 sets no errno, so ENOSPC is reported for it.
                if (n <= 0)
                    status = statusFromErrno(n < 0 ? errno : ENOSPC);
            }
            if (close(out) != 0 && status == NStatusOk)
                status = statusFromErrno(errno);
            return status;
        },
        NDurability::Atomic);
}

void NMemoryFile::release() {
    if (m_iFd >= 0)
        close(m_iFd);
    m_iFd = -1;
    m_uSize = 0;
    m_sPath.clear();
}
