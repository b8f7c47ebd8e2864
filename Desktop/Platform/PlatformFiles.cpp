/*
 * Wraps POSIX file calls, and Qt's resource system for built-in data, behind functions that take
 * std::string paths. Failures come back as false, an empty result or a status code, depending on
 * the function. The folder functions create directories for the owner alone, and both ways of
 * listing facts fill them through one helper, so their fields agree.
 */
#include "PlatformFiles.h"

#include <QFile>

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <limits>
#include <new>
#include <stdexcept>

#include "base/NReplaceFile.h"
#include "base/NStatus.h"

namespace plat {

namespace {

// stat follows symbolic links, so a link to a folder counts as a folder.
bool isDirectory(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// mkdir -p with owner-only folders.
bool makePath(const std::string& path) {
    if (path.empty() || isDirectory(path))
        return !path.empty();
    const size_t slash = path.find_last_of('/');
    // Parents are made first, by recursion. The test slash > 0 stops at the root: for "/a" the
    // parent would be an empty path, which counts as failure.
    if (slash != std::string::npos && slash > 0 && !makePath(path.substr(0, slash)))
        return false;
    // EEXIST is accepted for a folder because another process may make it between the check above
    // and this call; a plain file of that name still fails.
    return mkdir(path.c_str(), 0700) == 0 || (errno == EEXIST && isDirectory(path));
}

// HOME counts only when absolute; otherwise the user's entry in the password database is asked,
// and the result is empty if that gives no absolute path either.
std::string homeDirectory() {
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/')
        return home;
    const passwd* entry = getpwuid(getuid());
    return entry && entry->pw_dir && entry->pw_dir[0] == '/' ? entry->pw_dir : "";
}

FileFacts factsOf(const std::string& name, const struct stat& st) {
    FileFacts facts;
    facts.name = name;
    facts.regular = S_ISREG(st.st_mode);
    facts.folder = S_ISDIR(st.st_mode);
    facts.size = static_cast<long long>(st.st_size);
    // Seconds and nanoseconds become one number: 5 s and 20 ns give 5000000020.
    facts.modified = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
    facts.device = st.st_dev;
    facts.inode = st.st_ino;
    return facts;
}

} // namespace

// On failure facts is left untouched. The name is what follows the last slash, so a path ending in
// "/" gives an empty name.
bool fileFacts(const std::string& path, FileFacts& facts) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0)
        return false;
    const size_t slash = path.find_last_of('/');
    facts = factsOf(slash == std::string::npos ? path : path.substr(slash + 1), st);
    return true;
}

// A folder that can't be opened gives the same empty list as one without entries. The order is
// whatever readdir delivers, not sorted.
std::vector<FileFacts> filesInFolder(const std::string& folder) {
    std::vector<FileFacts> files;
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return files;
    const int fd = dirfd(dir);
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        struct stat st;
        // Looking the entry up relative to the open folder avoids building its full path. Links
        // are followed, so a dangling link, like an entry removed meanwhile, is skipped.
        if (name == "." || name == ".." || fstatat(fd, entry->d_name, &st, 0) != 0)
            continue;
        files.push_back(factsOf(name, st));
    }
    closedir(dir);
    return files;
}

std::string cacheDirectory() {
    const char* xdg = std::getenv("XDG_CACHE_HOME");
    // Relative values are to be ignored, as the XDG base directory rules say.
    std::string path = xdg && xdg[0] == '/' ? xdg : "";
    if (path.empty()) {
        const std::string home = homeDirectory();
        if (home.empty())
            return "";
        path = appendingPathComponent(home, ".cache");
    }
    // Trailing slashes go, but a lone "/" stays, since stripping it would leave the empty string
    // that means failure here.
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return makePath(path) ? path : "";
}

std::string appendingPathComponent(const std::string& folder, const std::string& name) {
    if (folder.empty())
        return name;
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

bool fileExistsAtPath(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

int createDirectory(const std::string& path) {
    // A folder that already exists counts as success and keeps its permissions; only a new one
    // gets the chmod below.
    if (mkdir(path.c_str(), 0700) != 0)
        return errno == EEXIST && isDirectory(path) ? NStatusOk : statusFromErrno(errno);
    // The creation mask could have taken bits away from the owner.
    chmod(path.c_str(), 0700);
    return NStatusOk;
}

// Bytes holds content only when the status is NStatusOk; on every other result it is left empty.
int readWholeFile(const std::string& path, Bytes& bytes) {
    bytes.clear();
    // O_NONBLOCK: opening a pipe must not wait for a writer.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return statusOfReadErrno(errno);
    int status = NStatusOk;
    struct stat st;
    // Asking the open descriptor, not the path, makes sure the type checked is that of the very
    // file read below.
    if (fstat(fd, &st) != 0) {
        status = NStatusCantOpen;
    } else if (statusOfFileMode(st.st_mode) != NStatusOk) {
        status = statusOfFileMode(st.st_mode);
    } else if (static_cast<unsigned long long>(st.st_size) >
               std::numeric_limits<size_t>::max() / 2) {
        status = NStatusTooLarge;
    } else {
        try {
            // The size is a hint: the file may grow or shrink while it is read.
            bytes.resize(static_cast<size_t>(st.st_size) + 1);
            // The extra byte lets an unchanged file end without growing the buffer: 10 bytes go
            // into a buffer of 11, the next read returns 0, and the buffer shrinks to 10. It also
            // keeps the size above zero, so that doubling works.
            size_t done = 0;
            for (;;) {
                if (done == bytes.size())
                    bytes.resize(bytes.size() * 2);
                const ssize_t n = read(fd, bytes.data() + done, bytes.size() - done);
                // A signal interrupted the read before any data came, so it is simply tried again.
                if (n < 0 && errno == EINTR)
                    continue;
                if (n < 0) {
                    status = NStatusCantOpen;
                    break;
                }
                if (n == 0)
                    break;
                done += static_cast<size_t>(n);
            }
            bytes.resize(done);
        } catch (const std::bad_alloc&) {
            status = NStatusOutOfMemory;
        } catch (const std::length_error&) {
            status = NStatusTooLarge;
        }
    }
    close(fd);
    // Swapping with a temporary gives the memory back, which clear() would not. Emptiness is
    // judged by what was read, as the reported size is only a hint.
    if (status != NStatusOk)
        Bytes().swap(bytes);
    else if (bytes.empty())
        status = NStatusEmptyFile;
    return status;
}

int replaceWholeFile(const std::string& path, const Bytes& bytes) {
    return replaceFileWithBytes(path.c_str(), bytes.data(), bytes.size(), NDurability::Atomic);
}

// Name and type form the path in Qt's resource tree: "main" and "ui" give ":/resources/main.ui".
// When that can't be opened, bytes stays empty.
bool resourceBytes(const std::string& name, const std::string& type, Bytes& bytes) {
    bytes.clear();
    QFile file(QString::fromStdString(":/resources/" + name + "." + type));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray data = file.readAll();
    bytes.assign(data.begin(), data.end());
    return true;
}

} // namespace plat
