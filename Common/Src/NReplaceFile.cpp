/*
 * Replaces a file by writing the new content into a private folder beside it and renaming the
 * result over the target. replaceFile runs the caller's write, then the optional sync, the copy of
 * permissions and the rename, each only if the result is still good. The temporary file and folder
 * are removed on success and failure alike.
 */
#include "NReplaceFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "NStatus.h"

namespace {

// Flushes a written file to the disk; a failure here (a full disk with
// delayed allocation, an I/O error) means the file is not safely written.
int syncFile(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return statusFromErrno(errno);
    const int rc = fsync(fd);
    // Saved now because close may overwrite errno.
    const int err = errno;
    if (close(fd) != 0 || rc != 0)
        return statusFromErrno(rc != 0 ? err : errno);
    return NStatusOk;
}

} // namespace

int replaceFile(const char* path, const std::function<int(const char* tempPath)>& write,
                NDurability durability) {
    const std::string target(path);
    struct stat targetStat;
    const bool exists = stat(path, &targetStat) == 0;
    if (exists && S_ISDIR(targetStat.st_mode))
        return NStatusIsDirectory;

    const size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : target.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    if (name.empty())
        return NStatusIsDirectory;

    // Being in the target's folder keeps the rename within one directory tree. For "part.stl" the
    // folder is "." and the template "./.nemra-save-XXXXXX", whose X's mkdtemp fills in place.
    std::string tempFolder = folder + (folder.back() == '/' ? "" : "/") + ".nemra-save-XXXXXX";
    if (mkdtemp(tempFolder.data()) == nullptr)
        return statusFromErrno(errno);
    const std::string tempPath = tempFolder + "/" + name;

    errno = 0;
    int result = write(tempPath.c_str());
    if (result == NStatusOk && durability == NDurability::Durable)
        result = syncFile(tempPath);
    // Done before the rename, which carries the temporary file's mode along; the mask drops the
    // file type bits.
    if (result == NStatusOk && exists)
        chmod(tempPath.c_str(), targetStat.st_mode & 07777);
    if (result == NStatusOk && rename(tempPath.c_str(), path) != 0)
        result = statusFromErrno(errno);

    // After a successful rename this finds nothing to remove; after a failure it empties the
    // folder so that rmdir can work.
    unlink(tempPath.c_str());
    rmdir(tempFolder.c_str());
    return result;
}
