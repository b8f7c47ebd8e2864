/*
 * Opens the file and takes its type and size from that one descriptor, so both describe the file
 * that opened even if the path is replaced meanwhile.
 */
#include "NFileCheck.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/NStatus.h"

int checkReadableFile(const char* path, uint64_t& size) {
    size = 0;
    // O_NONBLOCK: opening a FIFO must not wait for a writer.
    const int fd = open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return statusOfReadErrno(errno);
    struct stat st;
    const int status = fstat(fd, &st) == 0 ? statusOfFileMode(st.st_mode) : NStatusCantOpen;
    close(fd);
    if (status != NStatusOk)
        return status;
    // Set only for a regular file; failures before this leave the caller with 0.
    size = static_cast<uint64_t>(st.st_size);
    return size == 0 ? NStatusEmptyFile : NStatusOk;
}
