/*
 * Puts bytes on disk by handing replaceFile a callback that opens the path it is given, writes
 * everything and closes it, with the first error on the way returned as a status.
 */
#include "NCliFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "base/NReplaceFile.h"
#include "base/NStatus.h"

namespace {

int writeAll(int fd, const std::vector<unsigned char>& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        // A signal before anything was written is no error, and the same part is tried again.
        if (n < 0 && errno == EINTR)
            continue;
        // A write that returns 0 sets no errno and could repeat forever, so it ends the loop as a
        // full disk.
        if (n <= 0)
            return statusFromErrno(n < 0 ? errno : ENOSPC);
        done += static_cast<size_t>(n);
    }
    return NStatusOk;
}

} // namespace

int replaceWholeFile(const std::string& path, const std::vector<unsigned char>& bytes) {
    return replaceFile(
        path.c_str(),
        [&bytes](const char* tempPath) {
            // O_TRUNC, not O_EXCL: the path is a fresh private folder's, or
            // a pipe or device written into directly.
            const int fd =
                open(tempPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0666);
            if (fd < 0)
                return static_cast<int>(statusFromErrno(errno));
            int status = writeAll(fd, bytes);
            // Some write errors only show up at close; an earlier one is kept, being the cause.
            if (close(fd) != 0 && status == NStatusOk)
                status = statusFromErrno(errno);
            return status;
        },
        NDurability::Atomic);
}
