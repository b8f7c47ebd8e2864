#include "gltf/NGltfFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace {

// Whether path names a file inside the folder: the folder, a slash, and a
// relative name without "..", an empty part or a URL's scheme.
bool insideFolder(const NGltfFolder& where, const std::string& path) {
    const std::string& folder = where.folder;
    const std::string prefix = folder.empty() || folder.back() == '/' ? folder : folder + "/";
    if (path.compare(0, prefix.size(), prefix) != 0)
        return false;
    const std::string rest = path.substr(prefix.size());
    if (rest.empty() || rest.front() == '/')
        return false;
    const size_t slash = rest.find('/');
    if (rest.find(':') < slash) // "http://...", "file:..."
        return false;
    size_t begin = 0;
    while (begin <= rest.size()) {
        size_t end = rest.find('/', begin);
        if (end == std::string::npos)
            end = rest.size();
        const std::string part = rest.substr(begin, end - begin);
        if (part.empty() || part == "..")
            return false;
        begin = end + 1;
    }
    return true;
}

bool fileExists(const std::string& path, void* user) {
    auto* where = static_cast<NGltfFolder*>(user);
    struct stat st;
    const bool found =
        insideFolder(*where, path) && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
    if (!found)
        where->missing = true;
    return found;
}

std::string expandPath(const std::string& path, void*) {
    return path; // no "~", no variables
}

// The whole of a regular file, read through one descriptor so that what is
// checked is what is read.
bool readWholeFile(std::vector<unsigned char>* out, std::string* err, const std::string& path,
                   void* user) {
    auto* where = static_cast<NGltfFolder*>(user);
    where->missing = true;
    if (!insideFolder(*where, path))
        return false;
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return false;
    struct stat st;
    bool read = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    if (read) {
        out->resize(size_t(st.st_size));
        size_t done = 0;
        while (done < out->size()) {
            const ssize_t n = ::read(fd, out->data() + done, out->size() - done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            done += size_t(n);
        }
        read = done == out->size();
    }
    close(fd);
    if (!read) {
        out->clear();
        if (err)
            *err = "unreadable";
        return false;
    }
    where->missing = false;
    return true;
}

bool refuseWriting(std::string*, const std::string&, const std::vector<unsigned char>&, void*) {
    return false;
}

} // namespace

tinygltf::FsCallbacks gltfFileCallbacks(NGltfFolder& folder) {
    return {fileExists, expandPath, readWholeFile, refuseWriting, &folder};
}
