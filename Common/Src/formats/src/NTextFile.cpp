/*
 * Gathers text and formatted numbers in one buffer and passes it to the file descriptor in large
 * pieces. Each writing call first asks for room, which may enlarge the buffer or drain it. A
 * failure stays in m_nStatus, and from then on drained text is dropped, so callers need only look
 * at what finish() returns.
 */
#include "NTextFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <utility>

#include "base/NStatus.h"

namespace {

// Room for any one number: a float's shortest form needs at most 15
// characters ("-1.17549435e-38"), a 64-bit integer 20.
constexpr size_t kNumberRoom = 32;

} // namespace

NTextFile::NTextFile(const char* path) : m_oBuffer(new char[kFirst]) {
    m_nFd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (m_nFd < 0)
        m_nStatus = statusFromErrno(errno);
}

// Only closes: text still in the buffer is lost unless finish() was called.
NTextFile::~NTextFile() {
    if (m_nFd >= 0)
        close(m_nFd);
}

void NTextFile::text(std::string_view s) {
    while (!s.empty()) {
        // The request is capped at kSize, the most makeRoom can give; a longer text goes through
        // in several rounds.
        room(std::min(s.size(), kSize));
        const size_t n = std::min(s.size(), m_nRoom - m_nUsed);
        s.copy(m_oBuffer.get() + m_nUsed, n);
        m_nUsed += n;
        s.remove_prefix(n);
    }
}

void NTextFile::number(float x) {
    room(kNumberRoom);
    char* at = m_oBuffer.get() + m_nUsed;
    m_nUsed += size_t(std::to_chars(at, at + kNumberRoom, x).ptr - at);
}

void NTextFile::number(unsigned long long n) {
    room(kNumberRoom);
    char* at = m_oBuffer.get() + m_nUsed;
    m_nUsed += size_t(std::to_chars(at, at + kNumberRoom, n).ptr - at);
}

void NTextFile::number(int n) {
    room(kNumberRoom);
    char* at = m_oBuffer.get() + m_nUsed;
    m_nUsed += size_t(std::to_chars(at, at + kNumberRoom, n).ptr - at);
}

void NTextFile::makeRoom(size_t n) {
    if (m_nUsed + n > kSize)
        drain();
    if (m_nUsed + n <= m_nRoom)
        return;
    // With 16380 of 16384 characters used and 32 wanted, the room becomes 32768 and nothing is
    // written yet.
    const size_t room = std::min(kSize, std::max(2 * m_nRoom, m_nUsed + n));
    std::unique_ptr<char[]> larger(new char[room]);
    std::copy(m_oBuffer.get(), m_oBuffer.get() + m_nUsed, larger.get());
    m_oBuffer = std::move(larger);
    m_nRoom = room;
}

void NTextFile::drain() {
    size_t done = 0;
    while (m_nStatus == NStatusOk && done < m_nUsed) {
        const ssize_t n = write(m_nFd, m_oBuffer.get() + done, m_nUsed - done);
        if (n < 0 && errno == EINTR)
            continue;
        // A write that takes nothing counts as a full disk; otherwise the loop would never end.
        if (n <= 0)
            m_nStatus = statusFromErrno(n < 0 ? errno : ENOSPC);
        else
            done += size_t(n);
    }
    // Emptied after a failure too, so that makeRoom still finds its room.
    m_nUsed = 0;
}

int NTextFile::finish() {
    drain();
    if (m_nFd >= 0) {
        // Closing can be the first to report a failed write; an earlier failure is kept.
        if (close(m_nFd) != 0 && m_nStatus == NStatusOk)
            m_nStatus = statusFromErrno(errno);
        // Keeps the destructor from closing the descriptor a second time.
        m_nFd = -1;
    }
    return m_nStatus;
}
