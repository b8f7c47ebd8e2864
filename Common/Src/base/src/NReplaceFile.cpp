#include "base/NReplaceFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>

#include "base/NStatus.h"

namespace {

// Flushes a written file to the disk; a failure here (a full disk with
// delayed allocation, an I/O error) means the file is not safely written.
int syncFile(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return statusFromErrno(errno);
    const int rc = fsync(fd);
    const int err = errno;
    if (close(fd) != 0 || rc != 0)
        return statusFromErrno(rc != 0 ? err : errno);
    return NStatusOk;
}

std::string folderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Where a file that does not exist yet is made when path names it: path
// itself, or the end of its chain of symbolic links (a link to a file still
// to be written, as editors follow it).
int followDanglingLinks(const std::string& path, std::string& target) {
    std::string at = path;
    for (int hops = 0; hops <= 40; ++hops) {
        struct stat st;
        if (lstat(at.c_str(), &st) != 0) {
            if (errno != ENOENT)
                return statusFromErrno(errno);
            target = at;
            return NStatusOk;
        }
        if (!S_ISLNK(st.st_mode)) {
            target = at;
            return NStatusOk;
        }
        char link[PATH_MAX];
        const ssize_t length = readlink(at.c_str(), link, sizeof link);
        if (length <= 0 || static_cast<size_t>(length) >= sizeof link)
            return NStatusWriteFailed;
        std::string next = link[0] == '/' ? std::string() : folderOf(at);
        next.append(link, static_cast<size_t>(length));
        at = std::move(next);
    }
    return NStatusWriteFailed; // a loop of links
}

// The regular file a save at path replaces, with every link resolved.
int resolveExistingFile(const char* path, std::string& target) {
    const std::unique_ptr<char, decltype(&std::free)> real(realpath(path, nullptr), &std::free);
    if (!real)
        return statusFromErrno(errno);
    target = real.get();
    return NStatusOk;
}

} // namespace

int replaceFile(const char* path, const std::function<int(const char* tempPath)>& write,
                NDurability durability) {
    struct stat targetStat;
    const bool exists = stat(path, &targetStat) == 0;
    if (!exists && errno != ENOENT)
        return statusFromErrno(errno);
    if (exists && S_ISDIR(targetStat.st_mode))
        return NStatusIsDirectory;
    if (exists && (S_ISFIFO(targetStat.st_mode) || S_ISCHR(targetStat.st_mode))) {
        // A pipe or a terminal-like device takes the content as it comes
        // (`render model.stl /dev/stdout | ...`); replacing it would take it
        // from whoever reads it.
        errno = 0;
        return write(path);
    }
    if (exists && !S_ISREG(targetStat.st_mode))
        return NStatusSpecialFile; // a disk or a socket: never written over

    // Through a symbolic link the file it points to is replaced, and the
    // link stays.
    std::string target;
    const int resolved =
        exists ? resolveExistingFile(path, target) : followDanglingLinks(path, target);
    if (resolved != NStatusOk)
        return resolved;

    const std::string folder = folderOf(target);
    const std::string name = target.substr(folder.size());
    if (name.empty())
        return NStatusIsDirectory;

    std::string tempFolder = (folder.empty() ? "./" : folder) + ".nemra-save-XXXXXX";
    if (mkdtemp(tempFolder.data()) == nullptr)
        return statusFromErrno(errno);
    const std::string tempPath = tempFolder + "/" + name;

    errno = 0;
    int result = write(tempPath.c_str());
    if (result == NStatusOk && durability == NDurability::Durable)
        result = syncFile(tempPath);
    if (result == NStatusOk && exists)
        chmod(tempPath.c_str(), targetStat.st_mode & 07777);
    if (result == NStatusOk && rename(tempPath.c_str(), target.c_str()) != 0)
        result = statusFromErrno(errno);

    unlink(tempPath.c_str());
    rmdir(tempFolder.c_str());
    return result;
}

int replaceFileWithBytes(const char* path, const void* data, size_t size, NDurability durability) {
    return replaceFile(
        path,
        [data, size](const char* tempPath) {
            // O_TRUNC, not O_EXCL: the path is a fresh private folder's, or
            // a pipe or device written into directly.
            const int fd =
                open(tempPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0666);
            if (fd < 0)
                return static_cast<int>(statusFromErrno(errno));
            const char* bytes = static_cast<const char*>(data);
            int status = NStatusOk;
            for (size_t done = 0; done < size && status == NStatusOk;) {
                const ssize_t n = ::write(fd, bytes + done, size - done);
                if (n < 0 && errno == EINTR)
                    continue;
                if (n <= 0)
                    status = statusFromErrno(n < 0 ? errno : ENOSPC);
                else
                    done += static_cast<size_t>(n);
            }
            if (close(fd) != 0 && status == NStatusOk)
                status = statusFromErrno(errno);
            return status;
        },
        durability);
}
