#include "NFileBytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "base/NStatus.h"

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

} // namespace

int readFileOnce(const char* path, NBulkVector<char>& bytes) {
    NBulkVector<char>().swap(bytes);
    // O_NONBLOCK: opening a FIFO must not wait for a writer.
    const Descriptor in(open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    struct stat st;
    if (in.fd() < 0 || fstat(in.fd(), &st) != 0 || !S_ISREG(st.st_mode))
        return NStatusCantOpen;
    // The size stat gives is where the reading starts, not where it stops:
    // one byte beyond it shows at once whether the file has grown.
    size_t capacity = size_t(st.st_size) + 1;
    bytes.resize(capacity);
    size_t done = 0;
    for (;;) {
        if (done == capacity) {
            capacity += capacity / 2 + 4096;
            bytes.resize(capacity);
        }
        const ssize_t n = read(in.fd(), bytes.data() + done, capacity - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            NBulkVector<char>().swap(bytes);
            return NStatusCantOpen;
        }
        if (n == 0)
            break;
        done += size_t(n);
    }
    bytes.resize(done);
    return done == 0 ? NStatusEmptyFile : NStatusOk;
}
