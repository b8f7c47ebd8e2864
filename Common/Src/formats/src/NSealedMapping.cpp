#include "NSealedMapping.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace {

// Closes the descriptor on every road out.
class Descriptor {
public:
    explicit Descriptor(int fd) : m_iFd(fd) {}
    ~Descriptor() {
        if (m_iFd >= 0)
            close(m_iFd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int fd() const { return m_iFd; }

private:
    int m_iFd;
};

// The file behind fd can no longer shrink: sealed before, or sealed now
// through a second, writable descriptor (seals are set only through one).
// Files that take no seals (any file on a disk) answer F_GET_SEALS with an
// error, and files whose seals are sealed cannot take this one.
bool sealedAgainstShrinking(int fd) {
    const int seals = fcntl(fd, F_GET_SEALS);
    if (seals < 0)
        return false;
    if (seals & F_SEAL_SHRINK)
        return true;
    if (seals & F_SEAL_SEAL)
        return false;
    const Descriptor writable(
        open(("/proc/self/fd/" + std::to_string(fd)).c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY));
    return writable.fd() >= 0 && fcntl(writable.fd(), F_ADD_SEALS, F_SEAL_SHRINK) == 0;
}

} // namespace

NSealedMapping::~NSealedMapping() {
    if (m_pData)
        munmap(m_pData, m_uSize);
}

bool NSealedMapping::map(const char* path) {
    // O_NONBLOCK: opening a FIFO must not wait for a writer.
    const Descriptor in(open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    struct stat st;
    if (in.fd() < 0 || fstat(in.fd(), &st) != 0 || !S_ISREG(st.st_mode) ||
        !sealedAgainstShrinking(in.fd()) || fstat(in.fd(), &st) != 0 || st.st_size <= 0)
        return false;
    // Sealed, the size can only grow: the bytes it has now stay.
    void* data = mmap(nullptr, size_t(st.st_size), PROT_READ, MAP_SHARED, in.fd(), 0);
    if (data == MAP_FAILED)
        return false;
    m_pData = data;
    m_uSize = size_t(st.st_size);
    return true;
}
