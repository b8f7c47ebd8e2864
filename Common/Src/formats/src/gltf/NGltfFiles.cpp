/*
 * Gives the parser its file callbacks and lists the buffer files a glTF names. Both rest on
 * insideFolder, so the list and the reads follow one rule for paths. The callbacks share an
 * NGltfFolder, passed as their user pointer: they take the folder from it and report through its
 * missing flag. filesReadBeside loads a file from disk and hands the bytes to gltfBufferFiles,
 * which parses only the JSON.
 */
#include "gltf/NGltfFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include <nlohmann/json.hpp>

#include "base/NPath.h"
#include "formats/NFilesBeside.h"

namespace {

// Whether path names a file inside the folder: the folder, a slash, and a
// relative name without "..", an empty part or a URL's scheme.
bool insideFolder(const NGltfFolder& where, const std::string& path) {
    const std::string& folder = where.folder;
    // "models" becomes "models/", so that "models2/a.bin" does not match; "/" and an empty folder
    // stay as they are. With an empty folder, the test for a leading slash below still refuses
    // absolute paths.
    const std::string prefix = folder.empty() || folder.back() == '/' ? folder : folder + "/";
    if (path.compare(0, prefix.size(), prefix) != 0)
        return false;
    const std::string rest = path.substr(prefix.size());
    if (rest.empty() || rest.front() == '/')
        return false;
    const size_t slash = rest.find('/');
    // With no slash, slash is npos and a colon anywhere refuses the name. "a/b:c" passes, its
    // colon coming after the first slash.
    if (rest.find(':') < slash) // "http://...", "file:..."
        return false;
    size_t begin = 0;
    // The bound includes the end of the string, so that a trailing slash yields an empty last
    // part: "a/" is refused at begin = 2.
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
    // The flag is set before anything is tried and cleared only after a full read, so every early
    // return leaves it set.
    auto* where = static_cast<NGltfFolder*>(user);
    where->missing = true;
    if (!insideFolder(*where, path))
        return false;
    // O_NONBLOCK keeps the open from waiting on a pipe that has no writer; the fstat below then
    // refuses whatever is not a regular file.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return false;
    struct stat st;
    bool read = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    if (read) {
        // The size is fixed here: bytes added to the file later are not read, and a file cut short
        // meanwhile ends the loop early and counts as unreadable.
        out->resize(size_t(st.st_size));
        size_t done = 0;
        while (done < out->size()) {
            const ssize_t n = ::read(fd, out->data() + done, out->size() - done);
            // A read interrupted by a signal is tried again; other errors, and the end of the
            // file, stop the loop.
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

std::vector<std::string> gltfBufferFiles(const unsigned char* bytes, size_t size) {
    // The JSON: the whole file, or a .glb's first chunk.
    const unsigned char* json = bytes;
    size_t jsonSize = size;
    // The size test comes first, so the length can be read and size - 20 cannot wrap.
    if (size >= 20 && std::memcmp(bytes, "glTF", 4) == 0) {
        uint32_t length = 0;
        std::memcpy(&length, bytes + 12, 4);
        if (length > size - 20)
            return {};
        json = bytes + 20;
        jsonSize = length;
    }
    const char* text = reinterpret_cast<const char*>(json);
    // Parsing does not throw: bad or empty input gives a discarded value, which is no object, and
    // so an empty list.
    const nlohmann::json document = nlohmann::json::parse(text, text + jsonSize, nullptr, false);
    if (!document.is_object() || !document.contains("buffers") || !document["buffers"].is_array())
        return {};
    // Tried against a folder as the parser joins a buffer's URI to it.
    const NGltfFolder where{"f", false};
    std::vector<std::string> files;
    for (const nlohmann::json& buffer : document["buffers"]) {
        if (!buffer.is_object() || !buffer.contains("uri") || !buffer["uri"].is_string())
            continue;
        const std::string uri = buffer["uri"].get<std::string>();
        // Data URIs carry their bytes in the JSON itself and name no file.
        if (uri.empty() || uri.compare(0, 5, "data:") == 0 || !insideFolder(where, "f/" + uri))
            continue;
        if (std::find(files.begin(), files.end(), uri) == files.end())
            files.push_back(uri);
    }
    return files;
}

bool readsFilesBeside(const char* name) {
    return pathEndsWith(name, ".gltf") || pathEndsWith(name, ".glb");
}

// The name decides whether the file is glTF; path is only where its bytes are read from.
std::vector<std::string> filesReadBeside(const char* path, const char* name) {
    if (!readsFilesBeside(name))
        return {};
    // The JSON is small beside the buffers: a file larger than this is not
    // looked into.
    constexpr long kMaxLookedAt = 256L << 20;
    FILE* file = std::fopen(path, "rbe");
    if (!file)
        return {};
    std::vector<unsigned char> bytes;
    // A failed seek, a size out of range or a short read leaves bytes empty, and the list is then
    // empty too.
    if (std::fseek(file, 0, SEEK_END) == 0) {
        const long size = std::ftell(file);
        if (size > 0 && size <= kMaxLookedAt && std::fseek(file, 0, SEEK_SET) == 0) {
            bytes.resize(size_t(size));
            if (std::fread(bytes.data(), 1, bytes.size(), file) != bytes.size())
                bytes.clear();
        }
    }
    std::fclose(file);
    return gltfBufferFiles(bytes.data(), bytes.size());
}

// The values follow the field order of tinygltf::FsCallbacks. The last is handed back to each
// callback as user, which is how the caller's folder object gets its missing flag set.
tinygltf::FsCallbacks gltfFileCallbacks(NGltfFolder& folder) {
    return {fileExists, expandPath, readWholeFile, refuseWriting, &folder};
}
