#include "base/NMemoryFile.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "base/NParallel.h"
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

// Files from this size on are copied in parts side by side.
constexpr size_t kCopyInPartsFrom = size_t(32) << 20;
constexpr size_t kMinCopyPart = size_t(16) << 20;

// What copyInParts came to.
enum class NPartsCopy { Copied, NoRoom, NotSo, Failed };

// Copies the first `size` bytes of in into the memory file fd, which is made
// that long, through a mapping of it, in parts side by side: the kernel reads
// straight into the mapping, and the pages of the memory file are made on
// the parts' threads rather than one at a time by one thread, which is what
// a copy on one thread spends most of its time on. `held` is the length of
// the bytes copied without a gap from the start: `size`, or less where the
// file ended sooner (the memory file is then cut to it). NotSo where the
// system makes no such mapping (nothing copied, the memory file empty again),
// NoRoom where a page of it cannot be had, Failed where a read failed.
NPartsCopy copyInParts(int in, int fd, size_t size, size_t& held) {
    held = 0;
    if (ftruncate(fd, off_t(size)) != 0)
        return NPartsCopy::NotSo;
    void* mapped = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (mapped == MAP_FAILED) {
        if (ftruncate(fd, 0) != 0)
            return NPartsCopy::Failed;
        return NPartsCopy::NotSo;
    }
    auto* to = static_cast<unsigned char*>(mapped);
    const size_t parts = partsFor(size, kMinCopyPart);
    // Each part's bytes read, and the errno of a read that failed.
    std::vector<size_t> got(parts, 0);
    std::vector<int> failed(parts, 0);
    runInParts(parts, [&](size_t p) {
        const NRange range = rangeOfPart(size, p, parts);
        size_t at = range.from;
        while (at < range.to) {
            const ssize_t n = pread(in, to + at, range.to - at, off_t(at));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                failed[p] = errno;
            if (n <= 0)
                break;
            at += size_t(n);
        }
        got[p] = at - range.from;
    });
    munmap(mapped, size);
    NPartsCopy result = NPartsCopy::Copied;
    for (size_t p = 0; p < parts; ++p) {
        const NRange range = rangeOfPart(size, p, parts);
        held = range.from + got[p];
        if (failed[p] != 0) {
            // EFAULT: the kernel found no page of the mapping to read into.
            const bool noRoom = failed[p] == EFAULT || failed[p] == ENOMEM;
            result = noRoom ? NPartsCopy::NoRoom : NPartsCopy::Failed;
            break;
        }
        if (held < range.to)
            break;
    }
    if (result == NPartsCopy::Copied && held < size && ftruncate(fd, off_t(held)) != 0)
        result = NPartsCopy::Failed;
    return result;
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
    // The size is no bound: the file may grow or shrink while it is read. A
    // large file's bytes up to the size it has now are copied in parts side
    // by side, and whatever follows them as the file grows, as a small file's.
    size_t size = 0;
    bool ended = false;
    if (status == NStatusOk && size_t(st.st_size) >= kCopyInPartsFrom) {
        switch (copyInParts(in, fd, size_t(st.st_size), size)) {
        case NPartsCopy::Copied: ended = size < size_t(st.st_size); break;
        case NPartsCopy::NotSo: size = 0; break;
        case NPartsCopy::NoRoom:
            close(in);
            close(fd);
            return false;
        case NPartsCopy::Failed: status = NStatusCantOpen; break;
        }
        if (!ended && status == NStatusOk && lseek(fd, off_t(size), SEEK_SET) < 0)
            status = NStatusCantOpen;
    }
    off_t offset = off_t(size);
    while (status == NStatusOk && !ended) {
        const ssize_t n = sendfile(fd, in, &offset, size_t(1) << 30);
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
